/*
 * Drives the skills that remove blocks or links (row clearing, the star, the scissors) against a
 * real board and checks what is left once it settles. A typical test lays out a board, binds links
 * by cell, builds the views, triggers the skill, lets frames run, then compares the settled
 * picture, the recorded UI events and the round state. Boards are written as text with the top row
 * first, so the last string is row 0. Game state, round record and logic are shared and global,
 * which is why tests that loop over cases set up and tear down inside the loop.
 */
#include <algorithm>
#include <numeric>

#include "BoardFixture.h"
#include "data/Storage.h"
#include "engine/core/Log.h"

namespace bm {
namespace {

using engine::LogLevel;
using engine::Vec3;

// Adds to the board fixture a starting state in which skills may be cast, and helpers that turn
// board and events into comparable lists. Noted and Reported build the same kind of list, one from
// the board before a clearing and one from the events it raised.
class SkillTest : public test::BoardTest {
 protected:
  void SetUp() override {
    // Cases that start over call this again; the recorder must hear the new bus.
    recorder_.reset();
    BoardTest::SetUp();
    // The returned recorder is not used here; the call comes after the base set-up so that
    // listening starts on the bus that set-up has made.
    Events();
    // TakeSkillCast refuses a cast in the other states tried below, so tests start in this one and
    // override it where they need another.
    GameData::gameState = GameState::UsingProp;
  }

