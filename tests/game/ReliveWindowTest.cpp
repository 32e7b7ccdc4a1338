// The relive window on a lost round: its prices over a round, video relives
// and their limit, the countdown, and claims that act once, all tapped.
#include "RoundWindowsFixture.h"
#include "desktop/DesktopSdk.h"
#include "support/BoardInvariants.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::RoundWindowsTest;

class ReliveTest : public RoundWindowsTest {
 protected:
  // Waits out the rows' clearing; the round then waits for the next drag.
  void AwaitCleared() { Frames(2.5f); }
  // After a relive of `rows` on the overflowed board (column 0 holds 2..9 from the bottom)
  // the blocks above the cleared rows have come down while the round waits, and the
  // banner says what happened until the next drag.
  void ExpectSettledAfter(int rows) {
    EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
    EXPECT_TRUE(test::BoardIsSound()) << "nothing hangs over the cleared rows";
    for (int r = 0; r < GameConfig::row; ++r)
      EXPECT_EQ(Num(r, 0), r + rows + 2 < 10 ? r + rows + 2 : 0) << "row " << r;
    EXPECT_EQ(RowsLeft(GameConfig::row) - RowsLeft(GameConfig::row - rows), 0) << "the top rows are empty";
    EXPECT_FALSE(Screen().alarmGo->node()->activeSelf()) << "nothing in the top row";
    ASSERT_TRUE(Screen().selectLineMask->activeSelf()) << "the banner stays";
    EXPECT_EQ(TextAt(Screen().selectLineMask->Find("text")),
              GameConfig::GetContext(rows == 3 ? "Relive_3Line" : "Relive_5Line"));
  }
  int RowsLeft(int rows) {
    int left = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (At(r, c)) ++left;
    return left;
  }
};

// The first relive of the day is free and raises nothing; then each paid one costs 10 more.
TEST_F(ReliveTest, GoldPricesOverARound) {
  Props(0, 1000);
  const int base = GameConfig::relivePrice;
  struct Step {
    int price;
    int reliveTimeAfter;
  };
  const Step steps[] = {{0, 0}, {base, 1}, {base + 10, 2}, {base + 20, 3}};
  int reliveTime = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.price);
    Lose(0, reliveTime);
    ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
    EXPECT_EQ(PriceShown(), std::to_string(step.price));
    EXPECT_FALSE(StoreHasRound()) << "the round is off the store while the relive is offered";
    const int gold = Player().Gold();
    TapNode(Relive().continueBtn);
    EXPECT_FALSE(IsShown(WindowType::ReliveWindow));
    EXPECT_EQ(Player().Gold(), gold - step.price);
    EXPECT_EQ(GameData::gameState, GameState::Relive);
    EXPECT_TRUE(StoreHasRound()) << "a relive stores the round again";
    AwaitCleared();
    ExpectSettledAfter(ReliveWindow::kGoldRows);
    EXPECT_EQ(Round().reliveTime, step.reliveTimeAfter);
    EXPECT_FALSE(Storage::instance().IsFreeRelive());
    reliveTime = Round().reliveTime;
  }
}

