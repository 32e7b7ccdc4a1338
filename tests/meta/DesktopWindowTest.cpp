// The game in the window a desktop player first gets, 450 x 1000 (a design
// unit is 0.625 px there): the screens where small type and tight rows are
// most at risk, in both languages, shot and read back.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "engine/core/Paths.h"
#include "engine/core/Texts.h"
#include "engine/resource/ViewLoader.h"
#include "meta/ChallengeWindow.h"
#include "meta/SignManager.h"
#include "meta/SignWindow.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::Box;
using test::BoxOf;
using test::Golden;
using test::Green;
using test::Lit;

class DesktopWindowTest : public test::MenuTest {
 protected:
  DesktopWindowTest() { windowSize = {450, 1000}; }

  void RestartIn(engine::TextLanguage language) {
    Restart([language] { engine::Texts::SetLanguage(language); });
  }
  static const char* Name(engine::TextLanguage language) {
    return language == engine::TextLanguage::English ? "en" : "zh";
  }
  static constexpr engine::TextLanguage kLanguages[] = {engine::TextLanguage::Chinese,
                                                        engine::TextLanguage::English};

  // A video button's play mark is drawn into its picture, ending 66/300 of its
  // width in from the left, or stands on it as its own "play" picture: a band
  // just after the mark, over the middle of the button's height, shows the
  // button's green, not the white of a word run into the mark.
  static void WordClearOfPlayMark(const test::ShotPixels& shot, const engine::Node* button,
                                  const char* what) {
    ASSERT_NE(button, nullptr) << what;
    const Box b = BoxOf(button);
    const float left = b.centre.x - b.size.x / 2;
    float markEnd = left + b.size.x * 66 / 300;
    if (const engine::Node* play = button->Find("play"); play && play->activeInHierarchy()) {
      const Box p = BoxOf(play);
      markEnd = std::max(markEnd, p.centre.x + p.size.x / 2);
    }
    const engine::Vec3 band{markEnd + 3.5f, b.centre.y + b.size.y * 0.03f, 0};
    const engine::Vec2 bandSize{5, b.size.y * 0.4f};
    EXPECT_GE(shot.Share(band, bandSize, Green), 0.9) << what;
    EXPECT_LE(shot.Share(band, bandSize, test::White), 0.02) << what;
    // The word itself is there, right of the band.
    const engine::Vec3 word{left + b.size.x * 0.6f, b.centre.y, 0};
    EXPECT_GE(shot.Share(word, {b.size.x * 0.5f, b.size.y * 0.4f}, test::White), 0.05) << what << ": no word";
  }
};

// The house's smallest type is 22 design units, 14 px in this window: no
// text of any view is set smaller, its nodes' scales counted.
TEST_F(DesktopWindowTest, NoTextOfAnyViewIsSetUnderTheSmallSize) {
  namespace fs = std::filesystem;
  const fs::path prefabs = fs::path(engine::Paths::AssetsDir()) / "Prefab";
  int texts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const auto view = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!view.is_object() || !view.contains("name")) continue;
    const std::unique_ptr<engine::Node> root = engine::ViewLoader::BuildLooks(view, entry.path().string());
    ASSERT_NE(root, nullptr) << entry.path();
    std::vector<engine::Node*> open{root.get()};
    while (!open.empty()) {
      engine::Node* n = open.back();
      open.pop_back();
      for (int i = 0; i < n->childCount(); ++i) open.push_back(n->GetChild(i));
      const engine::Text* t = n->GetComponent<engine::Text>();
      if (!t) continue;
      ++texts;
      EXPECT_GE(static_cast<float>(t->fontSize) * std::fabs(n->lossyScale().y), 22 - 0.01f)
          << entry.path().filename() << ": " << n->name << " \"" << t->text << "\"";
    }
  }
  EXPECT_GT(texts, 100) << "the views were read";
}

