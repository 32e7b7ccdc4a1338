#include <array>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "core/BoardRules.h"
#include "engine/core/Log.h"

namespace bm {
namespace {

using engine::LogLevel;

// The rules read only the record, so each case is a board picture, its links
// and what settling holds; no view, timer or LogicMgr state takes part.
class BoardRulesTest : public test::BoardTest {
 protected:
  using Cells = std::vector<std::array<int, 4>>;  // r1, c1, r2, c2
  static void LinkCells(const Cells& links) {
    for (auto [r1, c1, r2, c2] : links) Link(At(r1, c1), At(r2, c2));
  }
  static int Id(int r, int c) { return At(r, c)->id; }
};

// The ordinary drops are SettleTest's; these are the ones settling leans on.
TEST_F(BoardRulesTest, TheDropOfOneBlock) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    Cells links;
    bool pending;  // the top block of column 0 waits for a merge
    int drop;
  };
  const Case cases[] = {
      {"onto an equal number over a gap", {"7 - - - - -", "- - - - - -", "7 - - - - -"}, {}, false, 2},
      {"resting on its own group", {"7 - - - - -", "4 - - - - -"}, {{1, 0, 0, 0}}, false, INT_MAX},
      {"waiting for a merge", {"7 - - - - -", "- - - - - -"}, {}, true, 0},
      {"on row 0", {"7 - - - - -"}, {}, false, 0},
  };
  for (const Case& k : cases) {
    SetUp();
    Board(k.board);
    LinkCells(k.links);
    const int top = static_cast<int>(k.board.size()) - 1;
    std::map<int, BlockRef> pending;
    if (k.pending) pending[Id(top, 0)] = At(top, 0);
    EXPECT_EQ(GetDownOffset(Round(), Id(top, 0), {.pending = &pending, .held = std::nullopt}), k.drop)
        << k.what;
    TearDown();
  }
}

TEST_F(BoardRulesTest, WhatAGroupWouldDo) {
  // Cells of the board before anything moves: a fall [r, c, target row]
  // (r negative: it falls into a merge) and a merge [r, c, target r, target c].
  enum Hold { kNone, kHeld, kBusy, kLandingPending };
  struct Case {
    const char* what;
    std::vector<std::string> board;
    Cells links;
    int r, c;
    Hold hold;
    std::vector<std::array<int, 3>> falls;
    std::vector<std::array<int, 4>> merges;
  };
  const Case cases[] = {
      {"a lone block over a gap",
       {"7 - - - - -", "- - - - - -", "3 - - - - -"},
       {},
       2,
       0,
       kNone,
       {{2, 0, 1}},
       {}},
      {"a lone block onto an equal number",
       {"7 - - - - -", "- - - - - -", "7 - - - - -"},
       {},
       2,
       0,
       kNone,
       {{-2, 0, 0}},
       {{2, 0, 0, 0}}},
      {"a resting block", {"7 - - - - -", "3 - - - - -"}, {}, 1, 0, kNone, {}, {}},
      {"row 0 is never asked", {"7 - - - - -"}, {}, 0, 0, kNone, {}, {}},
      {"a pair falls by its smaller drop",
       {"7 8 - - - -", "- - - - - -", "- 3 - - - -"},
       {{2, 0, 2, 1}},
       2,
       0,
       kNone,
       {{2, 0, 1}, {2, 1, 1}},
       {}},
      {"a column pair, bottom member first",
       {"4 - - - - -", "6 - - - - -", "- - - - - -"},
       {{2, 0, 1, 0}},
       2,
       0,
       kNone,
       {{1, 0, 0}, {2, 0, 1}},
       {}},
      {"one member into a merge, its partner onto the floor",
       {"5 8 - - - -", "- - - - - -", "5 - - - - -"},
       {{2, 0, 2, 1}},
       2,
       1,
       kNone,
       {{2, 1, 0}, {-2, 0, 0}},
       {{2, 0, 0, 0}}},
      {"a pair held up by one member resting",
       {"5 8 - - - -", "- 3 - - - -"},
       {{1, 0, 1, 1}},
       1,
       0,
       kNone,
       {},
       {}},
      {"the pressed group stays", {"7 - - - - -", "- - - - - -"}, {}, 1, 0, kHeld, {}, {}},
      {"a busy block stays", {"7 - - - - -", "- - - - - -"}, {}, 1, 0, kBusy, {}, {}},
      {"a landing spoken for by another merge waits",
       {"7 - - - - -", "- - - - - -", "7 - - - - -"},
       {},
       2,
       0,
       kLandingPending,
       {},
       {}},
  };
  for (const Case& k : cases) {
    SetUp();
    Board(k.board);
    LinkCells(k.links);
    const std::string before = Picture();
    const auto links = Round().bindData;
    std::vector<int> busy;
    std::map<int, BlockRef> pending;
    Settling settling{.busy = &busy, .pending = &pending, .held = std::nullopt};
    if (k.hold == kHeld) settling.held = Id(k.r, k.c);
    if (k.hold == kBusy) busy.push_back(Id(k.r, k.c));
    if (k.hold == kLandingPending) pending[Id(0, k.c)] = At(0, k.c);
    std::vector<std::array<int, 2>> falls, merges;
    for (auto [r, c, to] : k.falls) falls.push_back({r < 0 ? -Id(-r, c) : Id(r, c), to});
    for (auto [r, c, tr, tc] : k.merges) merges.push_back({Id(r, c), Id(tr, tc)});

    // Lists left from an earlier call are replaced.
    std::vector<std::array<int, 2>> fallList = {{99, 99}}, mergeList = {{99, 99}};
    CheckDownBlock(Round(), k.r * 10 + k.c, fallList, mergeList, settling);
    EXPECT_EQ(fallList, falls) << k.what;
    EXPECT_EQ(mergeList, merges) << k.what;
    EXPECT_EQ(Picture(), before) << k.what << ": the record is only read";
    EXPECT_EQ(Round().bindData, links) << k.what;
    TearDown();
  }
}

