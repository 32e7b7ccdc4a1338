/*
 * Plays the parts of a round around its moves: starting, saving, resuming, pausing, taking surplus
 * 20s off the board and giving up. Many cases lay out records with Board, whose last string is row
 * 0 at the bottom, add views with ShowViews, start a pass with CheckOperate and run frames until
 * the board settles. They then compare the round's records, the counters in Logic() and the events
 * heard. Logic, Storage and GameData are shared between cases, so some loops over a table call
 * SetUp and TearDown by hand for each row.
 */
#include "BoardFixture.h"
#include "data/Storage.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "frame/Util.h"

namespace bm {
namespace {

using engine::LogLevel;

class RoundFlowTest : public test::BoardTest {
 protected:
  void SetUp() override {
    // The old recorder goes before the base class sets up again, and Events() is called last for
    // its side effect, so that a new recorder listens to the bus this case will use.
    recorder_.reset();
    BoardTest::SetUp();
    // The tutorial counts as done, so merges are counted for the player as in ordinary play.
    Storage::instance().SetGuided();
    Events();
  }
  // Num gives 0 for an empty cell, so no null check is needed.
  static int Count20s() {
    int n = 0;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c) n += Num(r, c) == 20;
    return n;
  }
  // Takes further 20s off as the game screen does: the view flies for a
  // moment, then the board engine finishes.
  void RecycleLikeTheScreen() {
    // GetBlock20 picks the 20 and empties its cell at once, while RecycleBlock20 follows 0.8 s
    // later. In between the record is gone but the view still exists. taken_ keeps the positions
    // in the order they were taken.
    Events().RegistEvent(UIEventType::Recycle20, [this](const EventParam&) {
      int id = -1, pos = -1;
      Block* view = nullptr;
      Logic().GetBlock20(id, view, pos);
      taken_.push_back(pos);
      // The locals are captured by value because the handler has returned long before the timer
      // fires.
      Timer::instance().AddTimer(
          0.8f, [view, id, pos] { LogicMgr::instance().RecycleBlock20(view, id, pos); }, 1);
    });
  }
  // A round on the board that has made its first 20.
  void AfterTheFirst20() {
    // With make20 at 1 the next 20 made is a further one that has to leave; at 0 it would be the
    // round's first and stay.
    Round().maxNum = 20;
    Round().make20 = 1;
    Round().phase = 20;
  }
  std::vector<int> taken_;
};

TEST_F(RoundFlowTest, PauseAndResumeLeaveAWaitingRoundWaiting) {
  struct Case {
    GameState from, paused, resumed;
  };
  const Case cases[] = {
      {GameState::WaitToStart, GameState::WaitToStart, GameState::WaitToStart},
      {GameState::Running, GameState::Pause, GameState::Running},
      {GameState::Pause, GameState::Pause, GameState::Running},
      {GameState::UsingProp, GameState::Pause, GameState::Running},
  };
  for (const Case& c : cases) {
    // The state is set afresh before each call, so ResumeGame starts from the listed state and not
    // from what PauseGame left. A prop in use is not restored: resuming gives Running.
    Logic().SetGameState(c.from);
    Logic().PauseGame();
    EXPECT_EQ(GameData::gameState, c.paused) << static_cast<int>(c.from);
    Logic().SetGameState(c.from);
    Logic().ResumeGame();
    EXPECT_EQ(GameData::gameState, c.resumed) << static_cast<int>(c.from);
  }
  Logic().SetOperateState(OperateState::Produce);
  EXPECT_EQ(GameData::operateState, OperateState::Produce);
}

// CheckCanProceed is closed in three ways, one at a time: by a pressed block, by a falling block
// and by the Produce state. After the first two it must open again.
TEST_F(RoundFlowTest, ALineMayRiseOnlyWhenTheBoardIsAtRest) {
  Board({"3 - - - - -"});
  ShowViews();
  EXPECT_TRUE(Logic().CheckCanProceed());

  Logic().BeginDragInit(View(0, 0));
  EXPECT_FALSE(Logic().CheckCanProceed()) << "a block is pressed";
  Logic().DropInit();
  EXPECT_TRUE(Logic().CheckCanProceed());

  // Column 4 is empty, so the 4 put in row 3 has three rows to fall and keeps the board busy.
  Put(3, 4, 4);
  ShowViews();
  Logic().CheckOperate();  // the 4 falls
  EXPECT_FALSE(Logic().CheckCanProceed()) << "a block is falling";
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Logic().CheckCanProceed());

