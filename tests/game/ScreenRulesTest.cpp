// The game screen's own rules on boards drawn for them: when a line is forced
// because no two equal numbers can ever meet, the danger alarm, and which
// blocks carry the highest-number glow.
#include "GameScreenFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Collider.h"
#include "frame/Param.h"

namespace bm {
namespace {

// Draws small boards, opens the game screen on them and checks what it decides about forced lines,
// the alarm, the glow and the star sweep. Tests either call the screen's check directly after
// changing the board, or run frames so that timers, fades and collisions happen. The board and
// round live in shared game data, so tests that go through a table close the screen and drop the
// round after each case.
struct Pair {
  int r1, c1, r2, c2;
};

class ScreenRulesTest : public test::GameScreenTest {
 protected:
  // Rows are written from the top down, so the last string is row 0; links name their cells by row
  // and column in that same numbering.
  void OpenBoard(const std::vector<std::string>& rows, const std::vector<Pair>& links = {}) {
    Board(rows);
    for (const Pair& p : links) Link(p.r1, p.c1, p.r2, p.c2);
    Open();
  }
  // SetUp does not run again between the cases of one table, so the round has to be dropped here
  // or the next board would meet the old one.
  void Close() {
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
  // Whether a settled move on this board starts a line at once.
  bool Forces() {
    // A Produce state left from earlier would make the result below true without any line having
    // been started.
    EXPECT_EQ(GameData::operateState, OperateState::Idle);
    Screen().CheckHaveToGen();
    return GameData::operateState == OperateState::Produce;
  }
};

TEST_F(ScreenRulesTest, ALineIsForcedOnlyWhenNoTwoEqualNumbersCanMeet) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<Pair> links;
    bool forced;
  };
  // A line is held back as long as two equal numbers sit in different linked groups. In "7 7 3 7 5
  // 6" with the first two linked, the 7 in column 3 is still free to meet them; with all three 7s
  // in one group nothing can merge, so the line comes.
  const std::vector<Case> cases = {
      {"every number once", {"1 2 3 4 5 6"}, {}, true},
      {"two equal, apart", {"1 2 3 4 5 1"}, {}, false},
      {"two equal, linked to each other", {"1 1 3 4 5 6"}, {{0, 0, 0, 1}}, true},
      {"two equal, each linked elsewhere", {"1 2 1 4 5 6"}, {{0, 0, 0, 1}, {0, 2, 0, 3}}, false},
      {"three equal in one group", {"- 7 - - - -", "7 7 3 4 5 6"}, {{0, 0, 0, 1}, {0, 1, 1, 1}}, true},
      {"three equal, the first linked to one", {"7 7 3 7 5 6"}, {{0, 0, 0, 1}}, false},
      {"four equal, linked in pairs", {"9 9 9 9 5 6"}, {{0, 0, 0, 1}, {0, 2, 0, 3}}, false},
      {"a star and a 20 share a bucket", {"* 20 3 4 5 6"}, {}, false},
      {"a star and a 20, linked", {"* 20 3 4 5 6"}, {{0, 0, 0, 1}}, true},
      {"two stars", {"* 2 * 4 5 6"}, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenBoard(k.rows, k.links);
    EXPECT_EQ(Forces(), k.forced);
    Close();
  }
}

TEST_F(ScreenRulesTest, AForcedLineCancelsTheExtraTimeAndRises) {
  OpenBoard({"1 2 3 4 5 6"});
  // Starts above zero so that the reset is visible.
  Round().extendTime = 4;
  engine::LogCapture log;
  ASSERT_TRUE(Forces());
  EXPECT_EQ(Round().extendTime, 0);
  EXPECT_EQ(Screen().plusTimeBar->size.x, 0);
  Frames(GameWindow::kLineDelay + GameWindow::kLineSettle + 0.1f);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "~~~~~~~~new Line~~~~~~~~~~~~~~"), 1);
  // The 1 drawn at row 0, column 0 is now found one row higher, and the new line fills the row
  // beneath it.
  EXPECT_EQ(Num(1, 0), 1) << "the old bottom row went up";
  for (int c = 0; c < GameConfig::colunm; ++c) EXPECT_NE(At(0, c), nullptr);
}

TEST_F(ScreenRulesTest, TheAlarmBreathesWhileTheTopRowHoldsABlock) {
  // Column 1 reaches the top row. The two unlinked 1s at the bottom can still meet, so the settled
  // move checked later forces no line.
  OpenBoard({"- 8", "- 7", "- 6", "- 5", "- 4", "- 3", "- 2", "1 1"});
  engine::Node* alarm = Screen().alarmGo->node();
  EXPECT_TRUE(alarm->activeSelf());
  // It fades in over a second and out over the next, and again.
  float brightest = 0, dimmestAfter = 1;
  for (float t = 0; t < 2.2f; t += kFrame) {
    Frame();
    const float a = Screen().alarmGo->color.a;
    // Each new peak restarts the search for the low point, so the dark start of the fade cannot
    // pass for the fade-out. Alphas 0.5, 1.0, 0.1 end as brightest 1.0 and dimmest 0.1.
    if (a > brightest) {
      brightest = a;
      dimmestAfter = 1;
    }
    dimmestAfter = std::min(dimmestAfter, a);
  }
  EXPECT_GT(brightest, 0.9f);
  EXPECT_LT(dimmestAfter, 0.2f);
  EXPECT_TRUE(Screen().alarmBreathAnima.IsActive());

  // The top block goes: a settled move finds the top row empty.
  Logic().DeleteBlockObj(At(GameConfig::row - 1, 1)->id);
  Screen().CheckHaveToGen();
  EXPECT_FALSE(alarm->activeSelf());
  const auto loop = Screen().alarmBreathAnima.state();
  Screen().CheckIsDanger();
  EXPECT_FALSE(alarm->activeSelf());

  // The block goes straight into the game data, which is enough for the danger check to see the
  // top row filled again.
  auto b = std::make_shared<_block>();
  b->num = 9;
  GameData::SetBlock(GameConfig::row - 1, 3, b);
  Screen().CheckIsDanger();
  EXPECT_TRUE(alarm->activeSelf());
  EXPECT_EQ(Screen().alarmBreathAnima.state(), loop) << "the fade loop is built once";
}

