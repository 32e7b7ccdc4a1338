// Screenshots of the sign-in and the challenge windows mid-week and mid-day,
// saved under the build folder for a person to look at.
#include <SDL_image.h>

#include <filesystem>

#include "DailyFixture.h"
#include "data/Storage.h"

namespace bm {
namespace {

using test::DailyTest;

// The colour of one window pixel at a design point.
SDL_Color PixelAt(const std::string& file, SDL_Point p) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  SDL_Color c{};
  if (!raw) return c;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  const Uint8* px = static_cast<const Uint8*>(s->pixels) + p.y * s->pitch + p.x * 4;
  c = {px[0], px[1], px[2], px[3]};
  SDL_FreeSurface(s);
  return c;
}

TEST_F(DailyTest, ScreenshotsOfTheDailyWindows) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(BM_BINARY_DIR) / "screens";
  fs::create_directories(dir);
  auto shot = [&](const std::string& name) {
    const std::string file = (dir / ("daily-" + name + ".png")).string();
    EXPECT_TRUE(app_->SaveScreenshot(file));
    EXPECT_GT(fs::file_size(file), 10000u);
    return file;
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
  const std::string sign = shot("sign");
  SignWindow& w = *SignWindow::instance();
  // Today's button is drawn in the primary colour where it stands.
  const SDL_Color today =
      PixelAt(sign, Pixel(w.signItem[2]->Find("getBtn_normal")->position() + engine::Vec3{-60, 0, 0}));
  EXPECT_GT(today.r, 200);
  EXPECT_GT(today.g, 140);
  EXPECT_LT(today.b, 100);
  TapNode(w.closeBtn);

  GameData::challengeData.progress = 5;
  GameData::challengeData.freeReward[0] = 1;
  Storage::instance().SaveChallengeData();
  ShowWindow(WindowType::ChallengeWindow);
  Frames(0.5f);
  const std::string challenge = shot("challenge");
  ChallengeWindow& c = *ChallengeWindow::instance();
  // The bar's gold reaches half way up the track, and no further.
  engine::Node* bar = c.m_progressImg->node();
  const float foot = bar->position().y - c.m_progressImg->size.y / 2;
  const SDL_Color filled = PixelAt(challenge, Pixel(engine::Vec3{bar->position().x, foot + 100, 0}));
  const SDL_Color empty = PixelAt(challenge, Pixel(engine::Vec3{bar->position().x, foot + 600, 0}));
  EXPECT_GT(filled.r, 200);
  EXPECT_GT(filled.g, 120);
  EXPECT_LT(empty.r, 100);
}

}  // namespace
}  // namespace bm