  Logic().SetOperateState(OperateState::Produce);
  EXPECT_FALSE(Logic().CheckCanProceed()) << "a line is rising";
}

TEST_F(RoundFlowTest, OnlyABlockInTheTopRowEndsTheRound) {
  // 1 + (r + c) % 2 lays a checkerboard: (0, 0) is 1, (0, 1) and (1, 0) are 2. The rows below the
  // top are full, yet the round goes on.
  for (int r = 0; r < GameConfig::row - 1; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c) Put(r, c, 1 + (r + c) % 2);
  EXPECT_FALSE(Logic().CheckIsGameOver());
  Put(GameConfig::row - 1, 4, 7);
  EXPECT_TRUE(Logic().CheckIsGameOver());
  GameData::roundData = nullptr;
  EXPECT_TRUE(Logic().CheckIsGameOver()) << "no board: no line can rise";
  EXPECT_FALSE(Logic().CheckHasHistoryData());
}

TEST_F(RoundFlowTest, ANewRoundIsSetUpAndSaved) {
  GameData::roundData = nullptr;
  // Left-overs of an earlier round. None of these equals its reset value, so the checks below pass
  // only if InitGameData clears them.
  Logic().curStarCount = 2;
  Logic().nextGoldLine = 4;
  Logic().item20_num = 1;
  Logic().operatingId = {3};
  Logic().waitToFall = {{3, 0}};
  EXPECT_FALSE(Logic().InitGameData()) << "a new round";
  ASSERT_TRUE(Logic().CheckHasHistoryData());
  EXPECT_EQ(Logic().curStarCount, 0);
  EXPECT_EQ(Logic().nextStarLine, 0);
  EXPECT_EQ(Logic().nextGoldLine, 0);
  EXPECT_EQ(Logic().item20_num, 0);
  EXPECT_TRUE(Logic().operatingId.empty());
  EXPECT_TRUE(Logic().waitToFall.empty());
  EXPECT_NE(At(2, 0), nullptr) << "Normal_5 starts with three lines";
  EXPECT_EQ(At(3, 0), nullptr);
  // Nothing here calls SaveRoundData, so the load gives back the same text only if InitGameData
  // stored the new round itself.
  std::string saved = Round().ToJsonText();
  GameData::roundData = nullptr;
  Storage::instance().LoadRoundData();
  ASSERT_TRUE(GameData::roundData);
  EXPECT_EQ(Round().ToJsonText(), saved);
}

