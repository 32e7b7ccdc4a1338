/*
 * Plays drags on a headless board by calling LogicMgr directly instead of sending touches. A test
 * places records, links them, builds their views and presses one; MoveOffset then walks the group
 * cell by cell and DropInit lets go. Views have to exist before the press, since the drag works on
 * views while the rules work on the records behind them. Results are read from both sides, and
 * from the log and the recorded UI events, because a step changes records at once while falls and
 * the end of a move need frames.
 */
#include <algorithm>

#include "BoardFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Text.h"

namespace bm {
namespace {

using engine::LogLevel;

class DragTest : public test::BoardTest {
 protected:
  // Presses the view in the cell.
  void Press(int r, int c) {
    // The assertion leaves only this helper, so after a press on an empty cell the test goes on
    // without a drag.
    Block* view = View(r, c);
    ASSERT_NE(view, nullptr) << "no view at " << r << "," << c;
    Logic().BeginDragInit(view);
  }
  // A missing view becomes 0, so a comparison fails with readable lists instead of crashing.
  static std::vector<int> Ids(const std::vector<Block*>& views) {
    std::vector<int> ids;
    for (Block* v : views) ids.push_back(v ? v->id : 0);
    return ids;
  }
  // Returns the logged cell changes in order, such as "0|2 exchange to 0|1", row before column.
  // The capture has to be created before the steps it should hear.
  static std::vector<std::string> Exchanges(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (auto& line : log.Lines())
      if (line.text.find(" exchange to ") != std::string::npos) out.push_back(line.text);
    return out;
  }
  engine::Vec3 Cell(int r, int c) const { return Logic().blockPos[r][c]; }
};

TEST_F(DragTest, ABlockViewShowsItsRecordInItsCell) {
  BlockRef seven = Put(2, 3, 7);
  BlockRef star = Put(0, 0, _block::kStarNum);
  ShowViews();
  Block* view = Logic().GetBlockObj(seven->id);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->go, view->node());
  EXPECT_EQ(view->go->parent(), board_);
  EXPECT_EQ(view->go->name, std::to_string(seven->id));
  EXPECT_EQ(view->go->Find("num")->GetComponent<engine::Text>()->text, "7");
  EXPECT_EQ(view->go->localPosition, Cell(2, 3));
  EXPECT_EQ(View(0, 0)->go->Find("num")->GetComponent<engine::Text>()->text, "") << "a star shows no number";

  seven->num = 8;
  // The record is taken out of its old cell by id before it is placed again, so that it never
  // stands in two cells. The two view calls then bring text and position into line with it.
  GameData::SetBlock(seven->id, nullptr);
  GameData::SetBlock(5, 1, seven);
  view->RefreshBlock();
  view->UpdatePos();
  EXPECT_EQ(view->go->Find("num")->GetComponent<engine::Text>()->text, "8");
  EXPECT_EQ(view->go->localPosition, Cell(5, 1));

  // A view that goes away leaves nothing pointing at it.
  Logic().BeginDragInit(View(0, 0));
  View(0, 0)->Destory();
  EXPECT_EQ(Logic().pointBlock, nullptr);
  EXPECT_EQ(Logic().GetBlockObj(star->id), nullptr);
  // The pointer and the dictionary entry are gone at once, but the child count is read only after
  // a frame has passed.
  Frame();
  EXPECT_EQ(board_->childCount(), 1);
  EXPECT_TRUE(test::BoardIsSound());
}

TEST_F(DragTest, WithoutItsTemplateNoViewIsBuilt) {
  Put(0, 0, 3);
  engine::Paths::SetAssetsDir(test::ScratchDir());
  // Without this reset a template loaded earlier could still be served although the assets folder
  // has changed.
  engine::Resources::Reset();
  engine::LogCapture log;
  EXPECT_EQ(Block::Create(GameData::GetBlock(0, 0)->id, board_), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "no template Prefab/block"), 1);
  EXPECT_TRUE(Logic().blockObjDic.empty());
}