// The banner of a relive goes with the first drag, which starts the round again.
TEST_F(ReliveTest, TheReliveBannerGoesWithTheNextDrag) {
  Props(0, 0);
  Lose();
  TapNode(Relive().continueBtn);
  AwaitCleared();
  ExpectSettledAfter(ReliveWindow::kGoldRows);
  test::ShotShows(*app_, "relive-cleared",
                  {{"the fallen blocks", View(0, 0)->go->Find("icon"), test::Lit, 0.3}});
  // The banner stands where the settled blocks leave it readable.
  const test::Box banner = test::BoxOf(Screen().selectLineMask->Find("text"));
  for (const auto& [id, block] : Logic().blockObjDic)
    EXPECT_FALSE(banner.Overlaps(test::BoxOf(block->go->Find("icon"))))
        << "block " << id << " covers the banner";
  Drag(0, 0, GameConfig::blockSize, 0);
  EXPECT_FALSE(Screen().selectLineMask->activeSelf());
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

// Each video relive clears three rows and raises the gold price; after the third the
// video is gone, and without gold the window gives up as it opens.
TEST_F(ReliveTest, ThreeVideoRelivesThenAForcedGiveUp) {
  Props(0, 0);
  Storage::instance().SetFreeRelive();
  int reliveTime = 0;
  int videoTime = 0;
  for (int k = 0; k < ReliveWindow::kVideoRelives; ++k) {
    SCOPED_TRACE(k);
    Lose(0, reliveTime, videoTime);
    ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
    EXPECT_TRUE(Relive().videoBtn->activeSelf());
    EXPECT_EQ(PriceShown(), std::to_string(GameConfig::relivePrice + 10 * k));
    TapNode(Relive().videoBtn);
    ASSERT_TRUE(AdManager::instance().IsShowingVideo());
    WatchVideo();
    EXPECT_FALSE(IsShown(WindowType::ReliveWindow));
    AwaitCleared();
    ExpectSettledAfter(ReliveWindow::kVideoRows);
    EXPECT_EQ(Round().videoReliveTime, k + 1);
    EXPECT_EQ(Round().reliveTime, k + 1);
    EXPECT_EQ(Player().Gold(), 0);
    reliveTime = Round().reliveTime;
    videoTime = Round().videoReliveTime;
  }
  Lose(0, reliveTime, videoTime);
  EXPECT_FALSE(IsShown(WindowType::ReliveWindow)) << "nothing left to offer";
  EXPECT_EQ(GameData::gameState, GameState::GameOver);
  Frames(GameConfig::row * 0.1f + 0.3f);
  EXPECT_TRUE(IsShown(WindowType::ResultWindow));
  EXPECT_NE(GameData::roundData, nullptr) << "the lost round is back in memory for the result";
}

// Ten ticks with the give-up button from the third; a video closed early stops them while it
// shows and changes nothing; one second after 0 the window gives up.
TEST_F(ReliveTest, TheCountdownStopsWhileAVideoShowsAndGivesUpAfterZero) {
  Props(0, 0);
  Lose(500);
  ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
  EXPECT_EQ(TextAt(Relive().timeTxt->node()), "10");
  EXPECT_FALSE(Relive().skipBtn->activeSelf());
  Frames(2.05f);
  EXPECT_EQ(Relive().countTime, 8);
  EXPECT_FALSE(Relive().skipBtn->activeSelf());
  Frames(1.0f);
  EXPECT_EQ(TextAt(Relive().timeTxt->node()), "7");
  EXPECT_TRUE(Relive().skipBtn->activeSelf());
  const float ring = Relive().timeProgress->fillAmount;
  // The ring drains smoothly: between the shown second and the next.
  EXPECT_LE(ring, 0.7f + 0.01f);
  EXPECT_GT(ring, 0.6f);

  engine::VideoStandIn::seconds = 30;
  TapNode(Relive().videoBtn);
  ASSERT_TRUE(AdManager::instance().IsShowingVideo());
  Frames(12);
  EXPECT_EQ(Relive().countTime, 7) << "no tick while the video shows";
  EXPECT_FLOAT_EQ(Relive().timeProgress->fillAmount, Relive().progressValue);
  EXPECT_NEAR(Relive().progressValue, ring, 0.02f) << "the ring waits too";
  EXPECT_TRUE(IsShown(WindowType::ReliveWindow));
  TapNode(engine::DesktopSdk::Video().closeButton());
  Frames(0.1f);
  EXPECT_FALSE(AdManager::instance().IsShowingVideo());
  EXPECT_TRUE(IsShown(WindowType::ReliveWindow)) << "an unfinished video relives nothing";
  EXPECT_EQ(GameData::roundData, nullptr);

  // Seven ticks to go from the close, less what had run of the second before the video
  // (under 1 s) and the 0.1 s above: the time behind the video is not taken off.
  float toZero = 0;
  for (; toZero < 8 && TextAt(Relive().timeTxt->node()) != "0"; toZero += kFrame) Frame();
  EXPECT_GT(toZero, 5.8f);
  EXPECT_LE(toZero, 7.0f);
  Frames(0.9f);
  EXPECT_TRUE(IsShown(WindowType::ReliveWindow)) << "0 shows for a second";
  Frames(0.2f);
  EXPECT_FALSE(IsShown(WindowType::ReliveWindow));
  ASSERT_NE(GameData::roundData, nullptr);
  EXPECT_EQ(Round().score, 500) << "the round is restored for the result";
  EXPECT_FALSE(StoreHasRound()) << "a give-up never stores it";
  Frames(GameConfig::row * 0.1f + 0.3f);
  EXPECT_TRUE(IsShown(WindowType::ResultWindow));
}

// A give-up that arrives while a relive video shows waits for it; the reward wins and the
// give-up then changes nothing.
TEST_F(ReliveTest, AGiveUpBehindAVideoWaitsAndARewardedVideoWins) {
  Props(0, 0);
  engine::VideoStandIn::seconds = 3;
  Lose();
  TapNode(Relive().videoBtn);
  ASSERT_TRUE(AdManager::instance().IsShowingVideo());
  Relive().OnSkip();
  EXPECT_TRUE(IsShown(WindowType::ReliveWindow)) << "the give-up waits behind the video";
  WatchVideo();
  EXPECT_TRUE(Relive().IsResolved());
  EXPECT_EQ(GameData::gameState, GameState::Relive);
  Frames(3.0f);
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
  EXPECT_FALSE(IsShown(WindowType::ResultWindow)) << "the late give-up did nothing";
  Relive().OnSkip();
  Frames(1.5f);
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
  EXPECT_FALSE(IsShown(WindowType::ResultWindow));
  EXPECT_TRUE(test::BoardIsSound());
}

// Each relive button tapped twice acts once.
TEST_F(ReliveTest, ADoubleClickOnEachButtonActsOnce) {
  enum class Press { FreeGold, PaidGold, Video, Skip };
  struct Case {
    Press press;
    int gold;
    int goldAfter;
    int reliveTimeAfter;
  };
  const int price = GameConfig::relivePrice;
  const Case cases[] = {{Press::FreeGold, 50, 50, 0},
                        {Press::PaidGold, price * 2, price, 1},
                        {Press::Video, 0, 0, 1},
                        {Press::Skip, 0, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.press));
    TearDown();
    SetUp();
    Props(0, k.gold);
    if (k.press != Press::FreeGold) Storage::instance().SetFreeRelive();
    Lose();
    ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
    int relives = 0;
    int gameOvers = 0;
    EventManager::instance().RegistEvent(UIEventType::Relive, &Screen(),
                                         [&](const EventParam&) { ++relives; });
    EventManager::instance().RegistEvent(UIEventType::GameOverAnima, &Screen(),
                                         [&](const EventParam&) { ++gameOvers; });
    switch (k.press) {
      case Press::FreeGold:
      case Press::PaidGold:
        DoubleTap(Relive().continueBtn);
        break;
      case Press::Video:
        engine::VideoStandIn::seconds = 1;
        DoubleTap(Relive().videoBtn);
        WatchVideo();
        break;
      case Press::Skip:
        Frames(3.1f);
        DoubleTap(Relive().skipBtn);
        break;
    }
    Frames(3.0f);
    EXPECT_EQ(relives, k.press == Press::Skip ? 0 : 1);
    EXPECT_EQ(gameOvers, k.press == Press::Skip ? 1 : 0);
    EXPECT_EQ(Player().Gold(), k.goldAfter);
    ASSERT_NE(GameData::roundData, nullptr);
    EXPECT_EQ(Round().reliveTime, k.reliveTimeAfter);
  }
}

