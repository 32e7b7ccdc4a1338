// The pause window's switches, restart and way out through the quit window,
// and the quit window for the whole game, all tapped.
#include <nlohmann/json.hpp>

#include "RoundWindowsFixture.h"
#include "app/start/PauseWhenHidden.h"

namespace bm {
namespace {

using test::RoundWindowsTest;

// Gives the tests the two windows, the pause tap and the player record as it was stored. Pause()
// and Quit() dereference the window's instance unchecked, so a test calls them only once that
// window has been shown.
class PauseQuitTest : public RoundWindowsTest {
 protected:
  static PauseWindow& Pause() { return *PauseWindow::instance(); }
  static QuitWindow& Quit() { return *QuitWindow::instance(); }
  // Goes through the real pause button, then runs 0.3 s of frames before looking. A failed ASSERT
  // leaves this helper only; the calling test's body goes on.
  void OpenPause() {
    TapNode(Screen().pauseBtn);
    Frames(0.3f);
    ASSERT_TRUE(IsShown(WindowType::PauseWindow));
  }
  static nlohmann::json SavedPlayer() {
    // Reads the store and not Player(), so a setting changed in memory but never written is
    // noticed. With exceptions off, text that is not JSON gives a discarded value instead of
    // throwing here.
    return nlohmann::json::parse(engine::KeyValueStore::Default().GetString("playerData"), nullptr, false);
  }
};

TEST_F(PauseQuitTest, TheSwitchesFlipTheSettingsAndShowThem) {
  struct Case {
    // Pointers to members let one loop serve all three switches: each is applied to the window or
    // the player at the moment of use.
    engine::Node* PauseWindow::*button;
    bool _playData::*setting;
    const char* saved;
  };
  const Case cases[] = {{&PauseWindow::bgmBtn, &_playData::bgmOn, "bgmOn"},
                        {&PauseWindow::sfxBtn, &_playData::sfxOn, "sfxOn"},
                        {&PauseWindow::vibBtn, &_playData::vibOn, "vibOn"}};
  Open();
  Run();
  OpenPause();
  EXPECT_EQ(GameData::gameState, GameState::Pause);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.saved);
    engine::Node* button = Pause().*k.button;
    // Two flips try both directions whatever the starting value, and leave the setting as it was:
    // on, off, on again, or the reverse.
    for (int flip = 0; flip < 2; ++flip) {
      const bool before = Player().*k.setting;
      TapNode(button);
      EXPECT_EQ(Player().*k.setting, !before);
      EXPECT_EQ(button->Find("on")->activeSelf(), !before);
      // The fallback is the old value, so a key absent from the saved record fails the check
      // instead of passing by default.
      EXPECT_EQ(SavedPlayer().value(k.saved, before), !before) << "saved at once";
    }
  }
  TapNode(Pause().closeBtn);
  EXPECT_FALSE(IsShown(WindowType::PauseWindow));
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

// A page going out of sight pauses a round in play as the pause button does,
// once; a waiting round, the menu and a round already paused are left alone.
TEST_F(PauseQuitTest, GoingOutOfSightPausesARoundInPlayOnly) {
  PauseWhenHidden();
  EXPECT_FALSE(IsShown(WindowType::PauseWindow)) << "no round";
  Open();
  PauseWhenHidden();
  EXPECT_FALSE(IsShown(WindowType::PauseWindow)) << "a round waiting to start";
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
  Run();
  PauseWhenHidden();
  Frames(0.3f);
  EXPECT_TRUE(IsShown(WindowType::PauseWindow));
  EXPECT_EQ(GameData::gameState, GameState::Pause);
  // A second call on a paused round must change nothing: the single close below still has to bring
  // back Running.
  PauseWhenHidden();
  Frames(0.3f);
  EXPECT_TRUE(IsShown(WindowType::PauseWindow));
  TapNode(Pause().closeBtn);
  EXPECT_EQ(GameData::gameState, GameState::Running) << "the pause window's close resumes it";
}

// The pause window can open before the first move, but the state stays WaitToStart throughout, so
// closing it must not start the clock of a round nobody has begun.
TEST_F(PauseQuitTest, ClosingLeavesAWaitingRoundWaiting) {
  Open();
  OpenPause();
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
  TapNode(Pause().closeBtn);
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
}

// Restart gives a fresh round, but not while a line is rising.
TEST_F(PauseQuitTest, RestartIsRefusedWhileTheBoardIsBusy) {
  Board({"- - - - 6 9", "3 3 5 2 9 8"});
  Open();
  // The last string of the board is row 0, so its two 3s lie side by side at the left. Dragging
  // the first onto its neighbour merges them and earns the score that a restart would wipe.
  Drag(0, 0, 109, 0);
  Frames(1.0f);
  ASSERT_GT(Round().score, 0);
  // With no time left, the next frame starts a new line. Just one frame is run, so the line is
  // still rising when the restart is tapped.
  Round().roundTime = 0;
  Frame();
  ASSERT_EQ(GameData::operateState, OperateState::Produce);
  OpenPause();
  TapNode(Pause().restartBtn);
  EXPECT_TRUE(IsShown(WindowType::PauseWindow)) << "a rising line refuses the restart";
  EXPECT_GT(Round().score, 0);
  // The pause window stays open while the line finishes rising; the same button is then accepted
  // once the board is Idle.
  Frames(1.0f);
  ASSERT_EQ(GameData::operateState, OperateState::Idle);
  TapNode(Pause().restartBtn);
  Frames(0.2f);
  EXPECT_FALSE(IsShown(WindowType::PauseWindow));
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
  EXPECT_EQ(Round().score, 0);
}

// Back to the menu asks first, with the round's gains; "continue" resumes, "quit" leaves
// the round for the menu.
// A prop or skill that ends behind the pause or the quit window leaves the round paused:
// no second of the round clock goes and no line rises until the window is left, and
// then the round runs.
TEST_F(PauseQuitTest, WhatEndsBehindThePauseOrQuitWindowLeavesTheRoundPaused) {
  enum class Behind { Pause, Quit };
  struct Case {
    const char* name;
    SkillType skill;
    Behind behind;
  };
  const Case cases[] = {{"extra time", SkillType::Time, Behind::Pause},
                        {"scissors", SkillType::Cut, Behind::Pause},
                        {"star", SkillType::Star, Behind::Pause},
                        {"bomb", SkillType::Boom, Behind::Pause},
                        {"scissors", SkillType::Cut, Behind::Quit}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + (k.behind == Behind::Quit ? " behind quit" : " behind pause"));
    // The framework sets up once per test, so each case rebuilds the fixture by hand; otherwise
    // stock, links and open windows would carry over from the case before.
    TearDown();
    SetUp();
    Board({"9 8 - - 2 3", "3 5 7 4 2 6"});
    // The scissors refuse a board without links, so one is laid here. The star charge and one of
    // each prop let the same setup serve every case.
    Link(1, 0, 1, 1);
    Round().starCount = 1;
    Props(1, 0);
    Open();
    Run();
    // The star and the bomb act only after a target is touched, here the 7 in row 0; extra time
    // and the scissors start at the press.
    switch (k.skill) {
      case SkillType::Star:
        TapNode(Screen().starSkillGo);
        TapBlock(0, 2);
        break;
      case SkillType::Boom:
        TapNode(Button(ItemType::Boom));
        TapBlock(0, 2);
        break;
      default:
        TapNode(Button(k.skill == SkillType::Time ? ItemType::Time : ItemType::Cut));
        break;
    }
    ASSERT_EQ(GameData::gameState, GameState::UsingProp) << "the prop or skill runs";
    TapNode(Screen().pauseBtn);
    ASSERT_TRUE(IsShown(WindowType::PauseWindow));
    if (k.behind == Behind::Quit) {
      TapNode(Pause().mainBtn);
      Frames(0.1f);
      ASSERT_TRUE(IsShown(WindowType::QuitWindow));
    }
    // Set only once the window is up, so just the time behind it counts. Half a second is left and
    // three seconds are run: a clock that still ticked would run out and raise a line.
    Round().roundTime = 0.5f;
    Frames(3.0f);
    EXPECT_EQ(GameData::gameState, GameState::Pause) << "it ended behind the window";
    EXPECT_FLOAT_EQ(Round().roundTime, 0.5f) << "the round clock stood, and no line rose to reset it";
    const float extra = Round().extendTime;
    TapNode(k.behind == Behind::Quit ? Quit().playOn : Pause().closeBtn);
    EXPECT_EQ(GameData::gameState, GameState::Running) << "left, the round runs";
    Frames(0.2f);
    // Either clock may be the one to move: while extra time runs the round clock stands, so in
    // that case extendTime falls and roundTime stays at 0.5.
    EXPECT_TRUE(Round().roundTime < 0.5f || Round().extendTime < extra) << "the round clock runs again";
  }
}

