// Screenshots of the pause, relive, result and quit windows, saved under the
// build folder for a person to look at; the scene is checked at each.
#include <filesystem>

#include "RoundWindowsFixture.h"

namespace bm {
namespace {

using test::RoundWindowsTest;

// Walks one game through pause, quit, relive and result in a single run, so each window opens from
// the state the step before left behind.
TEST_F(RoundWindowsTest, ScreenshotsOfTheRoundWindows) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(BM_BINARY_DIR) / "screens";
  fs::create_directories(dir);
  auto shot = [&](const std::string& name) {
    const std::string file = (dir / ("windows-" + name + ".png")).string();
    // A failed ASSERT here returns from the lambda only, so the walk goes on to the later windows.
    ASSERT_TRUE(app_->SaveScreenshot(file));
    EXPECT_GT(fs::file_size(file), 10000u);
  };
  Props(0, 320);
  Open();
  Run();
  TapNode(Screen().pauseBtn);
  Frames(0.3f);
  ASSERT_TRUE(IsShown(WindowType::PauseWindow));
  shot("pause");
  TapNode(PauseWindow::instance()->mainBtn);
  Frames(0.3f);
  ASSERT_TRUE(IsShown(WindowType::QuitWindow));
  EXPECT_TRUE(QuitWindow::instance()->curGamePanel->activeSelf());
  shot("quit-round");
  TapNode(QuitWindow::instance()->playOn);

  // Pause leads only to the current-game panel, so the whole-game panel is opened directly with
  // its own quit type.
  WindowManager::instance().ShowWindow(WindowType::QuitWindow,
                                       Param::Make(static_cast<int>(QuitType::Application)));
  Frames(0.3f);
  EXPECT_TRUE(QuitWindow::instance()->wholeGamePanel->activeSelf());
  shot("quit-game");
  TapNode(QuitWindow::instance()->playOn);

  Lose(1280, 1);
  ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
  // The wait must outlast the countdown from kCountFrom to kSkipFrom, or the skip button is still
  // hidden.
  Frames(3.3f);
  EXPECT_TRUE(Relive().skipBtn->activeSelf());
  shot("relive");
  TapNode(Relive().skipBtn);
  // The board greys before the result opens: with 8 rows this waits 0.8 + 0.3 = 1.1 seconds.
  Frames(GameConfig::row * 0.1f + 0.3f);
  ASSERT_TRUE(IsShown(WindowType::ResultWindow));
  Frames(1.0f);
  shot("result");
}

}  // namespace
}  // namespace bm
