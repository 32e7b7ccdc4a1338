// Screenshots of the pause, relive, result and quit windows, saved under the
// build folder for a person to look at; each must show its ribbon and buttons.
#include "RoundWindowsFixture.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::Golden;
using test::Green;
using test::Rosy;
using test::RoundWindowsTest;
using test::Seen;

// One session walks through the windows in turn, each step starting from the state the last one
// left: pause, its menu button to the quit window, play on, the quit window again in its other
// form, then a lost round for relive and result. The ASSERTs stop the walk where a window fails to
// open, before its nodes are used.
TEST_F(RoundWindowsTest, ScreenshotsOfTheRoundWindows) {
  auto shot = [&](const std::string& name, const std::vector<Seen>& seen) {
    test::ShotShows(*app_, "windows-" + name, seen);
  };
  Props(0, 320);
  Open();
  Run();
  TapNode(Screen().pauseBtn);
  Frames(0.3f);
  ASSERT_TRUE(IsShown(WindowType::PauseWindow));
  engine::Node* pause = PauseWindow::instance()->View();
  shot("pause", {{"the ribbon", pause->Find("content/title"), Golden},
                 {"the menu button", PauseWindow::instance()->mainBtn, Golden}});
  TapNode(PauseWindow::instance()->mainBtn);
  Frames(0.3f);
  ASSERT_TRUE(IsShown(WindowType::QuitWindow));
  EXPECT_TRUE(QuitWindow::instance()->curGamePanel->activeSelf());
  engine::Node* quit = QuitWindow::instance()->View();
  shot("quit-round", {{"the ribbon", quit->Find("panel/title"), Golden},
                      {"the quit button", quit->Find("panel/quit"), Rosy},
                      {"the play-on button", QuitWindow::instance()->playOn, Golden}});
  TapNode(QuitWindow::instance()->playOn);

  // The menu button above led to the current-round panel, so the whole-game panel is asked for
  // directly by its type.
  WindowManager::instance().ShowWindow(WindowType::QuitWindow,
                                       Param::Make(static_cast<int>(QuitType::Application)));
  Frames(0.3f);
  EXPECT_TRUE(QuitWindow::instance()->wholeGamePanel->activeSelf());
  quit = QuitWindow::instance()->View();
  shot("quit-game", {{"the ribbon", quit->Find("panel/title"), Golden},
                     {"the quit button", quit->Find("panel/quit"), Rosy}});
  TapNode(QuitWindow::instance()->playOn);

  // Score 1280 with one relive already used; Lose hides the game window if it is still up before
  // it lays the new board.
  Lose(1280, 1);
  ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
  // The skip button appears only once the countdown has run from kCountFrom down to kSkipFrom, so
  // it cannot be tapped at once.
  Frames(3.3f);
  EXPECT_TRUE(Relive().skipBtn->activeSelf());
  shot("relive", {{"the ribbon", Relive().View()->Find("frameTitle/title"), Golden},
                  {"the video button", Relive().View()->Find("btns/video"), Green},
                  {"the skip button", Relive().skipBtn, Rosy}});
  TapNode(Relive().skipBtn);
  // The board greys before the result opens, so the wait grows with the number of rows.
  Frames(GameConfig::row * 0.1f + 0.3f);
  ASSERT_TRUE(IsShown(WindowType::ResultWindow));
  Frames(1.0f);
  shot("result", {{"the ribbon", Result().View()->Find("frameTitle/title"), Golden},
                  {"the double button", Result().View()->Find("double"), Green},
                  {"the play button", Result().View()->Find("play"), Golden}});
}

// With gold to double or without, the result's first button sits the same gap under
// the figures, and the panel ends the same way under the last one.
TEST_F(RoundWindowsTest, TheResultClosesUpWhereNoDoubleButtonStands) {
  struct Case {
    int score;
    bool doubles;
  };
  for (const Case k : {Case{500, true}, Case{50, false}}) {
    SCOPED_TRACE(k.score);
    // The framework sets the fixture up once per test, so each case renews it by hand; the calls
    // stay paired, as the framework's own TearDown closes the last SetUp.
    TearDown();
    SetUp();
    Storage::instance().SetFreeRelive();
    Lose(k.score);
    GiveUp();
    ASSERT_TRUE(IsShown(WindowType::ResultWindow));
    Frames(1.0f);
    engine::Node* view = Result().View();
    // The boxes below are picked by k.doubles, so a mismatch must stop here or a hidden button
    // would be measured.
    ASSERT_EQ(Result().doubleBtn->activeSelf(), k.doubles);
    const test::Box figures = test::BoxOf(view->Find("content/best/num"));
    const test::Box first = test::BoxOf(k.doubles ? Result().doubleBtn : Result().continueBtn);
    const test::Box play = test::BoxOf(Result().continueBtn);
    const test::Box panel = test::BoxOf(view->Find("bg"));
    // Y grows upward: bottom edge of the figures minus top edge of the button. Figures centred at
    // 100 and 40 high end at 80; a button centred at 0 and 100 high starts at 50, a gap of 30. A
    // negative gap means overlap.
    const float gap = (figures.centre.y - figures.size.y / 2) - (first.centre.y + first.size.y / 2);
    EXPECT_GT(gap, 0);
    EXPECT_LT(gap, 120) << "no empty band between the figures and the buttons";
    const float foot = (play.centre.y - play.size.y / 2) - (panel.centre.y - panel.size.y / 2);
    EXPECT_GT(foot, 60);
    EXPECT_LT(foot, 160) << "the panel ends under the play button";
    // Without doubling, both entries look at the same golden play button.
    test::ShotShows(*app_, k.doubles ? "windows-result-double" : "windows-result-no-double",
                    {{"the first button", first.centre, {300, 60}, k.doubles ? Green : Golden},
                     {"the play button", Result().continueBtn, Golden}});
  }
}

}  // namespace
}  // namespace bm
