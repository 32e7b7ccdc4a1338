// The game opens on its menu: a round started, lost and left lands back there;
// an unfinished round survives a restart; the pop-up chain follows the red tips;
// Back asks to leave the game.
#include "MenuFixture.h"
#include "engine/store/KeyValueStore.h"
#include "meta/DrawManager.h"
#include "meta/SignManager.h"

namespace bm {
namespace {

using test::ActivityStandIn;
using test::MenuTest;

TEST_F(MenuTest, StartLoseSeeTheResultAndComeBackToTheMenu) {
  ASSERT_TRUE(IsShown(WindowType::MenuWindow)) << "the game opens on its menu";
  EXPECT_FALSE(IsShown(WindowType::GameWindow));
  EXPECT_FALSE(Shown(Menu().leftGroup)) << "no activities before the first round";
  EXPECT_FALSE(Shown(Menu().loginPanel)) << "the desktop passes the login as a guest";
  EXPECT_EQ(Player().todayLoginTime, Util::Today()) << "the day's login is recorded";
  EXPECT_GT(Menu().startBtn->localScale.x, 1.0f) << "the start button breathes";

  TapStart();
  EXPECT_FALSE(IsShown(WindowType::MenuWindow));
  ASSERT_TRUE(IsShown(WindowType::GameWindow));
  EXPECT_EQ(GameData::selectModel, GameModel::Normal_5);
  EXPECT_EQ(Player().playTime, 1);
  ASSERT_NE(GameData::roundData, nullptr);

  Lose();
  GiveUp();
  ASSERT_TRUE(IsShown(WindowType::ResultWindow));
  Frames(ResultWindow::kCountUp + 0.1f);
  TapNode(Result().continueBtn);
  Frames(0.5f);
  EXPECT_FALSE(IsShown(WindowType::ResultWindow));
  EXPECT_FALSE(IsShown(WindowType::GameWindow));
  ASSERT_TRUE(IsShown(WindowType::MenuWindow));
  EXPECT_EQ(GameData::roundData, nullptr);
  EXPECT_FALSE(StoreHasRound()) << "the lost round is not resumed later";
  EXPECT_TRUE(Shown(Menu().leftGroup)) << "the activities appear once a round was played";
}

// A fresh store has the tutorial to come: the start button opens it, on its fixed
// board, without the clock, and saves nothing of it.
TEST_F(MenuTest, ANewPlayersStartIsTheTutorial) {
  ASSERT_TRUE(Storage::instance().IsGuide()) << "a fresh store";
  GameData::isGuide = true;  // as start-up leaves it for a new player
  TapStart();
  ASSERT_TRUE(IsShown(WindowType::GameWindow));
  Frames(0.6f);
  EXPECT_TRUE(GameData::isGuide);
  EXPECT_FALSE(Shown(Screen().timePanel)) << "the clock waits for the end of the tutorial";
  EXPECT_TRUE(Shown(Screen().guideMask));
  EXPECT_TRUE(Shown(Screen().guidePanel)) << "the finger shows the first drag";
  EXPECT_FALSE(Shown(Screen().m_goldCom)) << "no gold display over the tutorial";
  EXPECT_FALSE(IsShown(WindowType::MenuWindow));
  EXPECT_EQ(Logic().blockObjDic.size(), 6u) << "the tutorial's board";
  EXPECT_FALSE(StoreHasRound()) << "nothing of the tutorial round is saved";
  EXPECT_TRUE(Storage::instance().IsGuide()) << "the tutorial is still to be finished";
}

// A round saved while the tutorial flag is unset (played before the tutorial was in the
// game) is never the tutorial's: it resumes as the normal round it was.
TEST_F(MenuTest, ANewPlayersUnfinishedRoundResumesAsANormalRound) {
  GameData::isGuide = false;
  TapStart();
  ASSERT_TRUE(StoreHasRound());
  app_.reset();
  test::ResetWorld(true);
  keepTutorialFlag = true;  // start-up reads the unset flag: the tutorial is to come
  StartApp();
  AwaitMenu();
  ASSERT_TRUE(IsShown(WindowType::GameWindow)) << "the saved round is resumed";
  EXPECT_FALSE(GameData::isGuide);
  EXPECT_TRUE(Shown(Screen().timePanel)) << "the round's clock shows";
  EXPECT_FALSE(Shown(Screen().guideMask));
}

TEST_F(MenuTest, AnUnfinishedRoundIsResumedWhenTheProgramStartsAgain) {
  TapStart();
  ASSERT_TRUE(IsShown(WindowType::GameWindow));
  Run();
  std::vector<int> board;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c) board.push_back(Num(r, c));
  ASSERT_TRUE(StoreHasRound());

  // The window closes with the round unfinished.
  Restart();
  EXPECT_FALSE(IsShown(WindowType::MenuWindow)) << "the menu steps aside for the round";
  ASSERT_TRUE(IsShown(WindowType::GameWindow));
  ASSERT_NE(GameData::roundData, nullptr);
  std::vector<int> resumed;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c) resumed.push_back(Num(r, c));
  EXPECT_EQ(resumed, board) << "the same board";
  EXPECT_EQ(Player().playTime, 1) << "a resumed round is not counted again";

