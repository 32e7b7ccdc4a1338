/*
 * Follows the board as it settles: blocks fall, merge and carry their links, and merges bring
 * points, combos, gold, gifts and stars. A typical case lays out records, adds views, calls
 * CheckOperate and runs frames until Settle reports rest. A fall changes the records at once while
 * its tween takes time, and OperateEnd marks the end of the move. Other cases call a single step
 * such as GetScore, MergeGold or DoFall on prepared state. Logic() keeps its counters from one
 * call to the next, so those cases set the ones they depend on or start over with SetUp.
 */
#include <climits>
#include <functional>
#include <nlohmann/json.hpp>

#include "BoardFixture.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "support/StoreFile.h"

namespace bm {
namespace {

using engine::LogLevel;
using engine::Vec3;

// These cases start with the tutorial not yet done; the ones that need merges counted for the
// player call SetGuided themselves.
class SettleTest : public test::BoardTest {
 protected:
  void SetUp() override {
    // Cases that start over call this again; the recorder must hear the new bus.
    recorder_.reset();
    BoardTest::SetUp();
    Events();
  }
  // The place of a resting view, relative to the board node. Settled views are compared with it
  // exactly, so a tween has to end on the cell and not merely near it.
  Vec3 Cell(int r, int c) const { return Logic().blockPos[r][c]; }
};

TEST_F(SettleTest, BlocksDropThroughGapsAndOntoEqualNumbers) {
  struct Case {
    const char* what;
    std::vector<std::string> before, after;
    int offset;  // GetDownOffset of the top block of column 0 before the settle
  };
  // The offset counts rows down to the landing cell, and the cell of an equal number is included.
  // The 5 in the first row's picture is the floor for a 3, which drops from row 3 to row 1, an
  // offset of 2; a 5 in its place goes into row 0, an offset of 3.
  const Case cases[] = {
      {"over a gap of two",
       {"5 - - - - -", "- - - - - -", "- - - - - -", "3 - - - - -"},
       {"5 - - - - -", "3 - - - - -"},
       2},
      {"over a gap of two onto an equal number",
       {"5 - - - - -", "- - - - - -", "- - - - - -", "5 - - - - -"},
       {"6 - - - - -"},
       3},
      {"standing on an equal number", {"9 - - - - -", "9 - - - - -"}, {"10 - - - - -"}, 1},
      {"over an empty column",
       {"7 - - - - -", "- - - - - -", "- - - - - -", "- - - - - -"},
       {"7 - - - - -"},
       3},
      {"resting on another number", {"7 - - - - -", "2 - - - - -"}, {"7 - - - - -", "2 - - - - -"}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Board(c.before);
    // Board lists its rows from the top down, so the first string is row size - 1, where the block
    // to measure stands.
    BlockRef top = At(static_cast<int>(c.before.size()) - 1, 0);
    ASSERT_NE(top, nullptr) << c.what;
    // Asked before ShowViews: the offset comes from the records alone.
    EXPECT_EQ(Logic().GetDownOffset(top->id), c.offset) << c.what;
    ShowViews();
    Logic().CheckOperate();
    ASSERT_TRUE(Settle()) << c.what;
    EXPECT_EQ(Picture(), Rows(c.after)) << c.what;
    EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1) << c.what;
    for (int r = 0; r < GameConfig::row; ++r)
      if (Block* v = View(r, 0)) {
        EXPECT_EQ(v->go->localPosition, Cell(r, 0)) << c.what << " row " << r;
      }
    EXPECT_TRUE(test::BoardIsSound()) << c.what;
    TearDown();
  }
}

TEST_F(SettleTest, AFallIsATweenThatEasesInAndHoldsTheBlockBusy) {
  Board({"6 - - - - -", "- - - - - -", "- - - - - -", "2 - - - - -"});
  ShowViews();
  BlockRef six = At(3, 0);
  Block* view = View(3, 0);
  const float from = Cell(3, 0).y, to = Cell(1, 0).y;
  Logic().CheckOperate();
  // The record lands at once; the view takes 0.2 s and the block is busy meanwhile.
  EXPECT_EQ(Num(1, 0), 6);
  EXPECT_EQ(Num(3, 0), 0);
  EXPECT_EQ(Logic().operatingId, std::vector<int>{six->id});
  EXPECT_FALSE(Logic().CheckCanProceed());
  Frame(0.05f);
  Frame(0.05f);
  // The share of the way covered, 0 at row 3 and 1 at row 1. Two frames make 0.1 s, half of the
  // 0.2 s fall; at a steady speed the share would be 0.5, so less than that shows the slow start.
  const float covered = (from - view->go->localPosition.y) / (from - to);
  EXPECT_GT(covered, 0.05f) << "the view moves";
  EXPECT_LT(covered, 0.5f) << "a fall starts slowly and speeds up";
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(view->go->localPosition, Cell(1, 0));
  EXPECT_TRUE(Logic().operatingId.empty());
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1);
  EXPECT_EQ(GameData::operateState, OperateState::Idle);
}

// DoFall has to check a plan against the board as it is now. Row 1 holds the 2 and row 4 lies
// above the block, so either plan is dropped with an error, and the 6 stays in place without being
// marked busy.
TEST_F(SettleTest, AFallPlannedOnAnOlderBoardIsDropped) {
  struct Case {
    const char* what;
    int row;  // the planned landing row of the 6 standing at (2, 0)
  };
  for (Case c : {Case{"onto another block", 1}, Case{"upwards", 4}}) {
    SetUp();
    Board({"6 - - - - -", "2 - - - - -", "1 - - - - -"});
    const int id = At(2, 0)->id;
    // The plan is written by hand, since a pass makes none for a block that already rests on
    // another number.
    Logic().waitToFall = {{id, c.row}};
    engine::LogCapture log;
    Logic().DoFall(nullptr);
    EXPECT_EQ(Num(2, 0), 6) << c.what;
    EXPECT_TRUE(Logic().waitToFall.empty()) << c.what;
    EXPECT_TRUE(Logic().operatingId.empty()) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot fall to row"), 1) << c.what;
    EXPECT_TRUE(test::BoardIsSound()) << c.what;
    TearDown();
  }
}

TEST_F(SettleTest, AViewDestroyedMidFallStillLands) {
  Board({"6 - - - - -", "- - - - - -", "2 - - - - -"});
  ShowViews();
  int id = At(2, 0)->id;
  Logic().CheckOperate();
  Frame(0.05f);
  // The view goes while its tween is half done. The id must still leave operatingId, or the move
  // could not end.
  Logic().GetBlockObj(id)->Destory();
  ASSERT_TRUE(Settle(2)) << "the block must not stay busy";
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1);
}

