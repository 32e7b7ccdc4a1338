// A round driven through the real input path: SDL mouse events press, drag
// and release blocks on the offscreen game screen, frames are stepped, and
// the test watches the clock, merges, rising lines and the end of the round.

#include "GameScreenFixture.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "frame/resource/PoolManager.h"
#include "frame/window/UIEventListener.h"
#include "game/ReliveWindow.h"
#include "game/ResultWindow.h"
#include "meta/MenuWindow.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using engine::LogLevel;

// Small readers for what the screen shows. They look nodes up afresh on each call, so a test can
// ask before and after a step without holding a node that has gone back to the pool.
class RoundTest : public test::GameScreenTest {
 protected:
  engine::Node* Tip() { return Screen().tipPanel; }
  std::string TipText() { return Screen().tipPanel->Find("txt")->GetComponent<engine::Text>()->text; }
  float BarWidth() { return Screen().curTimeBar->size.x; }
  // A view without a sprite gives an empty name instead of a crash, so comparing it with an
  // expected icon fails as an ordinary check.
  std::string IconOf(Block* view) {
    auto* icon = view->go->Find("icon")->GetComponent<engine::Image>();
    return icon->sprite ? icon->sprite->name : "";
  }
};

TEST_F(RoundTest, TheFirstDragStartsTheClockAndTheHintGoes) {
  // The last string is row 0, the bottom, and "-" is an empty cell. Here At(0, 0) is the 2 and the
  // 3 above it is At(1, 0).
  Board({"3 5 - - - -", "2 4 3 5 - -"});
  Open();
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
  const float full = Round().roundTime;
  EXPECT_GT(full, 0);
  Frames(1.6f);
  EXPECT_FLOAT_EQ(Round().roundTime, full) << "a waiting round keeps its time";
  EXPECT_FLOAT_EQ(BarWidth(), GameConfig::timeProWidth);
  EXPECT_TRUE(Tip()->activeSelf()) << "an idle player gets the start hint";

  Press(0, 0);
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart) << "a press alone starts nothing";
  Move(12, 0, 1);
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_FALSE(Tip()->activeSelf());
  EXPECT_EQ(Logic().pointBlock, View(0, 0));
  Release();
  Frames(1.0f);
  EXPECT_NEAR(Round().roundTime, full - 1.0f, 0.1f);
  EXPECT_LT(BarWidth(), GameConfig::timeProWidth);
  // The bar shrinks in proportion to the time left: with half of the time gone it is half as wide.
  EXPECT_NEAR(BarWidth(), GameConfig::timeProWidth * Round().roundTime / full, 3.0f);

  // The show-off window holds the clock while it is open.
  auto flaunt = std::make_shared<Window>();
  // A bare window registered under this name is enough to hold the clock. It stays registered to
  // the end, and only its m_isShow flag is flipped, so the flag is what stops and frees the time.
  flaunt->m_name = "FlauntWindow";
  ASSERT_TRUE(WindowManager::instance().InsertWindow(flaunt));
  flaunt->m_isShow = true;
  const float held = Round().roundTime;
  Frames(1.0f);
  EXPECT_FLOAT_EQ(Round().roundTime, held);
  flaunt->m_isShow = false;
  Frames(0.5f);
  EXPECT_LT(Round().roundTime, held);
}

TEST_F(RoundTest, ADragOntoAnEqualNumberMergesAndScores) {
  // Two 9s apart keep a merge possible, so no line is forced after the move.
  Board({"- - - - 6 9", "3 3 5 2 9 8"});
  Open();
  // Both ids are taken before the drag, because afterwards the cell of the moving block is empty
  // and its id is the only way to ask for its view.
  const int movingId = At(0, 0)->id;
  const int targetId = At(0, 1)->id;
  const int poolBefore = PoolManager::instance().PoolCount("block");

  Drag(0, 0, 109, 0);
  EXPECT_EQ(At(0, 0), nullptr);
  ASSERT_NE(At(0, 1), nullptr);
  // The block that was dropped on survives: it keeps its id and view and turns from 3 to 4, while
  // the dragged one is removed.
  EXPECT_EQ(At(0, 1)->id, targetId);
  EXPECT_EQ(Num(0, 1), 4);
  EXPECT_EQ(Logic().GetBlockObj(movingId), nullptr) << "the moving block's view went";
  EXPECT_EQ(PoolManager::instance().PoolCount("block"), poolBefore + 1) << "and its node is back in the pool";
  EXPECT_EQ(View(0, 1)->go->Find("num")->GetComponent<engine::Text>()->text, "4");
  EXPECT_EQ(View(0, 1)->go->localPosition, Cell(0, 1));
  // Merging two 3s leaves the score at 3, not at the 4 of the new block.
  EXPECT_EQ(Round().score, 3);
  EXPECT_EQ(Screen().scoreTxt->text, "3") << "the score has counted up";
  EXPECT_EQ(GameData::operateState, OperateState::Idle);
  EXPECT_EQ(GameData::playData.bestScore, 3);
}