// Today's sign-in card: its claim button, video button and rewards stand apart,
// inside the card, and show their colours; the reward number is not covered.
TEST_F(DesktopWindowTest, TodaysSignInCardReadsInBothLanguages) {
  for (const engine::TextLanguage language : kLanguages) {
    SCOPED_TRACE(Name(language));
    RestartIn(language);
    WindowManager::instance().ShowWindow(WindowType::SignWindow);
    Frames(0.6f);
    ASSERT_TRUE(IsShown(WindowType::SignWindow));
    SignWindow& w = *SignWindow::instance();
    engine::Node* card = w.signItem[SignManager::instance().GetDayIdx()];
    ASSERT_NE(card, nullptr);
    engine::Node* claim = card->Find("getBtn_normal");
    engine::Node* video = card->Find("getBtn_vip");
    engine::Node* number = card->Find("normal/reward/gold/num");
    ASSERT_TRUE(claim && video && number);
    ASSERT_TRUE(claim->activeInHierarchy());
    ASSERT_TRUE(video->activeInHierarchy());
    const Box face = BoxOf(card->Find("bg"));
    std::vector<std::pair<std::string, const engine::Node*>> parts;
    for (const char* path : {"day/text", "normal/reward/gold/icon", "normal/reward/gold/num", "getBtn_normal",
                             "vip/vip", "vip/reward/gold/icon", "vip/reward/gold/num", "getBtn_vip"})
      if (const engine::Node* n = card->Find(path); n && n->activeInHierarchy()) parts.emplace_back(path, n);
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(face.Holds(BoxOf(parts[i].second), 8)) << parts[i].first;
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(BoxOf(parts[i].second).Overlaps(BoxOf(parts[j].second)))
            << parts[i].first << " on " << parts[j].first;
    }
    const std::string name = std::string("desk-sign-today-") + Name(language);
    test::ShotShows(*app_, name,
                    {{"the claim button", claim, Golden}, {"the video button", video, Green, 0.4}});
    const test::ShotPixels shot(test::ShotFile(*app_, name));
    EXPECT_GE(shot.Share(number, Lit), 0.08) << "the reward number is drawn";
    EXPECT_LE(shot.Share(number, Golden), 0.1) << "nothing golden covers the reward number";
    WordClearOfPlayMark(shot, video, "the video button");
  }
}

// The round's end: the figures, the coin beside the round's gold, and the two
// buttons, with the video button's word clear of its play mark.
TEST_F(DesktopWindowTest, TheResultWindowReadsInBothLanguages) {
  for (const engine::TextLanguage language : kLanguages) {
    SCOPED_TRACE(Name(language));
    RestartIn(language);
    Storage::instance().SetFreeRelive();
    Lose(1280);
    GiveUp();
    ASSERT_TRUE(IsShown(WindowType::ResultWindow));
    Frames(1.5f);
    engine::Node* view = Result().View();
    ASSERT_TRUE(Result().doubleBtn->activeSelf());
    const Box panel = BoxOf(view->Find("bg"));
    for (engine::Node* n : {Result().doubleBtn, Result().continueBtn, view->Find("content/best/num")})
      EXPECT_TRUE(panel.Holds(BoxOf(n), 20)) << n->name;
    const std::string name = std::string("desk-result-") + Name(language);
    test::ShotShows(*app_, name,
                    {{"the ribbon", view->Find("frameTitle/title"), Golden},
                     {"the double button", Result().doubleBtn, Green},
                     {"the play button", Result().continueBtn, Golden}});
    const test::ShotPixels shot(test::ShotFile(*app_, name));
    WordClearOfPlayMark(shot, Result().doubleBtn, "the double button");
    WindowManager::instance().CloseWindow(WindowType::ResultWindow);
  }
}

// The relive window's video button carries the longest word of any video
// button in English: it starts after the play mark.
TEST_F(DesktopWindowTest, TheReliveVideoWordStandsClearOfItsPlayMark) {
  for (const engine::TextLanguage language : kLanguages) {
    SCOPED_TRACE(Name(language));
    RestartIn(language);
    Props(0, 320);
    Lose(1280, 1);
    ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
    Frames(0.6f);
    engine::Node* video = Relive().View()->Find("btns/video");
    const std::string name = std::string("desk-relive-") + Name(language);
    test::ShotShows(*app_, name, {{"the video button", video, Green}});
    const test::ShotPixels shot(test::ShotFile(*app_, name));
    WordClearOfPlayMark(shot, video, "the relive video button");
  }
}

// The challenge's claim buttons: the video one's word stands after its play
// mark, and both buttons keep inside their reward's card.
TEST_F(DesktopWindowTest, TheChallengeClaimButtonsKeepInsideTheirCards) {
  for (const engine::TextLanguage language : kLanguages) {
    SCOPED_TRACE(Name(language));
    RestartIn(language);
    GameData::challengeData.progress = 5;
    Storage::instance().SaveChallengeData();
    WindowManager::instance().ShowWindow(WindowType::ChallengeWindow);
    Frames(0.6f);
    ASSERT_TRUE(IsShown(WindowType::ChallengeWindow));
    ChallengeWindow& c = *ChallengeWindow::instance();
    const std::string name = std::string("desk-challenge-") + Name(language);
    test::ShotShows(*app_, name, {});
    const test::ShotPixels shot(test::ShotFile(*app_, name));
    int seen = 0;
    for (const auto* list : {&c.m_freeItemList, &c.m_vipItemList})
      for (engine::Node* item : *list) {
        engine::Node* button = item ? item->Find("getBtn") : nullptr;
        if (!button || !button->activeInHierarchy()) continue;
        ++seen;
        EXPECT_TRUE(BoxOf(item).Holds(BoxOf(button), 6)) << item->name;
        EXPECT_FALSE(BoxOf(item->Find("icon")).Overlaps(BoxOf(button))) << item->name;
        if (list == &c.m_vipItemList) WordClearOfPlayMark(shot, button, "a video claim button");
      }
    EXPECT_GE(seen, 4) << "claimable rewards were shown";
  }
}

}  // namespace
}  // namespace bm