TEST_F(SettleTest, AShakeEndsWhereItBegan) {
  Board({"4 - - - - -"});
  ShowViews();
  Block* view = View(0, 0);
  view->Shake(0.5f);
  bool moved = false;
  // Six frames watch the first 0.3 s of the 0.5 s shake, and the 0.3 s after the loop run past its
  // end. One frame off the cell is enough, because a shake may pass through its starting point.
  for (int i = 0; i < 6; ++i) {
    Frame(0.05f);
    moved = moved || view->go->localPosition != Cell(0, 0);
  }
  EXPECT_TRUE(moved);
  Frames(0.3f);
  EXPECT_EQ(view->go->localPosition, Cell(0, 0));
}

TEST_F(SettleTest, APassWithoutARoundDoesNothing) {
  Storage::instance().SaveRoundData();
  // With no round the pass must return before it ends a move or writes to the store; the load
  // below then finds the round saved just before.
  GameData::roundData = nullptr;
  Logic().CheckOperate();
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 0);
  Storage::instance().LoadRoundData();
  EXPECT_TRUE(GameData::roundData) << "the saved round is kept";
}

// A block takes part in one merge at a time. Two of the 4s make a 5, and the third then finds a
// different number below it and comes to rest in row 1.
TEST_F(SettleTest, ThreeEqualNumbersInAColumnMakeOneMergeAndStack) {
  Board({"4 - - - - -", "4 - - - - -", "4 - - - - -"});
  ShowViews();
  Logic().CheckOperate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Picture(), Rows({"4 - - - - -", "5 - - - - -"}));
  EXPECT_EQ(Events().Values<int>(UIEventType::DoMerge, 0), std::vector<int>{5});
  // DoMerge carries the new number first and the place of the merge second.
  EXPECT_EQ(Events().Values<Vec3>(UIEventType::DoMerge, 1), std::vector<Vec3>{Cell(0, 0)});
  EXPECT_EQ(View(0, 0)->go->Find("num")->GetComponent<engine::Text>()->text, "5");
  EXPECT_EQ(View(1, 0)->go->localPosition, Cell(1, 0));
  EXPECT_EQ(Logic().blockObjDic.size(), 2u);
  EXPECT_TRUE(test::BoardIsSound());
}