  // What the clearing of `rows` should report: each block's number and cell
  // centre, rows in list order and columns from 0, read off the live board.
  static std::vector<std::pair<int, Vec3>> Noted(const std::vector<int>& rows) {
    // Reads live blocks, so it has to run before the clearing; afterwards the cells are empty and
    // would be skipped.
    std::vector<std::pair<int, Vec3>> out;
    for (int r : rows)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (BlockRef b = At(r, c)) out.push_back({b->num, Logic().blockPos[r][c]});
    return out;
  }
  std::vector<std::pair<int, Vec3>> Reported() {
    std::vector<std::pair<int, Vec3>> out;
    // Arguments 0 and 1 come from the same DoMerge events in the same order, so index i of both
    // lists describes one block.
    const auto nums = Events().Values<int>(UIEventType::DoMerge, 0);
    const auto cells = Events().Values<Vec3>(UIEventType::DoMerge, 1);
    for (size_t i = 0; i < nums.size(); ++i) out.push_back({nums[i], cells[i]});
    return out;
  }
  // The rows that still hold any block.
  static std::vector<int> RowsWithBlocks() {
    std::vector<int> out;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (At(r, c)) {
          out.push_back(r);
          // One block is enough; without the break a row would be listed once per block it holds.
          break;
        }
    return out;
  }
  static void FillBoard() {
    // No block equals its neighbour beside, above or below. Taking out three rows at the bottom or
    // top shifts the remaining five as a whole, so no equal blocks meet and nothing merges during
    // settling.
    Board({"8 9 8 9 8 9", "9 8 9 8 9 8", "6 7 6 7 6 7", "7 6 7 6 7 6", "4 5 4 5 4 5", "5 4 5 4 5 4",
           "2 3 2 3 2 3", "3 2 3 2 3 2"});
  }
};

TEST_F(SkillTest, RowClearingEmptiesTheRowsAndTheBoardAboveSettles) {
  // A board before and after one clearing; linksLeft is the number of entries expected in bindData
  // at the end.
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::array<int, 4>> links;  // r1, c1, r2, c2
    std::vector<int> rows;
    std::vector<std::string> after;
    size_t linksLeft;
  };
  // In the second case rows 1 and 2 go: the 5 from row 3 lands on the 5 in row 0 and they become
  // one 6, while the 3 lands on a 2 and stays as it is. The last case clears the three rows under
  // a linked 5 and 6, which drop from row 3 to row 0 still bound.
  const Case cases[] = {
      {"the three bottom rows under three more: the rest falls three rows",
       {"7 - 9 - - -", "8 - 2 - - -", "3 5 4 - - -", "1 2 3 4 5 6", "6 5 4 3 2 1", "2 3 1 6 4 5"},
       {},
       {0, 1, 2},
       {"7 - 9 - - -", "8 - 2 - - -", "3 5 4 - - -"},
       0},
      {"middle rows: a block falls onto an equal number and merges",
       {"5 3 - - - -", "8 9 - - - -", "7 6 - - - -", "5 2 - - - -"},
       {},
       {1, 2},
       {"- 3 - - - -", "6 2 - - - -"},
       0},
      {"one block of a linked pair goes: the partner loses the link and falls",
       {"6 - - - - -", "4 2 - - - -"},
       {{0, 0, 1, 0}},
       {0},
       {"6 - - - - -"},
       0},
      {"a pair above the cleared rows keeps its link and falls as one",
       {"5 6 - - - -", "1 2 - - - -", "3 4 - - - -", "2 1 - - - -"},
       {{3, 0, 3, 1}},
       {0, 1, 2},
       {"5 6 - - - -"},
       1},
  };
  for (const Case& c : cases) {
    // The framework has already run SetUp once before the body, and runs TearDown once more after
    // it, so both have to stand being called twice in a row.
    SetUp();
    Board(c.before);
    // Links are named by cell, so the blocks must be on the board first.
    for (auto [r1, c1, r2, c2] : c.links) Logic().SetBlockBind(r1, c1, r2, c2);
    ShowViews();
    // Taken before DoBoomSkill, while the blocks to be cleared are still there.
    const auto noted = Noted(c.rows);
    Logic().DoBoomSkill(c.rows);
    // Just past the one-second shake: the rows are gone but the blocks above have not begun to
    // fall. The event and score checks belong here, because a later merge, as in the second case,
    // is not part of the clearing.
    Frames(1.05f);
    EXPECT_EQ(Reported(), noted) << c.what << ": one DoMerge per cleared block, in row order";
    EXPECT_EQ(Events().Count(UIEventType::HideBoomSkillMask), 1) << c.what;
    for (int r : c.rows)
      for (int col = 0; col < GameConfig::colunm; ++col) EXPECT_EQ(At(r, col), nullptr) << c.what << " " << r;
    EXPECT_EQ(Events().Count(UIEventType::ScoreUp), 0) << c.what << ": cleared blocks score nothing";
    // An assertion that fails leaves the test at once, since the checks below mean nothing on a
    // board still moving.
    ASSERT_TRUE(Settle()) << c.what;
    EXPECT_EQ(Picture(), Rows(c.after)) << c.what;
    // A link goes when one of its blocks is cleared, but survives a fall of the whole pair.
    EXPECT_EQ(Round().bindData.size(), c.linksLeft) << c.what;
    EXPECT_EQ(GameData::gameState, GameState::Running) << c.what;
    EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1) << c.what;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int col = 0; col < GameConfig::colunm; ++col)
        if (BlockRef b = At(r, col)) {
          Block* v = Logic().GetBlockObj(b->id);
          ASSERT_NE(v, nullptr) << c.what;
          EXPECT_EQ(v->go->localPosition, Logic().blockPos[r][col]) << c.what << " " << r << "|" << col;
        }
    size_t records = 0;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int col = 0; col < GameConfig::colunm; ++col) records += At(r, col) != nullptr;
    // Every record was just found to have a view, so equal counts mean that no view is left
    // without a record.
    EXPECT_EQ(Logic().blockObjDic.size(), records) << c.what << ": every cleared view is gone";
    EXPECT_TRUE(test::BoardIsSound()) << c.what;
    TearDown();
  }
}

