// The block view under the finger: motion to cells, the pull limit towards
// blocked sides, and linked groups kept on the board, all through SDL mouse
// events on the offscreen game screen (one window pixel = one design unit).
#include "GameScreenFixture.h"

namespace bm {
namespace {

class BlockDragTest : public test::GameScreenTest {
 protected:
  // Row and column of the block record with this id.
  static std::pair<int, int> CellOf(int id) {
    BlockRef b = GameData::GetBlock(id);
    return b ? std::pair{b->r, b->c} : std::pair{-1, -1};
  }
  engine::Vec3 ViewPos(int id) { return Logic().GetBlockObj(id)->go->localPosition; }
  static constexpr float kPull = 0.2f * 109;
};

TEST_F(BlockDragTest, FingerMotionMovesTheBlockCellByCellAndKeepsItUnderTheFinger) {
  struct Case {
    float dx, dy;
    int row, column;  // where the held block's record is
  };
  // The block starts in (0, 2) at x -52.5; column 3's band starts 54 units
  // right of that, row 1's 54 units up (bands are 109 wide).
  const Case cases[] = {
      {109, 0, 0, 3}, {-218, 0, 0, 0}, {54, 0, 0, 2}, {55, 0, 0, 3},
      {0, 109, 1, 2}, {0, 53, 0, 2},   {0, 55, 1, 2}, {218, 327, 3, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "motion " << k.dx << "," << k.dy);
    // The two 7s keep a merge possible, so the end of the move forces no line.
    Board({"- - 4 - 7 7"});
    Open();
    const int id = At(0, 2)->id;
    const engine::Vec3 start = ViewPos(id);
    Press(0, 2);
    Move(k.dx, k.dy, 8);
    EXPECT_EQ(CellOf(id), std::pair(k.row, k.column));
    EXPECT_EQ(ViewPos(id), start + engine::Vec3(k.dx, k.dy, 0)) << "the view follows the finger";
    EXPECT_EQ(View(k.row, k.column)->fingerPoint, start + engine::Vec3(k.dx, k.dy, 0));
    Release();
    EXPECT_EQ(ViewPos(id), Cell(k.row, k.column)) << "released, the view snaps to its cell";
    Frames(1.0f);
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
}

TEST_F(BlockDragTest, BlockedSidesAllowAPullOfAFifthOfACell) {
  // The held 4 in (1, 2): a 6 to its right, a 2 above, a 7 below, room on the left.
  Board({"- - 2 - - -", "9 - 4 6 - -", "1 3 7 5 - 9"});
  Open();
  const int id = At(1, 2)->id;
  const engine::Vec3 p = Cell(1, 2);
  Press(1, 2);
  Move(80, 0);
  EXPECT_FLOAT_EQ(ViewPos(id).x, p.x + kPull) << "pulled towards the 6";
  Move(120, 0);
  EXPECT_FLOAT_EQ(ViewPos(id).x, p.x + kPull) << "and no further, however far the finger goes";
  EXPECT_EQ(CellOf(id), std::pair(1, 2));
  Move(-200, 0);
  EXPECT_FLOAT_EQ(ViewPos(id).x, p.x) << "back under the finger";
  Move(0, 70);
  EXPECT_FLOAT_EQ(ViewPos(id).y, p.y + kPull) << "the 2 above";
  Move(0, -140);
  EXPECT_FLOAT_EQ(ViewPos(id).y, p.y - kPull) << "the 7 below";
  EXPECT_EQ(CellOf(id), std::pair(1, 2));
  Release();
  Frames(0.5f);
  EXPECT_EQ(ViewPos(id), p);
}

TEST_F(BlockDragTest, TheBottomRowAndTheBoardEdgePullToTheBorders) {
  Board({"3 - - - 9 9", "5 8 - - 1 3"});
  Open();
  // Row 0 cannot move down, and may still be pulled to the board's lower border.
  const int bottom = At(0, 1)->id;
  Press(0, 1);
  Move(0, -100);
  EXPECT_FLOAT_EQ(ViewPos(bottom).y, GameConfig::Broder_down);
  Release();
  Frames(0.5f);
  // The right column cannot move right: the border, not a fifth of a cell.
  const int edge = At(0, 5)->id;
  Press(0, 5);
  Move(100, 0);
  EXPECT_FLOAT_EQ(ViewPos(edge).x, GameConfig::Broder_right);
  EXPECT_EQ(CellOf(edge), std::pair(0, 5));
  Release();
}

TEST_F(BlockDragTest, ALinkedGroupStaysOnTheBoard) {
  // A vertical pair whose upper member is in the top row, and a level pair at the right edge.
  Board({"- 6 - - - -", "- 4 - - - -", "- 9 - - - -", "- 3 - - - -", "- 5 - - - -", "- 8 - - - -",
         "- 2 - - - -", "11 7 - - 10 11"});
  Link(6, 1, 7, 1);
  Link(0, 4, 0, 5);
  Open();

  const int held = At(6, 1)->id;
  const int top = At(7, 1)->id;
  Press(6, 1);
  Move(0, 150);
  EXPECT_EQ(CellOf(held), std::pair(6, 1)) << "the group's extent clamps the row";
  EXPECT_EQ(CellOf(top), std::pair(7, 1));
  EXPECT_FLOAT_EQ(ViewPos(held).y, Cell(6, 1).y + kPull) << "the partner cannot go up: a fifth of a cell";
  EXPECT_FLOAT_EQ(ViewPos(top).y, Cell(7, 1).y + kPull) << "the partner follows at its offset";
  Release();
  Frames(0.5f);

  const int left = At(0, 4)->id;
  const int right = At(0, 5)->id;
  Press(0, 4);
  Move(150, 0);
  EXPECT_EQ(CellOf(left), std::pair(0, 4));
  EXPECT_FLOAT_EQ(ViewPos(left).x, Cell(0, 4).x + kPull);
  EXPECT_FLOAT_EQ(ViewPos(right).x, Cell(0, 5).x + kPull);
  // Dragged left the pair goes as one, and stops with its left member in column 2
  // (column 1 is stacked).
  Move(-150 - 3 * 109, 0, 12);
  EXPECT_EQ(CellOf(left), std::pair(0, 2));
  EXPECT_EQ(CellOf(right), std::pair(0, 3));
  Release();
  Frames(0.5f);
  EXPECT_EQ(ViewPos(left), Cell(0, 2));
  EXPECT_EQ(ViewPos(right), Cell(0, 3));
  EXPECT_EQ(Screen().linkGoDic.size(), 2u);
  const std::string key = std::to_string(left) + "_" + std::to_string(right);
  ASSERT_TRUE(Screen().linkGoDic.count(key));
  EXPECT_EQ(Screen().linkGoDic[key]->linkGo->localPosition, (Cell(0, 2) + Cell(0, 3)) / 2)
      << "the link stays between its blocks";
}

TEST_F(BlockDragTest, TheLinkFollowsItsBlocksWhileTheyAreDragged) {
  Board({"- - - - - 9", "3 4 - - 9 8"});
  Link(0, 0, 0, 1);
  Open();
  const std::string key = std::to_string(At(0, 0)->id) + "_" + std::to_string(At(0, 1)->id);
  ASSERT_TRUE(Screen().linkGoDic.count(key));
  bm::Link* link = Screen().linkGoDic[key].get();
  EXPECT_FLOAT_EQ(link->linkGo->localRotation, 0) << "a pair in a row lies level";
  Press(0, 1);
  Move(0, 160);
  Frame();
  const engine::Vec3 a = View(1, 0)->go->localPosition;
  const engine::Vec3 b = View(1, 1)->go->localPosition;
  EXPECT_EQ(link->linkGo->localPosition, (a + b) / 2);
  EXPECT_GT(link->linkGo->localPosition.y, Cell(1, 0).y) << "it is up with the held pair";
  Release();
}

}  // namespace
}  // namespace bm