// The cells of a saved round, row by row: what a kill would resume.
std::string SavedBoard(const std::string& text) {
  // Only the numbers go into the text, so two saves that differ just in score or links count as
  // the same board. The text passed in must hold a stored round.
  std::string cells;
  const auto round = _roundData::FromJsonText(text);
  for (const auto& line : round->blockData)
    for (const BlockRef& b : line) cells += (b ? std::to_string(b->num) : "-") + " ";
  return cells;
}

// The score counts up while the merged block is still off the grid: a save
// then would resume a board that lost it.
TEST_F(RoundTest, AKillAtAnyFrameOfAMoveResumesAWholeBoard) {
  Board({"- - - - 6 9", "3 3 5 2 9 8"});
  Open();
  // The starting board is stored first, so every later look finds a round to parse and `before` is
  // known.
  Storage::instance().SaveRoundData();
  const std::string key = Storage::instance().storeKey + "roundData";
  // Reads the store again on each call, as a restarted game would, and never the round in memory.
  auto stored = [&] { return engine::KeyValueStore::Default().GetString(key); };
  const std::string before = SavedBoard(stored());
  std::vector<std::string> boards;
  auto look = [&] {
    const std::string board = SavedBoard(stored());
    // Keeps each distinct board once, in the order it first appeared, and leaves out the starting
    // one.
    if (board != before && std::find(boards.begin(), boards.end(), board) == boards.end())
      boards.push_back(board);
  };
  Press(0, 0);
  look();
  // The steps add up to 5 * 19 + 14 = 109, the same one-column drag as in the merge test, but the
  // store can be looked at between them.
  for (float dx : {19, 19, 19, 19, 19, 14}) {
    Move(dx, 0, 1);
    look();
  }
  Release();
  // The look comes before the frame, so the state right after the release is checked too.
  for (float t = 0; t < 1; t += kFrame) {
    look();
    Frame();
  }
  ASSERT_EQ(Num(0, 1), 4) << "the drag merged";
  EXPECT_EQ(Round().score, 3);
  std::string after;
  for (const auto& line : Round().blockData)
    for (const BlockRef& b : line) after += (b ? std::to_string(b->num) : "-") + " ";
  // Exactly one new board may ever have been stored: the finished one, whose row 0 reads "- 4 5 2
  // 9 8". A save in mid-move would add a second entry, and no save at all would leave the list
  // empty.
  EXPECT_EQ(boards, std::vector<std::string>{after});
  EXPECT_EQ(_roundData::FromJsonText(stored())->score, 3) << "the end of the move saved the score";
}

TEST_F(RoundTest, ALineRisesWhenTheTimeRunsOutAndWaitsForTheFinger) {
  Board({"- - - - 6 9", "3 5 8 2 9 7"});
  Open();
  const int oldBottom = At(0, 0)->id;
  // A small drag that moves nothing starts the clock.
  Drag(0, 0, 20, 0);
  ASSERT_EQ(GameData::gameState, GameState::Running);
  ASSERT_EQ(At(0, 0)->id, oldBottom);

  Press(0, 2);
  Move(12, 0, 1);
  ASSERT_NE(Logic().pointBlock, nullptr);
  // The capture starts after the clock was set going, and its count is cumulative: 0 while the
  // block is held, then 1 after the release.
  engine::LogCapture log;
  // The argument is worked out once, before the first frame, so this runs through all the
  // remaining time and a second beyond it.
  Frames(Round().roundTime + 1.0f);
  EXPECT_LE(Round().roundTime, 0) << "the time ran out";
  EXPECT_EQ(log.Count(LogLevel::Info, "~~~~~~~~new Line~~~~~~~~~~~~~~"), 0)
      << "no line while a block is held";
  EXPECT_EQ(At(0, 0)->id, oldBottom);

  Release();
  // Stops just 0.05 s past the delay, while the new line is still on its way up. A longer wait
  // would find the views already in their cells and the check for rising from below would fail.
  Frames(GameWindow::kLineDelay + 0.05f);
  EXPECT_EQ(log.Count(LogLevel::Info, "~~~~~~~~new Line~~~~~~~~~~~~~~"), 1);
  ASSERT_NE(At(1, 0), nullptr);
  EXPECT_EQ(At(1, 0)->id, oldBottom) << "the board moved up a row";
  for (int c = 0; c < GameConfig::colunm; ++c) {
    ASSERT_NE(View(0, c), nullptr) << "the new line has a view in column " << c;
    EXPECT_LT(View(0, c)->go->localPosition.y, Cell(0, c).y) << "it rises from below";
  }
  Frames(0.5f);
  for (int c = 0; c < GameConfig::colunm; ++c) EXPECT_EQ(View(0, c)->go->localPosition, Cell(0, c));
  EXPECT_EQ(View(1, 0)->go->localPosition, Cell(1, 0));
  EXPECT_FALSE(View(1, 0)->isAnima);
  EXPECT_EQ(GameData::operateState, OperateState::Idle);
  // About half a second of the new interval has already run by now, hence the second of slack.
  EXPECT_GT(Round().roundTime, Round().maxRoundTime - 1.0f) << "a full interval again";
  EXPECT_GT(BarWidth(), GameConfig::timeProWidth - 60.0f);
}