// Shaking, clearing and settling each wait their second; no drag starts meanwhile.
TEST_F(SkillTest, AClearingShakesForASecondThenWaitsASecondBeforeTheBoardSettles) {
  Board({"5 - - - - -", "3 - - - - -", "1 4 - - - -"});
  ShowViews();
  // The block is followed by id, because its cell changes once it falls.
  const int five = At(2, 0)->id;
  Logic().DoBoomSkill({0});
  EXPECT_TRUE(Logic().IsClearingRows());
  Frames(0.5f);
  EXPECT_NE(Logic().GetBlockObj(At(0, 0)->id)->go->localPosition, Logic().blockPos[0][0])
      << "the view shakes";
  // 0.9 seconds in all, still inside the first second.
  Frames(0.4f);
  EXPECT_EQ(Num(0, 0), 1) << "still shaking";
  EXPECT_FALSE(Logic().CheckCanProceed()) << "no line and no drag while a clearing runs";
  // 1.1 seconds in all: the shake is over and the row is cleared, while the second wait has only
  // started.
  Frames(0.2f);
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_EQ(At(0, 1), nullptr);
  EXPECT_EQ(GameData::GetBlock(five)->r, 2) << "nothing falls before the second second is over";
  EXPECT_EQ(GameData::gameState, GameState::UsingProp);
  // 1.8 seconds in all, shortly before the second wait ends; the clearing must still count as
  // running here.
  Frames(0.7f);
  EXPECT_EQ(GameData::GetBlock(five)->r, 2);
  EXPECT_TRUE(Logic().IsClearingRows());
  ASSERT_TRUE(Settle(2));
  EXPECT_FALSE(Logic().IsClearingRows());
  EXPECT_EQ(Picture(), Rows({"5 - - - - -", "3 - - - - -"}));
}

TEST_F(SkillTest, ClearingAStarOrAGoldBlockLeavesTheLineCountersAlone) {
  Board({"4 - - - - -", "* 2 - - - -"});
  At(0, 1)->isGold = true;
  // Starting at 1 rather than 0 lets the checks catch a reset as well as an increase.
  Logic().curStarCount = 1;
  Logic().curGoldCount = 1;
  ShowViews();
  Logic().DoBoomSkill({0});
  ASSERT_TRUE(Settle(5));
  EXPECT_EQ(Picture(), Rows({"4 - - - - -"}));
  EXPECT_EQ(Logic().curStarCount, 1);
  EXPECT_EQ(Logic().curGoldCount, 1);
  EXPECT_TRUE(Events().gold.empty()) << "a cleared gold block pays nothing";
  EXPECT_EQ(Round().roundGold, 0);
}

TEST_F(SkillTest, TheRowWindowIsShiftedOntoTheBoardWithoutLosingARow) {
  struct Case {
    int row, lineNum;
    int first;  // the window's first row; it always holds lineNum rows
  };
  const int top = GameConfig::row - 1;
  // The window is centred on the row and then pushed inside the board. Row 4 with five lines
  // starts at 4 - 2 = 2; row 0 with three would start at -1 and is moved to 0; the top row with
  // three would reach one row too far and starts at top - 2.
  const Case cases[] = {
      {0, 3, 0}, {1, 3, 0}, {3, 3, 2}, {top, 3, top - 2}, {top - 1, 3, top - 2},
      {2, 5, 0}, {0, 5, 0}, {4, 5, 2}, {top, 5, top - 4}, {top - 1, 5, top - 4},
  };
  for (const Case& c : cases) {
    std::vector<int> expected(static_cast<size_t>(c.lineNum));
    std::iota(expected.begin(), expected.end(), c.first);
    EXPECT_EQ(Logic().GetSkillRows(c.row, c.lineNum), expected) << c.row << " x" << c.lineNum;
  }
  std::vector<int> whole(static_cast<size_t>(GameConfig::row));
  std::iota(whole.begin(), whole.end(), 0);
  // A request larger than the board gives each row once, wherever the centre lies.
  EXPECT_EQ(Logic().GetSkillRows(3, GameConfig::row + 2), whole) << "never more rows than the board has";
  EXPECT_TRUE(Logic().GetSkillRows(3, 0).empty());
}

// The bomb on a full board: its window of three rows at the bottom and top rims.
TEST_F(SkillTest, ABombAtTheRimClearsThreeRowsInsideTheBoard) {
  const int top = GameConfig::row - 1;
  struct Case {
    int row;
    int firstCleared;
  };
  for (Case c : {Case{0, 0}, Case{top, top - 2}}) {
    SetUp();
    FillBoard();
    ShowViews();
    // In the first case rows 0 to 2 go and the five above fall; in the second the top three go and
    // nothing has to move. Both end with the same rows filled.
    const std::vector<int> rows = Logic().GetSkillRows(At(c.row, 2)->r, 3);
    const auto noted = Noted(rows);
    Logic().DoBoomSkill(rows);
    ASSERT_TRUE(Settle(5)) << c.row;
    EXPECT_EQ(Reported(), noted) << c.row;
    EXPECT_EQ(noted.size(), 3u * GameConfig::colunm) << c.row;
    std::vector<int> left(static_cast<size_t>(GameConfig::row - 3));
    std::iota(left.begin(), left.end(), 0);
    EXPECT_EQ(RowsWithBlocks(), left) << c.row << ": the rest settles onto the bottom";
    TearDown();
  }
}