// A countdown is drawn while fewer than two blocks of its kind are on the board: one star gives 3
// to 5, two stars give 0. The same limit of two holds for gold, with 5 to 9.
TEST_F(RoundFlowTest, AResumedRoundRecountsItsStarsAndGold) {
  struct Case {
    const char* what;
    int stars, gold;
    int starLo, starHi, goldLo, goldHi;  // the countdowns drawn; 0, 0 when none is
  };
  const Case cases[] = {
      {"two stars, one gold block", 2, 1, 0, 0, 5, 9},
      {"no star, two gold blocks", 0, 2, 3, 5, 0, 0},
      {"one star, no gold", 1, 0, 3, 5, 5, 9},
  };
  for (const Case& c : cases) {
    SetUp();
    Board({"1 2 3 4 5 6", "6 5 4 3 2 1"});
    // Stars fill row 1 from the left and gold fills row 0 from the right, so no block is both.
    for (int i = 0; i < c.stars; ++i) At(1, i)->num = _block::kStarNum;
    for (int i = 0; i < c.gold; ++i) At(0, 5 - i)->isGold = true;
    Round().score = 321;
    Storage::instance().SaveRoundData();
    const std::string saved = Round().ToJsonText();
    // The next start of the game finds the saved round.
    GameData::roundData = nullptr;
    Storage::instance().LoadRoundData();
    // The countdowns are random, so twenty seeds probe their bounds. InitGameData runs each time
    // on the same loaded round and must not add to the counts of the run before.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      engine::Random::Seed(seed);
      EXPECT_TRUE(Logic().InitGameData()) << c.what;
      EXPECT_EQ(Logic().curStarCount, c.stars) << c.what;
      EXPECT_EQ(Logic().curGoldCount, c.gold) << c.what;
      EXPECT_GE(Logic().nextStarLine, c.starLo) << c.what;
      EXPECT_LE(Logic().nextStarLine, c.starHi) << c.what;
      EXPECT_GE(Logic().nextGoldLine, c.goldLo) << c.what;
      EXPECT_LE(Logic().nextGoldLine, c.goldHi) << c.what;
    }
    EXPECT_EQ(Round().ToJsonText(), saved) << c.what << ": resuming leaves the round as it was";
    TearDown();
  }
}

// Both further 20s are made in one settle but leave in turn: the second Recycle20 waits until the
// first is finished, and OperateEnd comes after both.
TEST_F(RoundFlowTest, FurtherTwentiesComeOffOneAtATime) {
  RecycleLikeTheScreen();
  AfterTheFirst20();
  // The round's first 20 stands in column 5; two further ones are made at once.
  Board({"19 - 19 - - -", "19 - 19 - - 20"});
  ShowViews();
  const int first = At(0, 5)->id;
  Logic().CheckOperate();
  // Half a second covers the two merges and the first Recycle20 but not the 0.8 s flight. Three
  // 20s stood on the board and one cell has been emptied, which leaves 2.
  Frames(0.5f);
  EXPECT_EQ(Count20s(), 2) << "one has left the board and flies off";
  EXPECT_EQ(Round().make20, 3);
  EXPECT_EQ(Logic().item20_num, 1) << "one is on its way off";
  EXPECT_EQ(Events().Count(UIEventType::Recycle20), 1);
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 0) << "the move has not ended";
  EXPECT_EQ(GameData::operateState, OperateState::Operate);

  ASSERT_TRUE(Settle());
  EXPECT_EQ(Events().Count(UIEventType::Recycle20), 2);
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1);
  EXPECT_EQ(taken_, (std::vector<int>{0, 2})) << "the first in scan order each time";
  EXPECT_EQ(Count20s(), 1);
  ASSERT_NE(At(0, 5), nullptr);
  // The id tells the first 20 from the others. The scan meets columns 0 and 2 before column 5, so
  // this one is left over.
  EXPECT_EQ(At(0, 5)->id, first);
  EXPECT_EQ(Logic().blockObjDic.size(), 1u);
  EXPECT_EQ(Logic().item20_num, 0);
  EXPECT_TRUE(test::BoardIsSound());
}

// Runs the two halves of a take-off separately: GetBlock20 empties the cell and hands out the
// view, then RecycleBlock20 removes the view and lets the column settle after a pause.
TEST_F(RoundFlowTest, TakingA20OffLetsTheBlocksAboveFall) {
  Board({"- 20 - - 7 -", "- 6 - - 20 -", "- 4 - - 5 -", "- 3 - - 8 -"});
  ShowViews();
  Block* upper = View(3, 1);
  Block* lower = View(2, 4);
  int id = -1, pos = -1;
  Block* view = nullptr;
  Logic().GetBlock20(id, view, pos);
  // The scan goes up from row 0, so it meets (2, 4) before (3, 1). The position is row * 10 +
  // column, here 2 * 10 + 4.
  EXPECT_EQ(pos, 24) << "the lower one, in row 2";
  EXPECT_EQ(view, lower);
  EXPECT_EQ(At(2, 4), nullptr) << "its cell is empty at once";
  EXPECT_EQ(Num(3, 1), 20);
  EXPECT_EQ(View(3, 1), upper) << "the other keeps its view";

  // GetBlock20 was called outside a pass, so the state of a running move is set by hand for the
  // settle to end.
  GameData::operateState = OperateState::Operate;
  Logic().RecycleBlock20(view, id, pos);
  EXPECT_EQ(Logic().GetBlockObj(id), nullptr);
  Frames(0.2f);
  EXPECT_EQ(Num(3, 4), 7) << "nothing moves for a quarter second";
  EXPECT_EQ(Logic().blockObjDic.size(), 7u) << "its view is gone";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Num(2, 4), 7);
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1);
}

