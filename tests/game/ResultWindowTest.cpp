// The result window after a given-up round: the count-up, the gold by score
// band paid on the way out, doubling by video, and claims that pay once.
#include "RoundWindowsFixture.h"
#include "desktop/DesktopSdk.h"

namespace bm {
namespace {

using test::RoundWindowsTest;

class ResultTest : public RoundWindowsTest {
 protected:
  // The round of `score` is lost and given up; the result is counting up.
  void ToResult(int score, int gold) {
    Props(0, gold);
    Storage::instance().SetFreeRelive();
    Lose(score);
    GiveUp();
    ASSERT_TRUE(IsShown(WindowType::ResultWindow));
  }
  std::string ScoreShown() { return Result().scoreTxt->text; }
  // Long enough for any coin flight of the round's gold to land.
  void AwaitCoins() { Frames(2.5f); }
};

TEST_F(ResultTest, TheRoundsGoldFollowsItsScoreBand) {
  struct Case {
    int score;
    int gold;
  };
  const Case cases[] = {{0, 0},     {99, 0},    {100, 5},    {999, 5},
                        {1000, 10}, {9999, 10}, {10000, 30}, {123456, 30}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.score);
    TearDown();
    SetUp();
    GameData::playData.bestScore = 4321;
    ToResult(k.score, 7);
    EXPECT_EQ(Result().highScoreTxt->text, "4321");
    EXPECT_EQ(Result().earnGoldTxt->text, std::to_string(k.gold));
    EXPECT_EQ(Result().doubleBtn->activeSelf(), k.gold != 0) << "no doubling of nothing";
    Frames(ResultWindow::kCountUp + 0.05f);
    EXPECT_EQ(ScoreShown(), std::to_string(k.score));
    TapNode(Result().continueBtn);
    AwaitCoins();
    EXPECT_EQ(Player().Gold(), 7 + k.gold);
    EXPECT_FALSE(IsShown(WindowType::ResultWindow));
    EXPECT_TRUE(IsShown(WindowType::MenuWindow)) << "back on the menu";
    EXPECT_EQ(GameData::roundData, nullptr);
  }
}

TEST_F(ResultTest, TheScoreCountsUpAndContinueWaitsForIt) {
  ToResult(8000, 0);
  EXPECT_EQ(ScoreShown(), "0");
  Frames(0.3f);
  const int midway = std::stoi(ScoreShown());
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 8000);
  TapNode(Result().continueBtn);
  EXPECT_TRUE(IsShown(WindowType::ResultWindow)) << "continue is ignored during the count-up";
  Frames(ResultWindow::kCountUp);
  TapNode(Result().continueBtn);
  AwaitCoins();
  EXPECT_FALSE(IsShown(WindowType::ResultWindow));
  EXPECT_EQ(Player().Gold(), ResultWindow::GoldForScore(8000));
}

// Doubling 10 pays 20 in all; continue then leaves at once with nothing more, and
// double clicks on either button pay once.
TEST_F(ResultTest, DoublingPaysTwiceInAllAndEveryClaimOnce) {
  for (bool doubleTaps : {false, true}) {
    SCOPED_TRACE(doubleTaps);
    TearDown();
    SetUp();
    ToResult(1000, 3);
    Frames(ResultWindow::kCountUp);
    if (doubleTaps)
      DoubleTap(Result().doubleBtn);
    else
      TapNode(Result().doubleBtn);
    ASSERT_TRUE(AdManager::instance().IsShowingVideo());
    WatchVideo();
    EXPECT_EQ(Player().Gold(), 3 + 20) << "granted as the video rewards";
    EXPECT_FALSE(Result().doubleBtn->activeSelf());
    EXPECT_EQ(Result().m_gold, 0) << "nothing is left to pay";
    EXPECT_NE(TextAt(Result().earnGoldTxt->node()), "20") << "the label counts up, not jumps";
    TapNode(Result().continueBtn);
    EXPECT_TRUE(IsShown(WindowType::ResultWindow)) << "continue waits for the doubled coins";
    Frames(ResultWindow::kDoubleFlight);
    EXPECT_EQ(TextAt(Result().earnGoldTxt->node()), "20") << "the label shows what was paid";
    if (doubleTaps)
      DoubleTap(Result().continueBtn);
    else
      TapNode(Result().continueBtn);
    Frames(0.3f);
    EXPECT_FALSE(IsShown(WindowType::ResultWindow)) << "no coins to wait for";
    AwaitCoins();
    EXPECT_EQ(Player().Gold(), 3 + 20);
  }
}

TEST_F(ResultTest, ADoubleClickOnContinuePaysOnce) {
  ToResult(100, 0);
  Frames(ResultWindow::kCountUp);
  DoubleTap(Result().continueBtn);
  AwaitCoins();
  EXPECT_EQ(Player().Gold(), 5);
  EXPECT_TRUE(IsShown(WindowType::MenuWindow));
  EXPECT_EQ(GameData::roundData, nullptr);
}

// A video closed early doubles nothing and leaves the offer standing.
TEST_F(ResultTest, AnUnfinishedVideoDoublesNothing) {
  ToResult(100, 0);
  Frames(ResultWindow::kCountUp);
  engine::VideoStandIn::seconds = 5;
  TapNode(Result().doubleBtn);
  TapNode(engine::DesktopSdk::Video().closeButton());
  Frames(0.2f);
  EXPECT_EQ(Player().Gold(), 0);
  EXPECT_TRUE(Result().doubleBtn->activeSelf());
  EXPECT_EQ(Result().m_gold, 5);
  engine::VideoStandIn::seconds = 1;
  TapNode(Result().doubleBtn);
  WatchVideo();
  EXPECT_EQ(Player().Gold(), 10) << "the offer stood";
}

}  // namespace
}  // namespace bm