TEST_F(BoardRulesTest, WhetherAMergeIsLeft) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    Cells links;
    bool possible;
  };
  const Case cases[] = {
      {"an empty board", {}, {}, false},
      {"all numbers differ", {"1 2 3 4 5 6", "7 8 9 10 11 12"}, {}, false},
      {"two equal numbers apart", {"4 - - - - -", "1 2 3 - - 4"}, {}, true},
      {"two equal numbers linked", {"4 - - - - -", "4 2 - - - -"}, {{1, 0, 0, 0}}, false},
      {"three linked in one group", {"4 - - - - -", "4 4 - - - -"}, {{1, 0, 0, 0}, {0, 0, 0, 1}}, false},
      {"three, one outside the group", {"4 - - - - -", "4 2 4 - - -"}, {{1, 0, 0, 0}}, true},
      {"four always meet", {"4 4 - - - -", "4 4 - - - -"}, {{1, 0, 0, 0}, {0, 0, 0, 1}}, true},
      {"two stars", {"* 1 * - - -"}, {}, true},
  };
  for (const Case& k : cases) {
    SetUp();
    Board(k.board);
    LinkCells(k.links);
    EXPECT_EQ(AnyMergePossible(Round()), k.possible) << k.what;
    TearDown();
  }
}

// A full board of linked triples: every number stands three times in one group.
TEST_F(BoardRulesTest, AFullBoardOfLinkedTriplesHasNoMergeUntilALinkGoes) {
  std::vector<std::string> rows;
  for (int r = GameConfig::row - 1; r >= 0; --r) {
    const std::string a = std::to_string(2 * r + 1), b = std::to_string(2 * r + 2);
    rows.push_back(a + " " + a + " " + a + " " + b + " " + b + " " + b);
  }
  Board(rows);
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c : {0, 1, 3, 4}) Link(At(r, c), At(r, c + 1));
  EXPECT_FALSE(AnyMergePossible(Round()));
  // Cutting the middle of one triple splits it: its outer blocks may meet.
  Logic().BreakLink(Id(3, 1));
  EXPECT_TRUE(AnyMergePossible(Round()));
}

TEST_F(BoardRulesTest, SkillRowsOnBoardsOfOtherHeights) {
  struct Case {
    int r, lineNum, rows;
    std::vector<int> window;
  };
  const Case cases[] = {
      {1, 3, 3, {0, 1, 2}},    // the whole of a short board
      {5, 2, 8, {4, 5}},       // an even window starts half of it below
      {9, 3, 12, {8, 9, 10}},  // a taller board keeps its upper rows
      {0, -1, 8, {}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(GetSkillRows(k.r, k.lineNum, k.rows), k.window) << k.r << " x" << k.lineNum << " of " << k.rows;
  engine::LogCapture log;
  EXPECT_EQ(GetSkillRows(0, 5, 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "a window of 5 rows is cut to the board's 3"), 1);
}

}  // namespace
}  // namespace bm
