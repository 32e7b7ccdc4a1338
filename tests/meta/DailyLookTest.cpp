// Screenshots of the sign-in and the challenge windows mid-week and mid-day,
// saved under the build folder for a person to look at.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DailyFixture.h"
#include "data/Storage.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::DailyTest;

TEST_F(DailyTest, ScreenshotsOfTheDailyWindows) {
  auto shot = [&](const std::string& name) {
    const std::string file = test::ShotFile(*app_, "daily-" + name);
    EXPECT_TRUE(app_->SaveScreenshot(file));
    return std::make_unique<test::ShotPixels>(file);
  };
  // Third day of the week: two days behind, one video of them taken.
  ShowMenu();
  for (int d = 0; d < 2; ++d) {
    ASSERT_TRUE(SignManager::instance().Sign(d));
    NextDay();
    ShowMenu();
  }
  Player().signState[1] = 1;
  Storage::instance().SavePlayerData();
  ShowWindow(WindowType::SignWindow);
  Frames(0.5f);
  const auto sign = shot("sign");
  SignWindow& w = *SignWindow::instance();
  // On every card what is shown stands apart from the rest and clear of the card's rim.
  for (int d = 0; d < SignWindow::kDays; ++d) {
    engine::Node* card = w.signItem[d];
    ASSERT_NE(card, nullptr);
    std::vector<std::pair<std::string, const engine::Node*>> parts;
    for (const char* path :
         {"day/text", "normal/reward/gold/icon", "normal/reward/gold/num", "normal/reward/prop/icon",
          "normal/reward/prop/num", "normal/signed", "getBtn_normal", "vip/vip", "vip/reward/gold/icon",
          "vip/reward/gold/num", "vip/reward/prop/icon", "vip/reward/prop/num", "vip/signed", "getBtn_vip"})
      if (const engine::Node* n = card->Find(path); n && n->activeInHierarchy()) parts.emplace_back(path, n);
    const test::Box face = test::BoxOf(card->Find("bg"));
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(face.Holds(test::BoxOf(parts[i].second), 8)) << "day " << d + 1 << ": " << parts[i].first;
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(test::BoxOf(parts[i].second).Overlaps(test::BoxOf(parts[j].second)))
            << "day " << d + 1 << ": " << parts[i].first << " on " << parts[j].first;
    }
  }
  // Today's button is drawn in the primary colour where it stands.
  const SDL_Color today =
      sign->At(w.signItem[2]->Find("getBtn_normal")->position() + engine::Vec3{-60, 0, 0});
  EXPECT_GT(today.r, 200);
  EXPECT_GT(today.g, 140);
  EXPECT_LT(today.b, 100);
  TapNode(w.closeBtn);

  GameData::challengeData.progress = 5;
  GameData::challengeData.freeReward[0] = 1;
  Storage::instance().SaveChallengeData();
  ShowWindow(WindowType::ChallengeWindow);
  Frames(0.5f);
  const auto challenge = shot("challenge");
  ChallengeWindow& c = *ChallengeWindow::instance();
  // The bar's gold reaches half way up the track, and no further.
  engine::Node* bar = c.m_progressImg->node();
  const float foot = bar->position().y - c.m_progressImg->size.y / 2;
  const SDL_Color filled = challenge->At({bar->position().x, foot + 100, 0});
  const SDL_Color empty = challenge->At({bar->position().x, foot + 600, 0});
  EXPECT_GT(filled.r, 200);
  EXPECT_GT(filled.g, 120);
  EXPECT_LT(empty.r, 100);
}

}  // namespace
}  // namespace bm