  // Leaving it by the pause window does not send the player straight back.
  LeaveByPause();
  ASSERT_TRUE(IsShown(WindowType::MenuWindow));
  EXPECT_FALSE(IsShown(WindowType::GameWindow));
  Restart();
  EXPECT_TRUE(IsShown(WindowType::MenuWindow));
  EXPECT_FALSE(IsShown(WindowType::GameWindow));
}

TEST_F(MenuTest, AfterARoundTheActivitiesWithSomethingToCollectPopUpInTurn) {
  using W = WindowType;
  struct Case {
    const char* name;
    bool sign, challenge, task, draw;
    std::vector<W> expected;
  };
  const Case cases[] = {
      {"none", false, false, false, false, {}},
      {"sign-in and tasks", true, false, true, false, {W::SignWindow, W::TaskWindow}},
      {"all", true, true, true, true, {W::SignWindow, W::ChallengeWindow, W::TaskWindow, W::DrawWindow}},
      {"challenge and wheel", false, true, false, true, {W::ChallengeWindow, W::DrawWindow}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    StandInActivities();
    Player().playTime = 4;
    Menu().redTips = {[&k] { return k.sign; }, [&k] { return k.challenge; }, [&k] { return k.task; },
                      [&k] { return k.draw; }};
    TapStart();
    ASSERT_TRUE(IsShown(WindowType::GameWindow));
    EXPECT_TRUE(Opened().empty()) << "nothing pops up over a round";
    LeaveByPause();
    ASSERT_TRUE(IsShown(WindowType::MenuWindow));
    EXPECT_EQ(RedShown(Menu().signBtn), k.sign);
    EXPECT_EQ(RedShown(Menu().challengeBtn), k.challenge);
    EXPECT_EQ(RedShown(Menu().taskBtn), k.task);
    EXPECT_EQ(RedShown(Menu().drawBtn), k.draw);
    // One window at a time: the next opens only when the one before closes.
    for (size_t i = 0; i < k.expected.size(); ++i) {
      ASSERT_EQ(Opened().size(), i + 1);
      EXPECT_EQ(Opened()[i], k.expected[i]);
      EXPECT_EQ(ActivityStandIn::openings[i].withContinuation, k.expected[i] != W::DrawWindow)
          << "the wheel ends the chain";
      CloseActivity(k.expected[i]);
    }
    EXPECT_EQ(Opened(), k.expected);
  }
}

TEST_F(MenuTest, TheFirstShowingAfterTheFirstRoundOpensOnlyTheSignIn) {
  TapStart();
  LeaveByPause();
  ASSERT_EQ(Player().playTime, 1);
  EXPECT_TRUE(Opened().empty()) << "no sign-in on a later showing";
  Restart([] {
    StandInActivities();
    // The sign-in's and the wheel's tips are lit by a new player's unclaimed day and free spin.
  });
  ASSERT_TRUE(IsShown(WindowType::MenuWindow));
  ASSERT_EQ(Opened(), std::vector<WindowType>{WindowType::SignWindow});
  EXPECT_FALSE(ActivityStandIn::openings[0].withContinuation);
  CloseActivity(WindowType::SignWindow);
  EXPECT_EQ(Opened().size(), 1u) << "no chain follows";
}

TEST_F(MenuTest, BackAsksWhetherToLeaveTheGame) {
  PressBack();
  ASSERT_TRUE(IsShown(WindowType::QuitWindow));
  EXPECT_EQ(QuitWindow::instance()->quitType, QuitType::Application);
  EXPECT_TRUE(Shown(QuitWindow::instance()->wholeGamePanel));
  TapNode(QuitWindow::instance()->playOn);
  EXPECT_FALSE(IsShown(WindowType::QuitWindow));
  EXPECT_TRUE(IsShown(WindowType::MenuWindow));
  EXPECT_FALSE(app_->quitRequested());

  PressBack();
  TapNode(QuitWindow::instance()->quitBtn);
  EXPECT_TRUE(app_->quitRequested());
}

// The back key closes the window on top first; only the menu itself asks to leave.
TEST_F(MenuTest, BackClosesTheTopWindowFirst) {
  for (const WindowType top : {WindowType::SettingWindow, WindowType::SignWindow, WindowType::DrawWindow,
                               WindowType::TaskWindow, WindowType::ChallengeWindow}) {
    SCOPED_TRACE(WindowTypeName(top));
    WindowManager::instance().ShowWindow(top);
    Frames(0.6f);
    ASSERT_TRUE(IsShown(top));
    PressBack();
    Frames(0.6f);
    EXPECT_FALSE(IsShown(top));
    EXPECT_FALSE(IsShown(WindowType::QuitWindow)) << "the menu under it does not ask to leave";
  }
  PressBack();
  ASSERT_TRUE(IsShown(WindowType::QuitWindow));
  PressBack();
  EXPECT_FALSE(IsShown(WindowType::QuitWindow)) << "a second back stays in the game";
  EXPECT_FALSE(app_->quitRequested());
}

// The menu's gold shows the stored gold when the program starts, not its view's 0.
TEST_F(MenuTest, TheMenusGoldShowsTheStoredGoldAtStart) {
  GameData::playData.SetGold(55);
  Storage::instance().SavePlayerData();
  Restart();
  ASSERT_NE(Menu().goldGo, nullptr);
  EXPECT_EQ(Menu().goldGo->Find("text")->GetComponent<engine::Text>()->text, "55");
}

}  // namespace
}  // namespace bm