TEST_F(DragTest, ADragTakesTheWholeGroupAlong) {
  Board({"- 5 - - - -", "4 6 7 2 - -"});
  // The 7 that gets pressed is tied to the 5 only through the 6, so the group has to be found by
  // following links. The expected order is the pressed block, then the 6, then the 5.
  Link(At(0, 1), At(0, 2));
  Link(At(0, 1), At(1, 1));
  ShowViews();
  // Leftovers of an earlier combo, set so that the press can be seen to clear them.
  Logic().comboColunm = 4;
  Logic().comboNum = 3;
  Press(0, 2);
  EXPECT_EQ(GameData::operateState, OperateState::Operate);
  EXPECT_EQ(Logic().comboColunm, -1);
  EXPECT_EQ(Logic().comboNum, 0);
  std::vector<int> group = {At(0, 2)->id, At(0, 1)->id, At(1, 1)->id};
  EXPECT_EQ(Ids(Logic().bindData), group);
  EXPECT_EQ(Logic().bindIdList, group);
  EXPECT_EQ(Ids(Logic().GetBindDataByID(At(0, 2)->id)), group);
  // Offsets are measured from the pressed view at (0,2), with 109 units between cells. The 6 is
  // one column to the left, giving -109 in x; the 5 is also one row up, giving 109 in y.
  EXPECT_EQ(Logic().offsetPos[At(0, 1)->id], engine::Vec3(-109, 0, 0));
  EXPECT_EQ(Logic().offsetPos[At(1, 1)->id], engine::Vec3(-109, 109, 0));
  // The group is drawn above every other block.
  int n = board_->childCount();
  std::vector<int> lastThree;
  for (int i = n - 3; i < n; ++i) lastThree.push_back(std::stoi(board_->GetChild(i)->name));
  std::sort(lastThree.begin(), lastThree.end());
  std::sort(group.begin(), group.end());
  EXPECT_EQ(lastThree, group);
  // Seen from the pressed block the group reaches one row up and one column left, hence 1 and -1,
  // and nowhere else, hence the two zeros.
  EXPECT_EQ(Logic().GetBlockBroder(), (std::array<int, 4>{0, 1, -1, 0}));

  // The finger pulls the pressed view; the others follow at their offsets.
  View(0, 2)->go->localPosition = Cell(0, 2) + engine::Vec3(12, 30, 0);
  Logic().UpdateBindPos();
  EXPECT_EQ(View(0, 1)->go->localPosition, Cell(0, 1) + engine::Vec3(12, 30, 0));
  EXPECT_EQ(View(1, 1)->go->localPosition, Cell(1, 1) + engine::Vec3(12, 30, 0));
  EXPECT_EQ(View(0, 3)->go->localPosition, Cell(0, 3)) << "blocks outside the group stay";
}