TEST_F(RoundTest, AnOverflowingBoardOffersAReliveThenTheResultLeadsToTheNextRound) {
  // Column 0 is full, from 2 at the bottom to 9 in the top row, with no equal neighbours to merge.
  // The next rising line has no room there, which loses the round.
  Board({"9 - - - - -", "8 - - - - -", "7 - - - - -", "6 - - - - -", "5 - - - - -", "4 - - - - -",
         "3 - - - - -", "2 7 - - - 1"});
  Open();
  EXPECT_TRUE(Screen().alarmGo->node()->activeSelf()) << "the top row is taken: danger";
  Drag(0, 5, 20, 0);
  ASSERT_EQ(GameData::gameState, GameState::Running);

  Frames(Round().roundTime + 0.1f);
  EXPECT_EQ(GameData::gameState, GameState::GameOver);
  ASSERT_TRUE(WindowManager::instance().isShow(WindowType::ReliveWindow));
  EXPECT_EQ(GameData::roundData, nullptr) << "while the relive is offered the round is only its copy";
  EXPECT_FALSE(engine::KeyValueStore::Default().HasKey("roundData")) << "and it is off the store";
  // A tap on the lost board does nothing.
  Tap(Cell(0, 5));
  Frames(0.3f);
  EXPECT_EQ(GameData::gameState, GameState::GameOver);

  // The give-up button is hidden at first and appears when the countdown reaches kSkipFrom, so the
  // test has to wait for it before tapping.
  Frames(ReliveWindow::kCountFrom - ReliveWindow::kSkipFrom + 0.1f);
  ASSERT_NE(ReliveWindow::instance(), nullptr);
  Tap(ReliveWindow::instance()->skipBtn->position());
  // Covers the click delay, then 0.1 s for each row as the board greys, then a little more for the
  // result window to open.
  Frames(UIEventListener::kClickDelay + GameConfig::row * 0.1f + 0.3f);
  for (const auto& [id, view] : Logic().blockObjDic)
    EXPECT_EQ(IconOf(view), "block/-1") << "block " << id << " greyed";
  ASSERT_TRUE(WindowManager::instance().isShow(WindowType::ResultWindow));
  // A tap beside the result's buttons no longer starts a round.
  Tap({0, -700, 0});
  Frames(0.3f);
  EXPECT_EQ(GameData::gameState, GameState::GameOver);

  // Continue is ignored until the score has counted up, so an earlier tap would leave the result
  // window open.
  Frames(ResultWindow::kCountUp);
  Tap(ResultWindow::instance()->continueBtn->position());
  // Nothing was merged, so the score is below the first gold band and no coin flight delays the
  // way to the menu.
  Frames(UIEventListener::kClickDelay + 0.3f);
  EXPECT_FALSE(WindowManager::instance().isShow(WindowType::ResultWindow));
  ASSERT_TRUE(WindowManager::instance().isShow(WindowType::MenuWindow)) << "the result leads to the menu";
  EXPECT_EQ(GameData::roundData, nullptr);
  // The menu's start opens the next round.
  Tap(MenuWindow::instance()->startBtn->position());
  Frames(UIEventListener::kClickDelay + 0.3f);
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
  EXPECT_TRUE(Screen().IsShow());
  ASSERT_NE(GameData::roundData, nullptr);
  EXPECT_EQ(At(GameConfig::row - 1, 0), nullptr) << "a fresh board";
  EXPECT_NE(At(0, 0), nullptr);
  EXPECT_FLOAT_EQ(BarWidth(), GameConfig::timeProWidth);
  EXPECT_EQ(Round().score, 0);
  // The lost round turned its icons grey, and none of that may carry over to the views of the new
  // board.
  for (const auto& [id, view] : Logic().blockObjDic) EXPECT_NE(IconOf(view), "block/-1");
}