// The upper 19 falls onto the lower and makes a 20, which drops onto the 20 in row 0. Two 20s
// merge into a 20, not a 21, so no surplus is left to take off.
TEST_F(RoundFlowTest, TwoTwentiesMakeOneAndTheMoveEndsNormally) {
  RecycleLikeTheScreen();
  AfterTheFirst20();
  // A further 20 is made over the first one and falls onto it.
  Board({"19 - - - - -", "19 - - - - -", "20 3 - - - -"});
  ShowViews();
  Logic().CheckOperate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Events().Values<int>(UIEventType::DoMerge, 0), (std::vector<int>{20, 20}));
  EXPECT_EQ(Count20s(), 1);
  EXPECT_EQ(Num(0, 0), 20);
  EXPECT_EQ(Round().maxNum, 20);
  // Only the 19 + 19 merge counts as making a 20: make20 goes from 1 to 2 and phase from 20 to 40.
  // The 20 + 20 merge brings points but leaves make20 alone.
  EXPECT_EQ(Round().make20, 2);
  EXPECT_EQ(Round().phase, 40);
  EXPECT_EQ(Logic().item20_num, 0);
  EXPECT_EQ(Events().Count(UIEventType::Recycle20), 0) << "the further 20 went into the first";
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1);
  EXPECT_EQ(Events().Values<int>(UIEventType::ScoreUp, 0), (std::vector<int>{19, 20}));
  EXPECT_TRUE(Logic().CheckCanProceed());
  // Lines keep rising on the top phase.
  std::vector<std::array<int, 2>> before = Round().bindData;
  // The links were copied first because the new line may change bindData, and NewLinksAreSound
  // compares against the state before it.
  Logic().ProduceNewLine(true);
  EXPECT_TRUE(test::BoardIsSound());
  EXPECT_TRUE(test::NewLinksAreSound(before));
  auto [lo, hi] = GameConfig::GetNumRange();
  for (int c = 0; c < GameConfig::colunm; ++c) {
    const int n = Num(0, c);
    EXPECT_TRUE(n == _block::kStarNum || n == 3 || (n >= lo && n <= hi)) << n;
  }
}

// The count claims two surplus 20s while the board has none. The pass must reset it and end the
// move, or the board would wait for a take-off that cannot come.
TEST_F(RoundFlowTest, ACountOfFurther20sWithNoneOnTheBoardEndsTheMove) {
  Board({"5 - - - - -"});
  Logic().item20_num = 2;
  GameData::operateState = OperateState::Operate;
  engine::LogCapture log;
  Logic().CheckOperate();
  EXPECT_EQ(Events().Count(UIEventType::Recycle20), 0);
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1);
  EXPECT_EQ(GameData::operateState, OperateState::Idle);
  EXPECT_EQ(Logic().item20_num, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "none on the board"), 1);

  // A take-off asked for with no 20 left (the milestone window asks too)
  // finds nothing and still lets the move end.
  int id = 0, pos = 0;
  Block* view = nullptr;
  Logic().GetBlock20(id, view, pos);
  // Both started at 0, which is a valid position, so -1 shows that GetBlock20 writes its outputs
  // even when it finds nothing. RecycleBlock20 then has to cope with exactly these values.
  EXPECT_EQ(id, -1);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(view, nullptr);
  GameData::operateState = OperateState::Operate;
  Logic().RecycleBlock20(view, id, pos);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 2);
  EXPECT_EQ(Num(0, 0), 5);
}