// The rows a relive clears leave nothing hanging: the blocks above come down while the
// round waits for the next drag, and the settled board is what is saved.
TEST_F(SkillTest, AReliveClearingSettlesWhileTheRoundWaitsAndIsSaved) {
  Board({"6 - - - - -", "2 - - - - -", "3 4 - - - -", "1 5 - - - -"});
  ShowViews();
  // This state makes the round end in WaitToStart; the clearings that start in UsingProp end in
  // Running.
  GameData::gameState = GameState::Relive;
  // Row 1 with three lines gives rows 0 to 2, which leaves only the 6 in row 3 to fall.
  Logic().DoBoomSkill(Logic().GetSkillRows(1, 3));
  // Runs past both one-second waits, so the rows are gone and the fall is due before Settle is
  // asked.
  Frames(2.2f);
  ASSERT_TRUE(Settle(5));
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart) << "the round waits for the drag";
  EXPECT_EQ(Events().Count(UIEventType::ReliveFinish), 1);
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1) << "the board settled";
  EXPECT_EQ(Num(3, 0), 0) << "nothing hangs over the cleared rows";
  EXPECT_EQ(Num(0, 0), 6);
  EXPECT_EQ(GameData::operateState, OperateState::Idle) << "the next drag may start";
  const std::string board = Picture();
  EXPECT_EQ(board, Rows({"6 - - - - -"}));
  // Dropping the record in memory ensures that the comparison below reads what was stored and not
  // the round just played.
  GameData::roundData = nullptr;
  Storage::instance().LoadRoundData();
  ASSERT_TRUE(GameData::roundData);
  EXPECT_EQ(Picture(), board) << "a round resumed later keeps what the relive cleared";
}

TEST_F(SkillTest, ACastIsTakenOnceAndOnlyWhileAimed) {
  struct Case {
    const char* what;
    GameState state;
    SkillType aimed;
    int stars;
    SkillType cast;  // what the first touch casts; a second touch casts nothing
  };
  // The bomb is cast with no stars, so it costs no charge; a star needs at least one. The scissors
  // are refused here although they are aimed, since they are not cast by touching a block.
  const Case cases[] = {
      {"a bomb aimed", GameState::UsingProp, SkillType::Boom, 0, SkillType::Boom},
      {"a star aimed with charges", GameState::UsingProp, SkillType::Star, 2, SkillType::Star},
      {"a star aimed with its last charge", GameState::UsingProp, SkillType::Star, 1, SkillType::Star},
      {"a star aimed with no charge left", GameState::UsingProp, SkillType::Star, 0, SkillType::Null},
      {"a bomb in a running round", GameState::Running, SkillType::Boom, 0, SkillType::Null},
      {"a star in a lost round", GameState::GameOver, SkillType::Star, 3, SkillType::Null},
      {"a star in a round waiting to start", GameState::WaitToStart, SkillType::Star, 3, SkillType::Null},
      {"nothing aimed", GameState::UsingProp, SkillType::Null, 3, SkillType::Null},
      {"the scissors, which need no block", GameState::UsingProp, SkillType::Cut, 3, SkillType::Null},
  };
  for (const Case& c : cases) {
    SetUp();
    GameData::gameState = c.state;
    Logic().SetSkillType(c.aimed);
    Round().starCount = c.stars;
    // Opened after the aiming, so that only the two TakeSkillCast calls below are counted.
    engine::LogCapture log;
    EXPECT_EQ(Logic().TakeSkillCast(), c.cast) << c.what;
    EXPECT_EQ(Logic().TakeSkillCast(), SkillType::Null) << c.what << ": a second touch";
    const bool cast = c.cast != SkillType::Null;
    // A successful cast drops the aim, which is why the second touch finds nothing; a refused one
    // leaves the aim as it was.
    EXPECT_EQ(Round().usingSkill, cast ? SkillType::Null : c.aimed) << c.what;
    EXPECT_EQ(Round().starCount, c.stars - (c.cast == SkillType::Star ? 1 : 0)) << c.what;
    // A successful first touch leaves one warning, from the second; a refused first touch makes it
    // two.
    EXPECT_EQ(log.Count(LogLevel::Warning, "[LogicMgr] "), cast ? 1 : 2)
        << c.what << ": each refusal says why";
    // Taking the cast does not move the round on; that happens when the board has settled.
    EXPECT_EQ(GameData::gameState, c.state) << c.what;
    TearDown();
  }
}