TEST_F(SettleTest, LinkedPairsHangOrFallAsOne) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::array<int, 4> link;  // r1, c1, r2, c2
    std::vector<std::string> after;
    int breaks;  // BreakLink events
  };
  // In the first row the 3 rests on the 6, so the 4 stays up over an empty column. In the second
  // the 7 can drop from row 3 to row 1, and the 8 goes down the same two rows although the 7 is
  // right below it.
  const Case cases[] = {
      {"a side-by-side pair with one foot down hangs",
       {"- 3 4 - - -", "- 6 - - - -"},
       {1, 1, 1, 2},
       {"- 3 4 - - -", "- 6 - - - -"},
       0},
      {"a standing pair drops by its lower member's drop",
       {"- - 8 - - -", "- - 7 - - -", "- - - - - -", "- - - - - -", "- - 1 - - -"},
       {3, 2, 4, 2},
       {"- - 8 - - -", "- - 7 - - -", "- - 1 - - -"},
       0},
      {"a pair whose lower member meets its number breaks and the upper one follows",
       {"- - - - 4 -", "- - - - 3 -", "- - - - - -", "- - - - 3 -"},
       {2, 4, 3, 4},
       {"- - - - 5 -"},
       1},
  };
  for (const Case& c : cases) {
    SetUp();
    Board(c.before);
    Logic().SetBlockBind(c.link[0], c.link[1], c.link[2], c.link[3]);
    ShowViews();
    Logic().CheckOperate();
    ASSERT_TRUE(Settle()) << c.what;
    EXPECT_EQ(Picture(), Rows(c.after)) << c.what;
    // The third row is the one that breaks: the 3 drops from row 2 onto the 3 in row 0 and makes a
    // 4, its link goes, and the freed 4 follows to make the 5.
    EXPECT_EQ(Events().Count(UIEventType::BreakLink), c.breaks) << c.what;
    EXPECT_EQ(Round().bindData.size(), c.breaks ? 0u : 1u) << c.what;
    EXPECT_TRUE(test::BoardIsSound()) << c.what;
    TearDown();
  }
}

TEST_F(SettleTest, AGroupWaitsWholeWhileAMemberWouldLandOnABlockSpokenFor) {
  // The 6 at (2,0) falls into the 6 below; the linked 6 and 8 above would
  // drop three rows and the 6 onto that same block.
  Board({"6 8 - - - -", "6 - - - - -", "- - - - - -", "6 - - - - -"});
  Link(At(3, 0), At(3, 1));
  ShowViews();
  Logic().CheckOperate();
  // Read right after the first pass. The 8 has three free rows below it but may not leave its
  // partner behind.
  EXPECT_EQ(Num(3, 1), 8) << "the pair waits";
  ASSERT_TRUE(Settle());
  // Once the 7 lies in row 0, the linked 6 can drop from row 3 to row 1. The 8 comes along and
  // stays above the empty cell (0, 1).
  EXPECT_EQ(Picture(), Rows({"6 8 - - - -", "7 - - - - -"}));
  EXPECT_EQ(Round().bindData.size(), 1u) << "the pair stays whole and linked";
  EXPECT_EQ(View(1, 1)->go->localPosition, Cell(1, 1));
  EXPECT_TRUE(test::BoardIsSound());
}