// A kill may come at any frame: whatever the store holds then must be the
// board before the move or the one it settled on, never blocks in flight.
TEST_F(RoundFlowTest, EverySavedRoundIsABoardAMoveCouldEndOn) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    bool after20;
    int maxNum;  // the largest number the move leaves
  } cases[] = {
      {"a new largest number", {"9 - - - - 3", "9 - - - 2 4"}, false, 10},
      {"a first 20", {"19 - - - - 3", "19 - - - 2 4"}, false, 20},
      {"a further 20 that must go", {"19 - - - - 3", "19 - - - 20 4"}, true, 20},
      {"two merges in a column", {"8 - - - - -", "7 - - - - -", "7 - - - - 3"}, false, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    RecycleLikeTheScreen();
    if (c.after20) AfterTheFirst20();
    Board(c.board);
    ShowViews();
    // The store first gets the board before the move, so that any later save can be told from it.
    Storage::instance().SaveRoundData();
    const std::string before = engine::KeyValueStore::Default().GetString("roundData");
    ASSERT_FALSE(before.empty());
    std::vector<std::string> seen;
    Logic().CheckOperate();
    // The store is read after each 0.05 s step and every new text is kept once. Five seconds leave
    // room for the 0.8 s flight of a further 20; a board still busy after that fails the check
    // below.
    for (float t = 0; t < 5 && !Logic().CheckCanProceed(); t += 0.05f) {
      Frame(0.05f);
      const std::string now = engine::KeyValueStore::Default().GetString("roundData");
      if (now != before && std::find(seen.begin(), seen.end(), now) == seen.end()) seen.push_back(now);
    }
    ASSERT_TRUE(Logic().CheckCanProceed());
    EXPECT_EQ(seen, std::vector<std::string>{Round().ToJsonText()}) << "only the settled board is saved";
    ASSERT_EQ(seen.size(), 1u);
    auto saved = _roundData::FromJsonText(seen[0]);
    EXPECT_EQ(saved->maxNum, c.maxNum);
    int twenties = 0;
    for (const auto& line : saved->blockData)
      for (const BlockRef& b : line) twenties += b && b->num == 20;
    // Both cases that end with maxNum 20 keep one 20: the one the move made, or the older one at
    // (0, 4).
    EXPECT_EQ(twenties, c.maxNum == 20 ? 1 : 0) << "a further 20 is never saved";
    TearDown();
  }
}

// The counter saved beside a round may be near the end of the int range; the
// ids a new line takes after the load must still be positive and new.
TEST_F(RoundFlowTest, ARoundLoadedWithItsCounterAtTheLimitPlaysOn) {
  Board({"4 6 - - - -"});
  Link(At(0, 0), At(0, 1));
  // A new line takes six ids, one per column, but only three are left up to INT_MAX, so simply
  // counting on would overflow.
  GameData::blockId = INT_MAX - 3;
  Storage::instance().SaveRoundData();
  GameData::roundData = nullptr;
  // Zeroed so that the loaded round cannot lean on a counter still in memory.
  GameData::blockId = 0;
  Storage::instance().LoadRoundData();
  ASSERT_NE(GameData::roundData, nullptr);
  Logic().InitGameData();
  Logic().ProduceNewLine(false);
  EXPECT_TRUE(test::BoardIsSound());
  // A block dropped onto the new block of its number merges and the board settles.
  Put(3, 3, Num(0, 3));
  ShowViews();
  engine::LogCapture log;
  // The new line has pushed the old blocks up to row 1 and left (1, 3) empty, so the block at (3,
  // 3) falls through to its equal in row 0.
  Logic().CheckOperate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(At(3, 3), nullptr);
  EXPECT_TRUE(test::BoardIsSound());
  EXPECT_EQ(Num(1, 0), 4) << "the old blocks are still there, linked";
  EXPECT_TRUE(Logic().CheckIsBind(At(1, 0)->id, At(1, 1)->id));
}

