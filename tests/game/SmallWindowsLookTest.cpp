// Screenshots of the milestone, celebration, settings and rating windows over a
// round, saved under the build folder for a person to look at.
#include <string>

#include "RoundWindowsFixture.h"
#include "game/FlauntWindow.h"
#include "game/MarkerWindow.h"
#include "meta/SettingWindow.h"
#include "meta/VoteWindow.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::Golden;
using test::Lit;
using test::Rosy;
using test::RoundWindowsTest;
using test::Seen;
using test::White;

// Each window goes through one cycle: show it, run frames until it has settled, assert that it is
// shown, take the shot, close it. The assert comes before the window's instance is used, so a
// window that failed to open ends the test there instead of being read.
TEST_F(RoundWindowsTest, ScreenshotsOfTheSmallWindows) {
  // The prefix goes on every picture's name, so "marker-10" is handed on as "small-marker-10".
  auto shot = [&](const std::string& name, const std::vector<Seen>& seen) {
    test::ShotShows(*app_, "small-" + name, seen);
  };
  Board({"- - - - 6 4", "4 4 5 2 4 8", "6 7 8 2 9 3"});
  Open();
  Run();
  // The number picks which of the window's tiles is lit: 10 must show "item_10", 15 "item_15" and
  // 20 "item_20".
  for (int n : {10, 15, 20}) {
    WindowManager::instance().ShowWindow(WindowType::MarkerWindow, Param::Make(n));
    Frames(0.5f);
    ASSERT_TRUE(IsShown(WindowType::MarkerWindow));
    EXPECT_TRUE(MarkerWindow::instance()->Find("item_" + std::to_string(n))->activeSelf());
    engine::Node* marker = MarkerWindow::instance()->View();
    shot("marker-" + std::to_string(n),
         {{"the ribbon", marker->Find("ribbon"), Golden},
          {"the number's tile", marker->Find("item_" + std::to_string(n)), Lit},
          // As on the board's blocks: a white number in the tile's middle.
          {"the number", marker->Find("item_" + std::to_string(n))->position(), {120, 100}, White, 0.15},
          {"the continue button", marker->Find("continue"), Golden}});
    WindowManager::instance().CloseWindow(WindowType::MarkerWindow);
  }
  // The element is declared as a std::string, so the window's parameter holds a string and not a
  // bare character pointer.
  for (const std::string kind : {"best", "today"}) {
    WindowManager::instance().ShowWindow(WindowType::FlauntWindow, Param::Make(kind));
    Frames(0.8f);
    ASSERT_TRUE(IsShown(WindowType::FlauntWindow));
    engine::Node* flaunt = FlauntWindow::instance()->View();
    // Each kind has its own line in the window, so "best" looks at the node "best" and "today" at
    // "todayBest".
    shot("flaunt-" + kind, {kind == "best" ? Seen{"the golden line", flaunt->Find("best"), Golden, 0.1}
                                           : Seen{"the line", flaunt->Find("todayBest"), Lit, 0.08}});
    WindowManager::instance().CloseWindow(WindowType::FlauntWindow);
  }
  // The settings sit under the game screen, over the menu.
  WindowManager::instance().HideWindow(WindowType::GameWindow);
  WindowManager::instance().ShowWindow(WindowType::SettingWindow);
  Frames(0.5f);
  ASSERT_TRUE(IsShown(WindowType::SettingWindow));
  engine::Node* setting = SettingWindow::instance()->View();
  shot("setting", {{"the ribbon", setting->Find("content/title"), Golden},
                   {"the rate button", setting->Find("content/rate"), Golden},
                   {"the log-out button", setting->Find("content/logout"), Rosy}});
  WindowManager::instance().CloseWindow(WindowType::SettingWindow);
  // The game screen was hidden for the settings, so it is opened again to lie under the rating
  // window.
  Open();
  WindowManager::instance().ShowWindow(WindowType::VoteWindow);
  Frames(0.7f);
  ASSERT_TRUE(IsShown(WindowType::VoteWindow));
  shot("vote", {{"the ribbon", VoteWindow::instance()->View()->Find("frame/title"), Golden}});
}

}  // namespace
}  // namespace bm