TEST_F(RoundTest, AFurtherTwentyFliesToTheCounterAndTheMoveEnds) {
  Board({"- - - - - 9", "20 19 19 3 9 8"});
  // Set before the screen opens, so the round counts as having reached 20 already and the merge
  // below makes a further one.
  Round().maxNum = 20;
  Open();
  Drag(0, 1, 109, 0);
  EXPECT_TRUE(Screen().isRecycle20) << "the older 20 is on its way";
  EXPECT_EQ(GameData::operateState, OperateState::Operate);
  Frames(1.5f);
  EXPECT_FALSE(Screen().isRecycle20);
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_EQ(Num(0, 2), 20) << "the new 20 stays";
  EXPECT_EQ(Round().make20, 1);
  EXPECT_EQ(Screen().make20Txt->text, "x1");
  EXPECT_EQ(GameData::operateState, OperateState::Idle) << "the move has ended; the round goes on";
  // Seven blocks at the start, less the 19 that was dragged and the older 20 that flew off, leaves
  // five.
  EXPECT_EQ(Logic().blockObjDic.size(), 5u);
}

TEST_F(RoundTest, RestartGivesAFreshWaitingRoundOfTheSameMode) {
  Board({"- - - - 6 9", "3 3 5 2 9 8"}, GameModel::Normal_15);
  Open();
  Drag(0, 0, 109, 0);
  // Lets the clock run down first, otherwise the full time after the restart would prove nothing.
  Frames(3.0f);
  ASSERT_EQ(GameData::gameState, GameState::Running);
  ASSERT_GT(Round().score, 0);
  // playTime counts rounds, not seconds: the restart raises it by one.
  const int before = GameData::playData.playTime;

  EventManager::instance().NotifyUIEvent(UIEventType::Restart);
  Frames(0.5f);
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
  EXPECT_EQ(GameData::operateState, OperateState::Idle);
  EXPECT_EQ(Round().score, 0);
  EXPECT_EQ(Round().phase, 15) << "the same mode";
  EXPECT_FLOAT_EQ(Round().roundTime, Round().maxRoundTime);
  EXPECT_FLOAT_EQ(BarWidth(), GameConfig::timeProWidth);
  EXPECT_EQ(GameData::playData.playTime, before + 1);
  EXPECT_EQ(Screen().scoreTxt->text, "0");
  // Every block of the new board has its view in its cell, drawn afresh.
  int blocks = 0;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (At(r, c)) {
        ++blocks;
        ASSERT_NE(View(r, c), nullptr);
        EXPECT_EQ(View(r, c)->go->localPosition, Cell(r, c));
        EXPECT_EQ(IconOf(View(r, c)), "block/" + std::to_string(Num(r, c)));
        EXPECT_TRUE(View(r, c)->go->activeSelf());
      }
  // Equal counts show that no view of the old board is left in the dictionary.
  EXPECT_EQ(static_cast<int>(Logic().blockObjDic.size()), blocks);
  Frames(GameWindow::kHintDelay);
  EXPECT_TRUE(Tip()->activeSelf());
  EXPECT_EQ(TipText(), "拖动方块，让相同的数字合在一起");
}

TEST_F(RoundTest, ScreenshotsOfAFreshRoundAndABusyBoard) {
  // Each block is drawn in its cell and every empty cell shows the board's dark ground.
  auto shot = [&](const std::string& name) {
    std::vector<test::Seen> seen;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        seen.push_back(At(r, c) ? test::Seen{"a block", View(r, c)->go->position(), {80, 80}, test::Lit}
                                : test::Seen{"an empty cell",
                                             Screen().blockParent->TransformPoint(Cell(r, c)),
                                             {80, 80},
                                             test::Dark,
                                             0.8});
    test::ShotShows(*app_, name, seen);
  };

  GameData::selectModel = GameModel::Normal_10;
  Open();
  Frames(2.0f);
  shot("game-fresh-round");
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart);

  // The first round and its window are put away before the second board is laid out, so the screen
  // opens anew on it.
  WindowManager::instance().HideWindow(WindowType::GameWindow);
  Logic().DestoryRoundData();
  Board({"- - 12 - - -", "9 - 11 - 3 -", "10 17 4g 6 13 15", "* 19 12 8 * 2", "14 3 16 12 9g 5",
         "7 13 2 18 11 4", "5 8g 15 6 1 10"},
        GameModel::Normal_15);
  // The links join neighbours, two pairs side by side and two one above the other. They are made
  // before Open, and the screen must then hold one link object for each, four in all.
  Link(0, 0, 0, 1);
  Link(2, 2, 2, 3);
  Link(4, 4, 5, 4);
  Link(1, 5, 2, 5);
  Open();
  Drag(0, 3, 20, 0);
  Frames(0.5f);
  shot("game-busy-board");
  EXPECT_EQ(Screen().linkGoDic.size(), 4u);
  EXPECT_TRUE(View(3, 1)->HasHighEft()) << "the lone 19 is the largest number";
  EXPECT_FALSE(View(4, 1)->HasHighEft());
}

}  // namespace
}  // namespace bm