// Paused while the bomb is aimed, the round comes back to the aim, not to play.
TEST_F(PauseQuitTest, APauseDuringTheAimGivesTheAimBack) {
  Board({"3 5 7 4 2 6"});
  Props(1, 0);
  Open();
  Run();
  TapNode(Button(ItemType::Boom));
  ASSERT_EQ(GameData::gameState, GameState::UsingProp);
  // Paused by direct calls, not by a tap on the pause button: first the logic, then the window
  // that will resume it.
  LogicMgr::instance().PauseGame();
  WindowManager::instance().ShowWindow(WindowType::PauseWindow);
  Frames(0.3f);
  TapNode(Pause().closeBtn);
  EXPECT_EQ(GameData::gameState, GameState::UsingProp);
  // The chosen skill has to outlive the pause, since the next touch on a block is taken as the
  // bomb's target. The stock then goes from 1 to 0.
  EXPECT_EQ(Round().usingSkill, SkillType::Boom);
  TapBlock(0, 2);
  EXPECT_EQ(Stock(ItemType::Boom), 0) << "the bomb went off where it was aimed";
  Settle();
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

// Goes to the quit window twice in one round: "continue" must keep the round and its gains, and
// quitting must then drop it.
TEST_F(PauseQuitTest, LeavingTheRoundGoesThroughTheQuitWindow) {
  Board({"- - - - 6 9", "3 3 5 2 9 8"}, GameModel::Normal_10);
  // Two different gains, so that labels showing each other's number would fail.
  Round().roundGold = 4;
  Round().make20 = 2;
  Open();
  Run();
  OpenPause();
  TapNode(Pause().mainBtn);
  Frames(0.3f);
  EXPECT_FALSE(IsShown(WindowType::PauseWindow));
  ASSERT_TRUE(IsShown(WindowType::QuitWindow));
  EXPECT_TRUE(Quit().curGamePanel->activeSelf());
  EXPECT_FALSE(Quit().wholeGamePanel->activeSelf());
  EXPECT_EQ(TextAt(Quit().curGamePanel->Find("gold/num")), "x4");
  EXPECT_EQ(TextAt(Quit().curGamePanel->Find("make20/num")), "x2");
  EXPECT_EQ(Quit().context->text, GameConfig::GetContext("Quit_CurGame"));
  TapNode(Quit().playOn);
  EXPECT_FALSE(IsShown(WindowType::QuitWindow));
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_EQ(Round().roundGold, 4) << "the same round goes on";

  OpenPause();
  TapNode(Pause().mainBtn);
  Frames(0.3f);
  // The second tap comes after the first click has acted, so leaving must happen once and must not
  // turn into a request to end the program.
  DoubleTap(Quit().quitBtn);
  Frames(0.3f);
  EXPECT_FALSE(IsShown(WindowType::QuitWindow));
  EXPECT_FALSE(IsShown(WindowType::GameWindow));
  EXPECT_TRUE(IsShown(WindowType::MenuWindow)) << "back on the menu";
  // Round data is gone from here on, so nothing below may read the round.
  EXPECT_EQ(GameData::roundData, nullptr) << "the round was given up";
  EXPECT_EQ(GameData::selectModel, GameModel::Normal_10) << "the menu was asked not to reset the mode";
  EXPECT_FALSE(app_->quitRequested());
}

// The same window serves both exits; the QuitType passed as an int parameter picks the panel, the
// text and what the quit button does.
TEST_F(PauseQuitTest, LeavingTheGameAsksThenEndsTheProgram) {
  Open();
  WindowManager::instance().ShowWindow(WindowType::QuitWindow,
                                       Param::Make(static_cast<int>(QuitType::Application)));
  Frames(0.3f);
  ASSERT_TRUE(IsShown(WindowType::QuitWindow));
  EXPECT_TRUE(Quit().wholeGamePanel->activeSelf());
  EXPECT_FALSE(Quit().curGamePanel->activeSelf());
  EXPECT_EQ(Quit().context->text, GameConfig::GetContext("Quit_Game"));
  TapNode(Quit().playOn);
  EXPECT_FALSE(IsShown(WindowType::QuitWindow));
  EXPECT_FALSE(app_->quitRequested()) << "continue only closes the popup";
  // Continue closed the popup, so it is shown again with the same parameter to try the other
  // button.
  WindowManager::instance().ShowWindow(WindowType::QuitWindow,
                                       Param::Make(static_cast<int>(QuitType::Application)));
  Frames(0.3f);
  TapNode(Quit().quitBtn);
  // Quitting only raises a flag on the app, which is why the test can go on to check it.
  EXPECT_TRUE(app_->quitRequested());
}

// The back key pauses a running round and, pressed again, resumes it.
TEST_F(PauseQuitTest, BackPausesAndBackAgainResumes) {
  Open();
  Run();
  PressBack();
  ASSERT_TRUE(IsShown(WindowType::PauseWindow));
  EXPECT_EQ(GameData::gameState, GameState::Pause);
  PressBack();
  EXPECT_FALSE(IsShown(WindowType::PauseWindow));
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

}  // namespace
}  // namespace bm