TEST_F(RoundFlowTest, VideoGoldWaitsFiveMinutes) {
  engine::Clock::SetNowMs(1'700'000'000'000);
  EXPECT_EQ(Logic().GetVideoLeftTime(), 0) << "available before any video";
  const int before = Storage::instance().GetTodayVedioGoldTime();
  Logic().DoneWatchVideo();
  EXPECT_EQ(Storage::instance().GetTodayVedioGoldTime(), before + 1);
  EXPECT_EQ(Logic().GetVideoLeftTime(), 300);
  engine::Clock::AdvanceSeconds(1);
  EXPECT_EQ(Logic().GetVideoLeftTime(), 299);
  // The cooldown is kept with the player.
  _playData kept = GameData::playData;
  // Loading replaces playData with what is stored, so this passes only if DoneWatchVideo saved the
  // cooldown itself.
  Storage::instance().LoadPlayer();
  EXPECT_EQ(GameData::playData.nextVideoGoldAvailable, kept.nextVideoGoldAvailable);

  engine::Clock::AdvanceSeconds(299);
  // This call does more than read: on finding the 1 + 299 seconds gone, it sets
  // nextVideoGoldAvailable to 0 and saves the player.
  EXPECT_LE(Logic().GetVideoLeftTime(), 0);
  EXPECT_EQ(GameData::playData.nextVideoGoldAvailable, 0) << "cleared once run out";
  Storage::instance().LoadPlayer();
  EXPECT_EQ(GameData::playData.nextVideoGoldAvailable, 0) << "and saved so";
  EXPECT_EQ(Logic().GetVideoLeftTime(), 0);
}

TEST_F(RoundFlowTest, TheCutTutorialIsDueOnceTheBoardHasALink) {
  Board({"2 3 - - - -"});
  EXPECT_FALSE(Logic().IsTriggerCutGuide()) << "no link";
  Link(At(0, 0), At(0, 1));
  EXPECT_TRUE(Logic().IsTriggerCutGuide());
  Storage::instance().SetCutGuide();
  EXPECT_FALSE(Logic().IsTriggerCutGuide()) << "already shown";
}

TEST_F(RoundFlowTest, LoginStampsTheDayOnce) {
  engine::Clock::SetNowMs(1'700'000'000'000);
  EXPECT_EQ(Storage::instance().GetTodayLoginTime(), 0);
  Logic().Login();
  EXPECT_EQ(GameData::playData.todayLoginTime, Util::Today());
  EXPECT_EQ(Storage::instance().GetTodayLoginTime(), Util::Today());
  // 86400 seconds are one day, so Util::Today() changes and a stamp left from the first login
  // would no longer match.
  engine::Clock::AdvanceSeconds(86400);
  Logic().Login();
  EXPECT_EQ(Storage::instance().GetTodayLoginTime(), Util::Today()) << "a new day";
}

TEST_F(RoundFlowTest, GivingUpAndTearingDown) {
  Board({"2 3 4 - - -"});
  ShowViews();
  // The round is given up in the middle of a drag, so GameDestory also has to clear offsetPos and
  // pointBlock.
  Logic().BeginDragInit(View(0, 1));
  Logic().GameOver();
  EXPECT_EQ(Events().Count(UIEventType::GameOverAnima), 1);
  Logic().GameDestory();
  EXPECT_TRUE(Logic().blockObjDic.empty());
  EXPECT_TRUE(Logic().offsetPos.empty());
  EXPECT_EQ(Logic().pointBlock, nullptr);
  Frame();
  EXPECT_EQ(board_->childCount(), 0);
  EXPECT_EQ(Num(0, 1), 3) << "the records stay for the result";
}

}  // namespace
}  // namespace bm