TEST_F(SkillTest, TheStarSpentIsSavedWithTheRound) {
  Round().starCount = 2;
  Logic().SetSkillType(SkillType::Star);
  // The test asks for no save itself, so the lower count has to be stored by the calls made here.
  ASSERT_EQ(Logic().TakeSkillCast(), SkillType::Star);
  GameData::roundData = nullptr;
  Storage::instance().LoadRoundData();
  ASSERT_TRUE(GameData::roundData);
  EXPECT_EQ(Round().starCount, 1);
  EXPECT_EQ(Round().usingSkill, SkillType::Null) << "a resumed round aims nothing";
}

TEST_F(SkillTest, ASecondClearingWhileOneRunsIsRefused) {
  Board({"5 - - - - -", "3 - - - - -", "1 - - - - -"});
  ShowViews();
  Logic().DoBoomSkill({0});
  // Half a second in, the first clearing is still shaking its row.
  Frames(0.5f);
  engine::LogCapture log;
  Logic().DoBoomSkill({1, 2});
  EXPECT_EQ(log.Count(LogLevel::Warning, "second clearing is refused"), 1);
  ASSERT_TRUE(Settle(5));
  // Longer than a whole clearing with its two waits, so a second one that was only put off would
  // show in the checks below.
  Frames(2.5f);
  EXPECT_EQ(Picture(), Rows({"5 - - - - -", "3 - - - - -"}));
  EXPECT_EQ(Events().Count(UIEventType::HideBoomSkillMask), 1);
  EXPECT_EQ(Events().Count(UIEventType::OperateEnd), 1);
}

TEST_F(SkillTest, RowsOffTheBoardAreSkippedWithALogLine) {
  Board({"3 - - - - -", "1 - - - - -"});
  ShowViews();
  engine::LogCapture log;
  // Two of the three rows lie just outside, one below and one above, and give a log line each; row
  // 0 is still cleared.
  Logic().DoBoomSkill({-1, 0, GameConfig::row});
  EXPECT_EQ(log.Count(LogLevel::Warning, "is off the board"), 2);
  ASSERT_TRUE(Settle(5));
  EXPECT_EQ(Picture(), Rows({"3 - - - - -"}));
}