TEST_F(ScreenRulesTest, TheHighestNumberGlowsFromSixUp) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int glowing;  // the number that glows; 0 for none
  };
  const std::vector<Case> cases = {
      {"nothing above 5", {"5 4 3 2 1 5"}, 0},
      {"a board of 6 or less: the 6s", {"6 4 6 2 1 5"}, 6},
      {"stars do not count", {"* 9 3 * 9 5"}, 9},
      {"the largest only", {"12 9 3 11 12 5"}, 12},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenBoard(k.rows);
    int glows = 0;
    // Every view is checked, so equal largest numbers must all glow, as both 6s do in the second
    // case; with 0 expected, no block on that board matches and none may glow.
    for (const auto& [id, view] : Logic().blockObjDic) {
      const bool expected = GameData::GetBlock(id)->num == k.glowing;
      EXPECT_EQ(view->HasHighEft(), expected) << "block " << GameData::GetBlock(id)->num;
      glows += view->HasHighEft();
    }
    if (k.glowing) {
      // The loop alone would also pass if no block carried the expected number.
      EXPECT_GE(glows, 1);
      // The glow sits on the block, which is drawn above its neighbours.
      Block* any = nullptr;
      for (const auto& [id, view] : Logic().blockObjDic)
        if (view->HasHighEft()) any = view;
      ASSERT_NE(any, nullptr);
      EXPECT_EQ(any->go->Find("highestEft")->localPosition, engine::Vec3::Zero());
    }
    Close();
  }
}

TEST_F(ScreenRulesTest, TheGlowMovesToANewLargestNumberAndLeavesWithTheBlock) {
  // The 9 sits in row 1 above the 4. Dragging the left 7 one cell right makes a second 8 at column
  // 1, beside the 8 already at column 3.
  OpenBoard({"- - - - 9 -", "7 7 3 8 4 5"});
  Block* nine = View(1, 4);
  ASSERT_TRUE(nine->HasHighEft());
  // The two 7s make an 8, which is still not the largest.
  Drag(0, 0, 109, 0);
  EXPECT_TRUE(nine->HasHighEft());
  EXPECT_FALSE(View(0, 1)->HasHighEft());

  Logic().DeleteBlockObj(At(1, 4)->id);
  // With the 9 gone the largest number is 8, held by two blocks, so the glow has to appear on both
  // and not on the 3 between them.
  Screen().RefreshHighestBlock();
  EXPECT_TRUE(View(0, 1)->HasHighEft()) << "now the 8s glow";
  EXPECT_TRUE(View(0, 3)->HasHighEft());
  EXPECT_FALSE(View(0, 2)->HasHighEft());
}

TEST_F(ScreenRulesTest, TheStarSweepReportsTheBlocksItTouches) {
  OpenBoard({"- - 4 - - -", "7 7 3 8 4 5"});
  struct Heard {
    int id;
    engine::Vec3 at;
  };
  std::vector<Heard> heard;
  Window listener;
  listener.m_isShow = true;
  listener.RegistEvent(UIEventType::StarSkillEft, [&](const EventParam& p) {
    heard.push_back({Param::Get<int>(p, 0), Param::Get<engine::Vec3>(p, 1)});
  });
  Block* target = View(1, 2);
  const int id = target->id;
  // Something else passing over a block means nothing.
  engine::Node* other = Screen().effectParent->CreateChild("score");
  other->AddComponent<engine::Collider>()->size = {109, 109};
  other->localPosition = Cell(0, 0);
  Frame();
  EXPECT_TRUE(heard.empty());

  engine::Node* sweep = Screen().effectParent->CreateChild("starSkill");
  // As wide as a column but only 20 high, so it touches the 4 in row 1 and not the 3 below it.
  sweep->AddComponent<engine::Collider>()->size = {109, 20};
  sweep->localPosition = Cell(1, 2);
  Frame();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].id, id);
  // The reported position is the cell's own, in the same coordinates the sweep was placed with.
  EXPECT_EQ(heard[0].at, Cell(1, 2));
  EXPECT_FALSE(target->go->activeSelf()) << "the touched block hides";
  EXPECT_TRUE(View(0, 2)->go->activeSelf()) << "its neighbour is not touched";
}

}  // namespace
}  // namespace bm