TEST_F(SettleTest, AHeldGroupNeitherFallsNorMerges) {
  Board({"5 - - - - -", "- - - - - -", "5 - - - - -"});
  ShowViews();
  // The press alone, without any movement, keeps the block out of the pass.
  Logic().BeginDragInit(View(2, 0));
  Logic().CheckOperate();
  Frames(0.5f);
  EXPECT_EQ(Num(2, 0), 5);
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 0) << "no move ends while the finger is down";
  // Letting go starts the settle that was held back; the case does not call CheckOperate again.
  Logic().DropInit();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Picture(), Rows({"6 - - - - -"}));
}

TEST_F(SettleTest, AMoveEndsOnceHoweverManyPassesOverlap) {
  // The 3 is dragged out from under a stack, step by step; every step sets
  // blocks falling, and the finger lets go while they are still in the air.
  Board({"7 - - - - -", "5 - - - - -", "3 - - - - -"});
  ShowViews();
  Logic().BeginDragInit(View(0, 0));
  // Each call moves the block one column to the right, from (0, 0) to (0, 3) in the end. The first
  // step already takes the support from under the 5, so the later steps and the release meet falls
  // still under way.
  Logic().MoveOffset(1, 0, 1);
  Frame(0.05f);
  Logic().MoveOffset(1, 0, 1);
  Frame(0.05f);
  Logic().MoveOffset(1, 0, 1);
  Logic().DropInit();
  ASSERT_TRUE(Settle());
  // The extra second gives a pass left over from an earlier step time to end the move again, which
  // the count below would show.
  Frames(1.0f);
  EXPECT_EQ(Picture(), Rows({"7 - - - - -", "5 - - 3 - -"}));
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1);
}

TEST_F(SettleTest, MergesInARowInOneColumnMultiplyThePoints) {
  struct Call {
    int num, c, points;
  };
  // Points are the merged number, and from the third merge in a row in one column that number
  // times its place in the run: 7 * 3 = 21, 8 * 4 = 32, while the second merge still gives a plain
  // 6. Any change of column starts a new run.
  const std::vector<Call> calls = {
      {5, 3, 5},   // first merge of the move
      {6, 3, 6},   // second in column 3
      {7, 3, 21},  // third: x3
      {8, 3, 32},  // fourth: x4
      {2, 1, 2},   // another column starts again
      {9, 3, 9},   // and so does coming back
  };
  for (const Call& call : calls) Logic().GetScore(call.num, 0, call.c);
  std::vector<int> points;
  for (const Call& call : calls) points.push_back(call.points);
  EXPECT_EQ(Events().Values<int>(UIEventType::ScoreUp, 0), points);
  EXPECT_EQ(Events().Values<Vec3>(UIEventType::ScoreUp, 1).back(), Cell(0, 3));
}

