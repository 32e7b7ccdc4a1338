// Screenshots of the milestone, celebration, settings and rating windows over a
// round, saved under the build folder for a person to look at.
#include <filesystem>
#include <string>

#include "RoundWindowsFixture.h"
#include "game/FlauntWindow.h"
#include "game/MarkerWindow.h"

namespace bm {
namespace {

using test::RoundWindowsTest;

TEST_F(RoundWindowsTest, ScreenshotsOfTheSmallWindows) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(BM_BINARY_DIR) / "screens";
  fs::create_directories(dir);
  auto shot = [&](const std::string& name) {
    const std::string file = (dir / ("small-" + name + ".png")).string();
    ASSERT_TRUE(app_->SaveScreenshot(file));
    EXPECT_GT(fs::file_size(file), 10000u);
  };
  Board({"- - - - 6 4", "4 4 5 2 4 8", "6 7 8 2 9 3"});
  Open();
  Run();
  for (int n : {10, 15, 20}) {
    WindowManager::instance().ShowWindow(WindowType::MarkerWindow, Param::Make(n));
    Frames(0.5f);
    ASSERT_TRUE(IsShown(WindowType::MarkerWindow));
    EXPECT_TRUE(MarkerWindow::instance()->Find("item_" + std::to_string(n))->activeSelf());
    shot("marker-" + std::to_string(n));
    WindowManager::instance().CloseWindow(WindowType::MarkerWindow);
  }
  for (const std::string kind : {"best", "today"}) {
    WindowManager::instance().ShowWindow(WindowType::FlauntWindow, Param::Make(kind));
    Frames(0.8f);
    ASSERT_TRUE(IsShown(WindowType::FlauntWindow));
    shot("flaunt-" + kind);
    WindowManager::instance().CloseWindow(WindowType::FlauntWindow);
  }
  // The settings sit under the game screen, over the menu.
  WindowManager::instance().HideWindow(WindowType::GameWindow);
  WindowManager::instance().ShowWindow(WindowType::SettingWindow);
  Frames(0.5f);
  ASSERT_TRUE(IsShown(WindowType::SettingWindow));
  shot("setting");
  WindowManager::instance().CloseWindow(WindowType::SettingWindow);
  Open();
  WindowManager::instance().ShowWindow(WindowType::VoteWindow);
  Frames(0.7f);
  ASSERT_TRUE(IsShown(WindowType::VoteWindow));
  shot("vote");
}

}  // namespace
}  // namespace bm