TEST_F(DragTest, TheExtentOfALoneBlockIsItself) {
  // Nothing is pressed yet, and the extent has to be zero in that state too.
  EXPECT_EQ(Logic().GetBlockBroder(), (std::array<int, 4>{0, 0, 0, 0}));
  Board({"3 - - - - -"});
  ShowViews();
  Press(0, 0);
  EXPECT_EQ(Logic().GetBlockBroder(), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(DragTest, TheBlockInFrontMovesFirst) {
  // An L of three: (2,2), (2,3) and (3,2).
  Board({"- - 7 - - -", "- - 5 6 - -", "- - - - - -", "- - - - - -"});
  Link(At(2, 2), At(2, 3));
  Link(At(2, 2), At(3, 2));
  ShowViews();
  struct Case {
    Direction dir;
    int (*key)(const _block&);  // must not fall along the sorted list
  };
  // Right and Up negate the coordinate so that the largest comes first. For Right, (2,3) has key
  // -3 and must precede (2,2) and (3,2), which share -2 and may stand in either order. The leading
  // block has to go first to free the cell its partner steps into.
  const Case cases[] = {
      {Direction::Left, [](const _block& b) { return b.c; }},
      {Direction::Right, [](const _block& b) { return -b.c; }},
      {Direction::Up, [](const _block& b) { return -b.r; }},
      {Direction::Down, [](const _block& b) { return b.r; }},
  };
  for (const Case& c : cases) {
    std::vector<Block*> list = {View(2, 3), nullptr, View(3, 2), View(2, 2)};
    Logic().SortBindData(c.dir, list);
    ASSERT_EQ(list.size(), 3u) << "empty entries are dropped";
    for (size_t i = 1; i < list.size(); ++i)
      EXPECT_LE(c.key(*GameData::GetBlock(list[i - 1]->id)), c.key(*GameData::GetBlock(list[i]->id)))
          << static_cast<int>(c.dir);
  }
  std::vector<Block*> one = {View(2, 3)};
  Logic().SortBindData(Direction::Up, one);
  EXPECT_EQ(one, std::vector<Block*>{View(2, 3)});
}

TEST_F(DragTest, ALinkedPairNeverBlocksItself) {
  struct Case {
    const char* what;
    // offset is a signed number of cells, and its sign agrees with the one step that is not zero:
    // two cells left is offset -2 with cStep -1.
    int pressR, pressC, offset, rStep, cStep;
    // Both members appear once for each step, the leading one first. Going left by two, the block
    // in column 2 moves to 1 before the one in column 3 moves to 2, and then the same again one
    // column further.
    std::vector<std::string> exchanges;
  };
  // A side-by-side pair at (0,2)-(0,3) and a vertical pair at (0,5)-(1,5).
  const Case cases[] = {
      {"side by side, left",
       0,
       3,
       -2,
       0,
       -1,
       {"0|2 exchange to 0|1", "0|3 exchange to 0|2", "0|1 exchange to 0|0", "0|2 exchange to 0|1"}},
      {"side by side, right", 0, 2, 1, 0, 1, {"0|3 exchange to 0|4", "0|2 exchange to 0|3"}},
      {"vertical, up",
       0,
       5,
       2,
       1,
       0,
       {"1|5 exchange to 2|5", "0|5 exchange to 1|5", "2|5 exchange to 3|5", "1|5 exchange to 2|5"}},
  };
  for (const Case& c : cases) {
    Logic().InitRoundData();
    // ShowViews builds no view for an id it already finds in this dictionary, so entries of the
    // previous case must not remain.
    Logic().blockObjDic.clear();
    Board({"- - - - - 6", "- - 3 4 - 2"});
    Link(At(0, 2), At(0, 3));
    Link(At(0, 5), At(1, 5));
    ShowViews();
    Press(c.pressR, c.pressC);
    engine::LogCapture log;
    Logic().MoveOffset(c.offset, c.rStep, c.cStep);
    EXPECT_EQ(Exchanges(log), c.exchanges) << c.what;
    // The pressed view stays the held one, and its record has moved by the offset along the
    // stepping axis: pressed in column 3 with offset -2, it is now in column 1.
    EXPECT_EQ(Logic().pointBlock,
              View(c.pressR + (c.rStep ? c.offset : 0), c.pressC + (c.cStep ? c.offset : 0)))
        << c.what;
    EXPECT_TRUE(test::BoardIsSound()) << c.what;
    Logic().DropInit();
  }
}

TEST_F(DragTest, AGroupMovesOnlyWhenEveryMemberMay) {
  struct Cell3 {
    int r, c, num;
  };
  struct Case {
    const char* what;
    Cell3 pressed, member;
    std::vector<Cell3> others;
    int rStep, cStep;
    bool moves;
  };
  // In the first and last case the pressed block's next cell is held by its own partner, which is
  // no obstacle; the partner at the edge is what stops the group. An equal number ahead counts as
  // free because the step would merge, as 5 onto 5 does.
  const Case cases[] = {
      {"member's next cell is off the board", {2, 1, 4}, {2, 0, 5}, {}, 0, -1, false},
      {"member's next cell holds another number", {2, 1, 4}, {3, 1, 5}, {{3, 2, 9}}, 0, 1, false},
      {"member's next cell holds its own number", {2, 1, 4}, {3, 1, 5}, {{3, 2, 5}}, 0, 1, true},
      {"both next cells are free", {2, 1, 4}, {3, 1, 5}, {}, 0, 1, true},
      {"the pressed block's next cell holds another number", {2, 1, 4}, {3, 1, 5}, {{2, 2, 8}}, 0, 1, false},
      {"up from the top row", {6, 1, 4}, {7, 1, 5}, {}, 1, 0, false},
  };
  for (const Case& c : cases) {
    Logic().InitRoundData();
    Logic().blockObjDic.clear();
    BlockRef pressed = Put(c.pressed.r, c.pressed.c, c.pressed.num);
    BlockRef member = Put(c.member.r, c.member.c, c.member.num);
    for (Cell3 o : c.others) Put(o.r, o.c, o.num);
    Link(pressed, member);
    ShowViews();
    std::string before = GameData::BlockDataPicture();
    Press(c.pressed.r, c.pressed.c);
    EXPECT_EQ(Logic().CheckCanMoveTo(c.rStep, c.cStep), c.moves) << c.what;
    if (!c.moves) {
      engine::LogCapture log;
      // One of the two steps is zero, so their sum is a signed offset of a single cell: -1 for
      // left, 1 for up. A refused step must not move even the member that had room.
      Logic().MoveOffset(c.rStep + c.cStep, c.rStep, c.cStep);
      EXPECT_EQ(GameData::BlockDataPicture(), before) << c.what;
      EXPECT_TRUE(Exchanges(log).empty()) << c.what;
    }
    Logic().DropInit();
  }
}

TEST_F(DragTest, BlocksInFlightAreNeitherEnteredNorLeft) {
  enum Guard { TargetBusy, MovingWaitsToMerge, MovingWaitsToFall, MovingFallsToMerge, TargetSpokenFor };
  for (Guard g : {TargetBusy, MovingWaitsToMerge, MovingWaitsToFall, MovingFallsToMerge, TargetSpokenFor}) {
    Logic().InitRoundData();
    Logic().blockObjDic.clear();
    // These queues are filled by hand below, so they are emptied here to keep one guard from
    // answering for the next.
    Logic().waitToFall.clear();
    Logic().waitToMergeRecord.clear();
    Board({"3 3 - - - -"});
    ShowViews();
    Press(0, 0);
    int moving = At(0, 0)->id;
    // The two 3s could otherwise merge, so a refusal to step right comes from the one state set
    // here.
    if (g == TargetBusy) Logic().operatingId = {At(0, 1)->id};
    if (g == MovingWaitsToMerge) Logic().waitToMergeRecord[moving] = At(0, 0);
    if (g == MovingWaitsToFall) Logic().waitToFall = {{moving, 0}};
    // The same queue entry with the id negated; a guard that looks only for the plain id would
    // miss it.
    if (g == MovingFallsToMerge) Logic().waitToFall = {{-moving, 0}};
    // Another block is already falling into the target.
    if (g == TargetSpokenFor) Logic().waitToMergeRecord[At(0, 1)->id] = At(0, 1);
    EXPECT_FALSE(Logic().CheckCanMoveTo(0, 1)) << g;
    // Into an empty cell the same block may still go.
    EXPECT_TRUE(Logic().CheckCanMoveTo(1, 0)) << g;
    // Ends the drag by hand, without running the drop on the made-up state.
    Logic().pointBlock = nullptr;
  }
}

TEST_F(DragTest, AMergeEndsTheSteps) {
  Board({"3 - 3 5 - -"});
  ShowViews();
  auto events = &Events();
  int moving = At(0, 0)->id;
  int target = At(0, 2)->id;
  // Kept now, because after the merge no cell leads to this view any more.
  Block* pressed = View(0, 0);
  Press(0, 0);
  engine::LogCapture log;
  // The first step enters the empty column 1, the second meets the 3 in column 2 and makes a 4
  // there, and the remaining three are dropped. The merging step logs DoMerge instead of an
  // exchange, so only one exchange is expected.
  Logic().MoveOffset(5, 0, 1);  // the finger asks for five cells
  EXPECT_EQ(Exchanges(log), std::vector<std::string>{"0|0 exchange to 0|1"});
  EXPECT_EQ(log.Count(LogLevel::Info, "DoMerge:" + std::to_string(moving) + "," + std::to_string(target)), 1);
  // The last 12 characters are row 0: six cells, five bars and the newline.
  EXPECT_EQ(GameData::BlockDataPicture().substr(GameData::BlockDataPicture().size() - 12), "-|-|4|5|-|-\n");
  EXPECT_EQ(GameData::GetBlock(moving), nullptr) << "the moving 3 leaves the board at once";
  EXPECT_TRUE(Logic().waitToMerge.empty());
  EXPECT_TRUE(Logic().waitToMergeRecord.empty());
  // The pressed block merged away: its view goes and the drag with it.
  EXPECT_EQ(Logic().pointBlock, nullptr);
  EXPECT_TRUE(pressed->go->isDestroyed());
  EXPECT_EQ(View(0, 2)->go->Find("num")->GetComponent<engine::Text>()->text, "4");
  EXPECT_TRUE(test::BoardIsSound());

  // The merged pair stays busy for a moment, then the move ends.
  EXPECT_EQ(events->Count(UIEventType::OperateEnd), 0);
  EXPECT_EQ(GameData::operateState, OperateState::Operate);
  // Long enough for the busy time of the merge to run out; only then may the end of the move be
  // reported, and only once.
  Frames(0.3f);
  EXPECT_EQ(events->Count(UIEventType::OperateEnd), 1);
  EXPECT_EQ(GameData::operateState, OperateState::Idle);
  EXPECT_TRUE(Logic().operatingId.empty());
  EXPECT_EQ(Logic().blockObjDic.size(), 2u);
}

TEST_F(DragTest, AMemberThatMergesEndsTheStepsOfTheRest) {
  // The pressed 5 stands on a 6 it is linked to; dragged right, the 6 meets a
  // 6 while the 5 has free cells ahead.
  Board({"5 - - - - -", "6 6 - - - -"});
  Link(At(1, 0), At(0, 0));
  ShowViews();
  Block* five = View(1, 0);
  Press(1, 0);
  // In the first step the 6 joins its equal at (0,1) while the 5 goes to (1,1). The other three
  // steps are dropped, although row 1 is free up to its last column.
  Logic().MoveOffset(4, 0, 1);
  EXPECT_EQ(Num(0, 1), 7);
  EXPECT_EQ(Num(1, 1), 5) << "the 5 took the step with the merge and no more";
  EXPECT_EQ(five->go->localPosition, Cell(1, 1));
  EXPECT_EQ(Logic().pointBlock, nullptr);
  EXPECT_TRUE(test::BoardIsSound());
}

TEST_F(DragTest, AMergeOfALinkedMemberBreaksTheLinkAndEndsTheDrag) {
  struct Case {
    const char* what;
    int pressC, memberC;
  };
  // Row 0: 5 6 6 - - - with the first two linked; dragged right, (0,1) meets the other 6.
  const Case cases[] = {
      {"the member merges", 0, 1},
      {"the pressed block merges", 1, 0},
  };
  for (const Case& c : cases) {
    Logic().InitRoundData();
    Logic().blockObjDic.clear();
    Board({"5 6 6 - - -"});
    Link(At(0, 0), At(0, 1));
    ShowViews();
    // The recorder lives on through the cases, so what it heard in the last one is dropped.
    Events().heard.clear();
    // The ids are noted before the move because the right block's record leaves the board when it
    // merges. The event names them as left_right whichever of the two is pressed.
    int left = At(0, 0)->id, right = At(0, 1)->id;
    Block* stays = View(0, 0);
    Press(0, c.pressC);
    // Two cells are asked for, but the 6 meets its equal in the first step, so 5 6 6 becomes - 5 7
    // and the second step is not taken.
    Logic().MoveOffset(2, 0, 1);
    EXPECT_EQ(Events().Texts(UIEventType::BreakLink),
              std::vector<std::string>{std::to_string(left) + "_" + std::to_string(right)})
        << c.what;
    EXPECT_EQ(Logic().pointBlock, nullptr) << c.what;
    EXPECT_TRUE(Round().bindData.empty()) << c.what;
    // The block that did not merge moved on one cell in that step and stands in it.
    EXPECT_EQ(Num(0, 0), 0) << c.what;
    EXPECT_EQ(Num(0, 1), 5) << c.what;
    EXPECT_EQ(Num(0, 2), 7) << c.what;
    EXPECT_EQ(stays->go->localPosition, Cell(0, 1)) << c.what;
    // No more steps: the drag is over.
    Logic().MoveOffset(1, 0, 1);
    EXPECT_EQ(Num(0, 1), 5) << c.what;
    EXPECT_TRUE(test::BoardIsSound()) << c.what;
    // Lets the merge finish before the next case builds its board.
    Frames(0.3f);
  }
}

TEST_F(DragTest, DroppingSnapsTheGroupAndEndsTheMove) {
  Board({"- 8 - - - -", "- 4 - - - -"});
  Link(At(0, 1), At(1, 1));
  ShowViews();
  auto* events = &Events();
  Press(0, 1);
  // Both members go two columns to the right, the 4 to (0,3) and the 8 to (1,3).
  Logic().MoveOffset(2, 0, 1);
  EXPECT_EQ(events->Count(UIEventType::OperateEnd), 0) << "no move ends while the finger is down";
  View(0, 3)->go->localPosition = Cell(0, 3) + engine::Vec3(20, 40, 0);
  // Carries the 8 off its cell along with the held 4, so the drop has both views to put back.
  Logic().UpdateBindPos();
  Logic().DropInit();
  EXPECT_EQ(Logic().pointBlock, nullptr);
  EXPECT_EQ(View(0, 3)->go->localPosition, Cell(0, 3));
  EXPECT_EQ(View(1, 3)->go->localPosition, Cell(1, 3));
  EXPECT_EQ(events->Count(UIEventType::OperateEnd), 1);
  EXPECT_EQ(GameData::operateState, OperateState::Idle);

  engine::LogCapture log;
  Logic().DropInit();
  EXPECT_EQ(log.Count(LogLevel::Info, "-----------------------OnDropInit-----------------------"), 1);
  EXPECT_FALSE(log.Contains("CheckOperate")) << "a drop without a drag only logs";
}

// The tutorial board: 2 5 2 - 6 3 in row 0 and a 4 at (1,5).
class GuideDropTest : public DragTest {
 protected:
  // The base class leaves an empty Normal_5 round. The two tutorial flags are set before the round
  // is made anew and its blocks are laid out, and the views come last because they are built from
  // those records.
  void SetUp() override {
    DragTest::SetUp();
    GameData::isGuide = true;
    GameData::selectModel = GameModel::Guide;
    Logic().InitRoundData();
    Logic().InitBlockByModel();
    ShowViews();
  }
  // The arguments of one MoveOffset call; a drag is a list of them.
  struct Move {
    int offset, rStep, cStep;
  };
};

TEST_F(GuideDropTest, TheStepFixesTheDropColumn) {
  struct Case {
    const char* what;
    GuideStep step;
    int fromR, fromC;
    std::vector<Move> moves;
    int endR, endC;  // where the block rests once the board has settled; -1: it merged away
    bool tip;
    GuideStep next;  // the step after the move
  };
  // Columns count from 0. The first 2, lifted to row 1 and carried two columns right, hangs over
  // the other 2, falls and merges, so its record is gone. Let go over column 1 it returns to
  // (0,0). The 4 goes back to (1,5) from column 4, but from column 3, which is empty, it falls to
  // row 0. A tip and a new step come only with an accepted drop.
  const Case cases[] = {
      {"first 2 dropped in column 1",
       GuideStep::GuideMerge2,
       0,
       0,
       {{1, 1, 0}, {1, 0, 1}},
       0,
       0,
       false,
       GuideStep::GuideMerge2},
      {"first 2 dropped in column 2",
       GuideStep::GuideMerge2,
       0,
       0,
       {{1, 1, 0}, {2, 0, 1}},
       -1,
       -1,
       true,
       GuideStep::GuideDragOff4},
      {"the 4 dropped in column 4",
       GuideStep::GuideDragOff4,
       1,
       5,
       {{1, 1, 0}, {-1, 0, -1}},
       1,
       5,
       false,
       GuideStep::GuideDragOff4},
      {"the 4 dropped in column 3",
       GuideStep::GuideDragOff4,
       1,
       5,
       {{1, 1, 0}, {-2, 0, -1}},
       0,
       3,
       true,
       GuideStep::GuideMerge3},
      {"a block dropped where it started",
       GuideStep::GuideMerge2,
       0,
       0,
       {},
       0,
       0,
       false,
       GuideStep::GuideMerge2},
      {"after the scripted steps any drop goes",
       GuideStep::GuideTime,
       0,
       0,
       {{1, 1, 0}},
       0,
       0,
       false,
       GuideStep::GuideTime},
  };
  for (const Case& c : cases) {
    // Each case builds and tears down its own world, on top of the calls the test framework makes
    // itself. SetUp and TearDown must therefore bear being run twice in a row.
    SetUp();
    // Creates the recorder, which hears only what is raised from now on; TearDown discards it, so
    // each case needs a new one.
    Events();
    GameData::guideStep = static_cast<int>(c.step);
    // The block is followed by id since its cell changes; a lookup that finds nothing later means
    // it merged away.
    int id = At(c.fromR, c.fromC)->id;
    Press(c.fromR, c.fromC);
    for (Move m : c.moves) Logic().MoveOffset(m.offset, m.rStep, m.cStep);
    // The finger holds the view a little off its new cell, as a drag does.
    BlockRef held = GameData::GetBlock(id);
    Logic().pointBlock->go->localPosition = Cell(held->r, held->c) + engine::Vec3(15, -20, 0);
    Logic().DropInit();
    EXPECT_EQ(Logic().pointBlock, nullptr) << c.what;
    EXPECT_EQ(Events().Count(UIEventType::ShowGuideTip), c.tip ? 1 : 0) << c.what;
    // The tip is checked right after the drop, while the fall, a merge and the tutorial step are
    // read once a second of frames has given them time.
    Frames(1.0f);
    EXPECT_EQ(GameData::operateState, OperateState::Idle) << c.what;
    BlockRef b = GameData::GetBlock(id);
    if (c.endR < 0) {
      EXPECT_EQ(b, nullptr) << c.what;
      EXPECT_EQ(Num(0, 2), 3) << c.what << ": the two 2s made a 3";
    } else {
      ASSERT_NE(b, nullptr) << c.what;
      EXPECT_EQ(b->r, c.endR) << c.what;
      EXPECT_EQ(b->c, c.endC) << c.what;
      EXPECT_EQ(Logic().GetBlockObj(id)->go->localPosition, Cell(c.endR, c.endC)) << c.what;
    }
    EXPECT_EQ(GameData::guideStep, static_cast<int>(c.next)) << c.what;
    EXPECT_TRUE(test::BoardIsSound()) << c.what;
    TearDown();
  }
}

TEST_F(GuideDropTest, ATutorialBlockThatMergedDuringTheDragIsNotPutBack) {
  Events();
  GameData::guideStep = static_cast<int>(GuideStep::GuideMerge2);
  Press(0, 0);
  Logic().MoveOffset(1, 1, 0);
  Logic().MoveOffset(2, 0, 1);
  Logic().MoveOffset(-1, -1, 0);  // down onto the other 2
  EXPECT_EQ(Logic().pointBlock, nullptr);
  // The merge has already ended the drag, so this drop has no block to judge by column: it shows
  // no tip and leaves (0,0) empty.
  Logic().DropInit();
  EXPECT_EQ(Num(0, 2), 3);
  EXPECT_EQ(Num(0, 0), 0);
  EXPECT_EQ(Events().Count(UIEventType::ShowGuideTip), 0);
  EXPECT_TRUE(test::BoardIsSound());
}

}  // namespace
}  // namespace bm