TEST_F(SettleTest, AChainInOneColumnIsAComboReportedWhenTheMoveEnds) {
  Board({"2 - - - - -", "2 - - - - -", "3 - - - - -", "4 - - - - -"});
  ShowViews();
  Logic().CheckOperate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Picture(), Rows({"5 - - - - -"}));
  EXPECT_EQ(Events().Values<int>(UIEventType::DoMerge, 0), (std::vector<int>{3, 4, 5}));
  // The chain runs down column 0: two 2s make a 3, two 3s a 4, two 4s a 5. Points go by the
  // numbers merged, and the third merge counts three times: 2, 3 and 4 * 3 = 12.
  EXPECT_EQ(Events().Values<int>(UIEventType::ScoreUp, 0), (std::vector<int>{2, 3, 12}));
  EXPECT_EQ(Events().Values<int>(UIEventType::ComboEft, 0), std::vector<int>{3});
  EXPECT_EQ(Logic().comboNum, 3);

  // Settles that do not start with a drag go on counting and report it again.
  Put(2, 0, 5);
  ShowViews();
  // Earlier events are dropped so that only the second settle is read. Its merge of two 5s is the
  // fourth of the run: 5 * 4 = 20.
  Events().heard.clear();
  Logic().CheckOperate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Picture(), Rows({"6 - - - - -"}));
  EXPECT_EQ(Events().Values<int>(UIEventType::ScoreUp, 0), std::vector<int>{20});
  EXPECT_EQ(Events().Values<int>(UIEventType::ComboEft, 0), std::vector<int>{4});
}

TEST_F(SettleTest, ComboReportsNeedMoreThanTwo) {
  for (int combo : {0, 2, 3, 5}) {
    Events().heard.clear();
    Logic().comboNum = combo;
    // OperateEnd turns Operate into Idle, so the state has to be set again for each value.
    GameData::operateState = OperateState::Operate;
    Logic().OperateEnd();
    EXPECT_EQ(Events().Values<int>(UIEventType::ComboEft, 0),
              combo > 2 ? std::vector<int>{combo} : std::vector<int>{})
        << combo;
    EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1) << combo;
    EXPECT_EQ(GameData::operateState, OperateState::Idle) << combo;
  }
  // A line on its way keeps its state.
  GameData::operateState = OperateState::Produce;
  // Resetting Produce here would let CheckCanProceed allow another line while one is still rising.
  Logic().OperateEnd();
  EXPECT_EQ(GameData::operateState, OperateState::Produce);
}

TEST_F(SettleTest, GoldPaysOutForEveryGoldBlockOfTheMerge) {
  struct Case {
    bool self, target;
    int gold;
  };
  const Case cases[] = {{true, true, 2}, {false, true, 1}, {true, false, 1}, {false, false, 0}};
  for (const Case& c : cases) {
    SetUp();
    BlockRef self = Put(1, 0, 4), target = Put(2, 0, 4);
    self->isGold = c.self;
    target->isGold = c.target;
    // Three gold blocks are counted, so even a payout of two leaves one on the board. The -7 is a
    // marker that a new countdown would overwrite.
    Logic().curGoldCount = 3;
    Logic().nextGoldLine = -7;
    Logic().MergeGold(self, target, Vec3(1, 2, 0));
    EXPECT_FALSE(target->isGold) << c.gold;
    EXPECT_EQ(Round().roundGold, c.gold) << c.gold;
    EXPECT_EQ(Logic().curGoldCount, 3 - c.gold) << c.gold;
    EXPECT_EQ(Logic().nextGoldLine, -7) << "gold is left on the board; no new countdown";
    // A merge without gold raises no event at all, rather than one with an amount of 0.
    ASSERT_EQ(Events().gold.size(), c.gold ? 1u : 0u) << c.gold;
    if (c.gold) {
      EXPECT_EQ(Param::Get<int>(Events().gold[0], 0), c.gold);
      EXPECT_EQ(Param::Get<Vec3>(Events().gold[0], 1), Vec3(1, 2, 0));
    }
    TearDown();
  }
}

TEST_F(SettleTest, TheLastGoldBlockStartsANewCountdownByPhase) {
  struct Case {
    int phase, lo, hi;
  };
  for (Case c : {Case{5, 15, 30}, Case{10, 10, 20}, Case{15, 8, 20}, Case{40, 8, 20}}) {
    for (int seed = 0; seed < 30; ++seed) {
      engine::Random::Seed(static_cast<uint64_t>(seed));
      Round().phase = c.phase;
      BlockRef self = Put(1, 0, 4), target = Put(2, 0, 4);
      self->isGold = target->isGold = true;
      // Both blocks are gold, so a count of 2 comes down to 0, and that is what makes MergeGold
      // draw. The count is put back for each seed because the call before used it up.
      Logic().curGoldCount = 2;
      Logic().MergeGold(self, target, Vec3());
      EXPECT_EQ(Logic().curGoldCount, 0);
      EXPECT_GE(Logic().nextGoldLine, c.lo) << c.phase;
      EXPECT_LE(Logic().nextGoldLine, c.hi) << c.phase;
    }
  }
}