// The beams are the game screen's; here the blocks of the centre's row and
// column are handed to DestoryBlockByStar as the beams would hand them.
TEST_F(SkillTest, BlocksHitByTheStarScoreOnceAndTheBoardSettles) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::array<int, 4>> links;  // r1, c1, r2, c2
    int r, c;                               // the centre
    std::vector<std::string> after;
  };
  // In the second case the centre is the 8: the star takes 3, 1, 8 and 2 from its row, then the 9
  // above and the 4 below, 27 points in all. In the last case the 3 is hit, so the 8 linked to it
  // is freed and drops one row onto the 6.
  const Case cases[] = {
      {"a lone block: only itself", {"7 - - - - -"}, {}, 0, 0, {}},
      {"a cross on a full bottom row",
       {"- - 9 - - -", "3 1 8 2 - -", "5 6 4 7 1 2"},
       {},
       1,
       2,
       {"5 6 - 7 1 2"}},
      {"the top of a column: the row and the blocks below",
       {"6 - - - - -", "4 2 - - - -", "3 5 - - - -"},
       {},
       2,
       0,
       {"- 2 - - - -", "- 5 - - - -"}},
      {"a linked neighbour outside the cross loses its link and falls",
       {"- 8 - - - -", "9 3 - - - -", "4 6 - - - -"},
       {{2, 1, 1, 1}},
       1,
       0,
       {"- 8 - - - -", "- 6 - - - -"}},
  };
  for (const Case& c : cases) {
    SetUp();
    Board(c.before);
    for (auto [r1, c1, r2, c2] : c.links) Logic().SetBlockBind(r1, c1, r2, c2);
    ShowViews();
    std::vector<int> hit;
    int expected = 0;
    for (int i = 0; i < GameConfig::colunm; ++i)
      if (BlockRef b = At(c.r, i)) {
        hit.push_back(b->id);
        expected += b->num;
      }
    for (int i = 0; i < GameConfig::row; ++i)
      if (BlockRef b = At(i, c.c); b && i != c.r) {
        hit.push_back(b->id);
        expected += b->num;
      }
    ASSERT_EQ(Logic().TakeSkillCast(), SkillType::Null) << "nothing aimed yet";
    Round().starCount = 1;
    Logic().SetSkillType(SkillType::Star);
    ASSERT_EQ(Logic().TakeSkillCast(), SkillType::Star) << c.what;
    int points = 0;
    for (int id : hit) points += Logic().DestoryBlockByStar(id);
    // A repeated id must give 0 points, because beams may report the same block again.
    for (int id : hit) EXPECT_EQ(Logic().DestoryBlockByStar(id), 0) << c.what << ": a block is hit once";
    EXPECT_EQ(points, expected) << c.what;
    for (int id : hit) EXPECT_EQ(Logic().GetBlockObj(id), nullptr) << c.what;
    // Comes once, after the last hit, so the board settles with all the holes already made.
    Logic().CheckUpdatedPointAfterSkill();
    ASSERT_TRUE(Settle()) << c.what;
    EXPECT_EQ(Picture(), Rows(c.after)) << c.what;
    EXPECT_EQ(GameData::gameState, GameState::Running) << c.what;
    EXPECT_TRUE(test::BoardIsSound()) << c.what;
    TearDown();
  }
}

TEST_F(SkillTest, TheScissorsCutEveryLinkAndTheHangingBlocksFall) {
  // The 7 hangs over an empty cell, held by its link to the 5 that stands on the 3, and the 6
  // rests on the 7. With the links cut, the 7 drops to row 0 and the 6 follows to row 1.
  Board({"- 6 - - - -", "5 7 2 9 - -", "3 - 4 1 8 -"});
  Logic().SetBlockBind(1, 0, 1, 1);
  Logic().SetBlockBind(1, 1, 2, 1);
  Logic().SetBlockBind(0, 3, 0, 4);
  ShowViews();
  Logic().SetSkillType(SkillType::Cut);
  // The scissors cut the links the screen shows, each linked block once.
  std::vector<int> ids;
  // The ids are copied out first because cutting removes entries from bindData, which must not
  // change while it is being walked.
  for (const auto& pair : Round().bindData) ids.insert(ids.end(), pair.begin(), pair.end());
  // unique only drops equal neighbours, hence the sort. The 7 is in two links and would otherwise
  // appear twice.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (int id : ids) Logic().BreakLink(id);
  // Five blocks are cut but only three links exist: an event is raised per link, not per block.
  EXPECT_EQ(Events().Count(UIEventType::BreakLink), 3);
  Logic().CheckUpdatedPointAfterSkill();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Round().bindData.empty());
  EXPECT_EQ(Picture(), Rows({"5 6 2 9 - -", "3 7 4 1 8 -"}));
  // The scissors never pass through TakeSkillCast, so their aim has to be cleared by the time the
  // board has settled.
  EXPECT_EQ(Round().usingSkill, SkillType::Null);
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_TRUE(test::BoardIsSound());
}

TEST_F(SkillTest, AimingNeedsARound) {
  GameData::roundData = nullptr;
  engine::LogCapture log;
  Logic().SetSkillType(SkillType::Boom);
  EXPECT_EQ(Logic().TakeSkillCast(), SkillType::Null);
  Logic().DoBoomSkill({0});
  EXPECT_FALSE(Logic().IsClearingRows());
  // One error each for aiming, casting and clearing; the calls return without touching the absent
  // record.
  EXPECT_EQ(log.Count(LogLevel::Error, "without a round record"), 3);
}

}  // namespace
}  // namespace bm