// Pausing is refused while the round is lost: the pause window's close would restart play.
TEST_F(ReliveTest, TheBackKeyDoesNotPauseALostRound) {
  Props(0, 0);
  Lose();
  ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
  PressBack();
  EXPECT_FALSE(IsShown(WindowType::PauseWindow));
  EXPECT_EQ(GameData::gameState, GameState::GameOver);
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

using test::RoundWindowsTest;

class ReliveShortageTest : public RoundWindowsTest {};

// Short of gold, continue opens the shortage popup and the countdown stops behind it; a
// give-up meanwhile waits for the popup to close. Without one the countdown simply goes on.
TEST_F(ReliveShortageTest, TheShortagePopupHoldsTheCountdownAndAGiveUp) {
  for (bool giveUpBehind : {false, true}) {
    SCOPED_TRACE(giveUpBehind);
    TearDown();
    SetUp();
    Props(0, 0);
    Storage::instance().SetFreeRelive();
    Lose();
    Frames(1.05f);
    const int count = Relive().countTime;
    TapNode(Relive().continueBtn);
    Frames(0.3f);
    ASSERT_TRUE(IsShown(WindowType::GoldShortageWindow));
    EXPECT_TRUE(Relive().isPause);
    Frames(12);
    EXPECT_EQ(Relive().countTime, count) << "no tick behind the popup";
    if (giveUpBehind) Relive().OnSkip();
    EXPECT_TRUE(IsShown(WindowType::ReliveWindow)) << "nothing is decided behind the popup";
    TapNode(GoldShortageWindow::instance()->closeBtn);
    Frames(0.1f);
    EXPECT_FALSE(IsShown(WindowType::GoldShortageWindow));
    EXPECT_FALSE(Relive().isPause);
    EXPECT_EQ(Player().Gold(), 0);
    if (giveUpBehind) {
      EXPECT_FALSE(IsShown(WindowType::ReliveWindow)) << "the give-up followed the popup's closing";
      EXPECT_EQ(GameData::gameState, GameState::GameOver);
    } else {
      EXPECT_TRUE(IsShown(WindowType::ReliveWindow));
      Frames(1.0f);
      EXPECT_EQ(Relive().countTime, count - 1) << "the countdown goes on";
      EXPECT_EQ(GameData::gameState, GameState::GameOver) << "the round stays lost while the relive is open";
    }
  }
}

// Short of the price, the shortage video makes up at least what is missing, and the
// countdown stands from the press until the popup has gone: pressed with seconds left or
// as the last second (the 0) begins, the relive can still be pressed and goes through.
TEST_F(ReliveShortageTest, AVideoForTheMissingGoldLeavesTheCountdownWhereItWas) {
  for (int pressAt : {8, 0}) {
    SCOPED_TRACE(pressAt);
    TearDown();
    SetUp();
    engine::VideoStandIn::seconds = 3;
    Props(0, 6);
    Storage::instance().SetFreeRelive();
    Lose(0, 4);
    ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
    const int price = Relive().relivePrice;
    ASSERT_GT(price - 6, GameConfig::goldShortageRange[1]) << "no draw of the range covers the price";
    for (float t = 0; t < ReliveWindow::kCountFrom && Relive().countTime > pressAt; t += kFrame) Frame();
    TapNode(Relive().continueBtn);
    const int count = Relive().countTime;
    const float ring = Relive().progressValue;
    Frames(0.3f);
    ASSERT_TRUE(IsShown(WindowType::GoldShortageWindow));
    TapNode(GoldShortageWindow::instance()->getBtn);
    WatchVideo();
    for (float t = 0; t < 5 && IsShown(WindowType::GoldShortageWindow); t += kFrame) Frame();
    ASSERT_FALSE(IsShown(WindowType::GoldShortageWindow)) << "the popup closes once the coins land";
    EXPECT_GE(Player().Gold(), price) << "the video made up the shortfall";
    ASSERT_TRUE(IsShown(WindowType::ReliveWindow)) << "nothing was decided behind the popup";
    EXPECT_EQ(Relive().countTime, count) << "no second went while the popup was up";
    EXPECT_NEAR(Relive().progressValue, ring, 0.001f);
    Frames(0.4f);
    ASSERT_TRUE(IsShown(WindowType::ReliveWindow));
    const int gold = Player().Gold();
    TapNode(Relive().continueBtn);
    EXPECT_FALSE(IsShown(WindowType::ReliveWindow));
    EXPECT_EQ(GameData::gameState, GameState::Relive);
    EXPECT_EQ(Player().Gold(), gold - price);
  }
}

}  // namespace
}  // namespace bm