TEST_F(SettleTest, AGoldMergeOnTheBoardPaysAtTheTargetView) {
  // With the board node at the origin a cell's local and world position would be the same, and the
  // check on the payout's place could not tell them apart.
  board_->localPosition = Vec3(10, 20, 0);
  Board({"3 - - - - -", "3 - - - - -"});
  At(1, 0)->isGold = true;
  Logic().curGoldCount = 1;
  ShowViews();
  Logic().CheckOperate();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Events().gold.size(), 1u);
  EXPECT_EQ(Param::Get<Vec3>(Events().gold[0], 1), Cell(0, 0) + Vec3(10, 20, 0)) << "world position";
  EXPECT_EQ(Round().roundGold, 1);
  EXPECT_FALSE(At(0, 0)->isGold);
  // 15 is the lower bound for phase 5 in the table of the case above.
  EXPECT_GE(Logic().nextGoldLine, 15);
}

// The store must not hold both the coin and the gold block that paid it: a game killed at that
// point would load the round and be paid for the same block twice. The coin therefore waits for
// the save of the settled round, or for the round's removal.
TEST_F(SettleTest, ACoinIsSavedWithTheRoundThatNoLongerHoldsItsBlock) {
  struct Case {
    const char* what;
    std::function<void()> then;  // what follows the merge, before the move could end
    bool roundLeft;              // a round is left in the store
  };
  const Case cases[] = {
      {"the move ends", [] {}, true},
      {"the round is given up", [] { Logic().DestoryRoundData(); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    Board({"3 - - - - -", "3 - - - - -"});
    At(1, 0)->isGold = true;
    Logic().curGoldCount = 1;
    ShowViews();
    // A player past the tutorial, whose merges are counted and saved as they come.
    Storage::instance().SetGuided();
    Storage::instance().SavePlayerData();
    Storage::instance().SaveRoundData();
    const int start = GameData::playData.Gold();
    const std::string file = engine::KeyValueStore::Default().path();
    // Reads the file itself and not the values held in memory. The parse does not throw: a missing
    // or unreadable player record gives -1, and a missing round gives an empty string.
    auto saved = [&] {
      const test::StoreEntries entries = test::ReadEntries(file);
      auto player = entries.find("playerData");
      auto round = entries.find("roundData");
      const auto j = nlohmann::json::parse(player == entries.end() ? "" : player->second, nullptr, false);
      return std::make_pair(j.is_object() ? j.value("gold", -1) : -1,
                            round == entries.end() ? std::string() : round->second);
    };
    Logic().CheckOperate();
    // Stops on the frame that pays the coin, while the move is still running. The 40 frames only
    // bound the wait.
    for (int i = 0; i < 40 && GameData::playData.Gold() == start; ++i) Frame();
    ASSERT_EQ(GameData::playData.Gold(), start + 1);
    ASSERT_EQ(GameData::operateState, OperateState::Operate);
    // A merge saves the player record (its merge count) mid-move: without the coin.
    EXPECT_EQ(saved().first, start) << "the saved round still holds the gold block";
    EXPECT_NE(saved().second.find("\"isGold\":true"), std::string::npos);

    k.then();
    Frames(2.0f);
    const auto [gold, round] = saved();
    EXPECT_EQ(gold, start + 1) << "saved with the round, or once it is gone";
    EXPECT_EQ(!round.empty(), k.roundLeft) << round;
    // This holds in both cases for different reasons: the settled round has no gold block left,
    // and the round given up has no text to search.
    EXPECT_EQ(round.find("\"isGold\":true"), std::string::npos);
    TearDown();
  }
}

TEST_F(SettleTest, AGiftMergeClearsTheGiftPausesTheRoundAndShowsTheBag) {
  struct Case {
    GameState before, after;
  };
  // Only the running round is paused by the gift; a round that waits to start stays as it is, just
  // as with PauseGame.
  for (Case c :
       {Case{GameState::Running, GameState::Pause}, Case{GameState::WaitToStart, GameState::WaitToStart}}) {
    SetUp();
    Board({"8 - - - - -", "8 - - - - -"});
    // One gift among the two blocks is enough. It sits on the falling one, and the 9 that results
    // must not carry it on.
    At(1, 0)->isDraw = true;
    ShowViews();
    GameData::gameState = c.before;
    Logic().CheckOperate();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Num(0, 0), 9);
    EXPECT_FALSE(At(0, 0)->isDraw);
    EXPECT_EQ(GameData::gameState, c.after);
    EXPECT_EQ(Events().Values<Vec3>(UIEventType::ShowGiftBag, 0), std::vector<Vec3>{Cell(0, 0)});
    TearDown();
  }
  SetUp();
  BlockRef a = Put(1, 0, 4), b = Put(2, 0, 4);
  Logic().MergeGift(a, b, Vec3());
  EXPECT_EQ(Events().Count(UIEventType::ShowGiftBag), 0) << "no gift, no bag";
}

TEST_F(SettleTest, TwoStarsMakeACollectedStarAndNoPoints) {
  struct Case {
    bool starGuideSeen;
    int progress;
    bool pop;
  };
  // The pop-up needs both a starProgress of 5 before the merge and a star tutorial not yet seen.
  // The second and third rows each take one of these away.
  for (Case c : {Case{false, 5, true}, Case{false, 4, false}, Case{true, 5, false}}) {
    SetUp();
    if (c.starGuideSeen) Storage::instance().SetStarGuide();
    Round().starProgress = c.progress;
    Board({"* - - - - -", "* - - - - -", "2 - - - - -"});
    ShowViews();
    // Set to match the two stars on the board, so that their merge brings the count to 0 and a new
    // countdown from 1 to 3 is drawn.
    Logic().curStarCount = 2;
    Logic().CheckOperate();
    ASSERT_TRUE(Settle());
    // Two stars leave no block behind, unlike two equal numbers: cell (1, 0) ends up empty and the
    // 2 under it is untouched.
    EXPECT_EQ(Picture(), Rows({"2 - - - - -"}));
    EXPECT_EQ(Events().Values<Vec3>(UIEventType::GetStar, 0), std::vector<Vec3>{Cell(1, 0)});
    EXPECT_EQ(Events().Values<int>(UIEventType::DoMerge, 0), std::vector<int>{_block::kStarNum});
    EXPECT_EQ(Events().Count(UIEventType::ScoreUp), 0);
    EXPECT_EQ(Logic().blockObjDic.size(), 1u) << "both star views go";
    EXPECT_EQ(Logic().curStarCount, 0);
    EXPECT_GE(Logic().nextStarLine, 1);
    EXPECT_LE(Logic().nextStarLine, 3);
    EXPECT_EQ(Logic().isPopWindow, c.pop) << c.starGuideSeen << " " << c.progress;
    TearDown();
  }
}

TEST_F(SettleTest, TheScoreFirstReaching1500ArmsTheGift) {
  struct Case {
    int score, num;
    bool arms;
  };
  // The score has to go from below 1500 to at least 1500 in one step. 1490 + 10 and 1499 + 1 get
  // there, 1489 + 10 = 1499 falls one short, and a score that starts at 1500 or above does not arm
  // the gift again.
  const Case cases[] = {
      {1490, 10, true}, {1499, 1, true}, {1489, 10, false}, {1500, 10, false}, {1700, 3, false},
  };
  for (const Case& c : cases) {
    // An armed gift shows as giftLine 0, so the largest int is put back before each row.
    Round().giftLine = 2147483647;
    Round().score = c.score;
    // All rows score in column 0 and would otherwise form one run. The third would then bring 10 *
    // 3 = 30 points, and 1489 + 30 = 1519 would arm the gift.
    Logic().comboColunm = -1;
    Logic().GetScore(c.num, 0, 0);
    EXPECT_EQ(Round().giftLine, c.arms ? 0 : 2147483647) << c.score << "+" << c.num;
  }
}

TEST_F(SettleTest, PassingABestScoreCallsForItsPopUp) {
  struct Case {
    const char* what;
    int best, today, score, num;
    bool pop;
  };
  // A best counts as passed when one step leads from below it to above it, and either of the two
  // bests will do. 90 + 20 = 110 passes 100, 95 + 5 = 100 stops on it, and 100 + 5 starts on it
  // and not below.
  const Case cases[] = {
      {"below both", 1000, 1000, 10, 5, false},
      {"past today's best", 1000, 100, 90, 20, true},
      {"past the best", 100, 200, 95, 10, true},
      {"already the best of both", 100, 100, 100, 5, false},
      {"reaching a best only ties it", 1000, 100, 95, 5, false},
  };
  for (const Case& c : cases) {
    // Lowered by hand for each row, or a pop-up called for by one row would still show in the
    // next.
    Logic().isPopWindow = false;
    GameData::playData.bestScore = c.best;
    GameData::playData.todayBestScore = c.today;
    Round().score = c.score;
    Logic().comboColunm = -1;
    Logic().GetScore(c.num, 0, 0);
    EXPECT_EQ(Logic().isPopWindow, c.pop) << c.what;
  }
}

TEST_F(SettleTest, MergesCountForThePlayerOnceTheTutorialIsDone) {
  Logic().GetScore(3, 0, 0);
  EXPECT_EQ(GameData::playData.totalMergeCount, 0) << "the tutorial is still to be played";
  // The merge scored before this point is not made up for later: only the two calls that follow
  // are counted.
  Storage::instance().SetGuided();
  Logic().GetScore(3, 0, 0);
  Logic().GetScore(3, 0, 1);
  EXPECT_EQ(GameData::playData.totalMergeCount, 2);
}

TEST_F(SettleTest, TheTutorialStepsOnWithItsMerges) {
  GameData::isGuide = true;
  engine::LogCapture log;
  struct Case {
    GuideStep from, to;
  };
  // Without views: the records fall and merge on the same clock.
  const Case cases[] = {{GuideStep::GuideMerge2, GuideStep::GuideDragOff4},
                        {GuideStep::GuideMerge3, GuideStep::GuideMerge4},
                        {GuideStep::GuideDragOff4, GuideStep::GuideDragOff4},
                        {GuideStep::GuideMerge6, GuideStep::GuideTime}};
  for (const Case& c : cases) {
    // Each row gets a new round without a full SetUp, so the one log capture goes on counting over
    // all the rows.
    Logic().InitRoundData();
    Board({"3 - - - - -", "- - - - - -", "3 - - - - -"});
    GameData::guideStep = static_cast<int>(c.from);
    Logic().CheckOperate();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Picture(), Rows({"4 - - - - -"}));
    EXPECT_EQ(GameData::guideStep, static_cast<int>(c.to)) << static_cast<int>(c.from);
  }
  // The last scripted move opens the closing window a moment after the move ends.
  EXPECT_EQ(log.Count(LogLevel::Info, "GuideFinishWindow"), 0);
  // Only the last row reaches GuideTime, so one window is expected in all. It was not there when
  // the move settled and has opened by the end of these 0.4 s.
  Frames(0.4f);
  EXPECT_EQ(log.Count(LogLevel::Info, "GuideFinishWindow"), 1);
}

}  // namespace
}  // namespace bm
