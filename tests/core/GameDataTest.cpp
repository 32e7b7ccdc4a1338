/*
 * Checks the static board state of GameData: how blocks get ids, how cells accept, find and lose
 * blocks, how the board prints, and how a round is loaded and dropped. The tests share that state,
 * so the fixture resets the world before and after each one, and a test that needs a board calls
 * initRoundData first. Put then fills cells, and the checks read them back through GetBlock, the
 * JSON text, the picture or captured log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "engine/core/Log.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

using engine::LogLevel;

class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetWorld(); }
  void TearDown() override { test::ResetWorld(); }

  // Returns the same shared block that lies on the board, so a test can read the row, column and
  // id it holds after SetBlock.
  static BlockRef Put(int r, int c, int num) {
    auto b = std::make_shared<_block>();
    b->num = num;
    GameData::SetBlock(r, c, b);
    return b;
  }
};

TEST_F(GameDataTest, IdsRestartAtOneAndEveryConstructionTakesOne) {
  GameData::blockId = 41;
  LogicMgr::instance().ResetBlockID();
  EXPECT_EQ(GameData::GetBlockID(), 1);

  _block original;
  // GetBlockID has already taken 1 and the constructor draws from the same counter, so the first
  // block gets 2.
  EXPECT_EQ(original.id, 2);
  original.num = 7;
  original.isGold = true;
  BlockRef copy = original.copy();
  EXPECT_EQ(copy->id, original.id);
  EXPECT_EQ(copy->num, 7);
  EXPECT_TRUE(copy->isGold);
  // The copy used up id 3 before taking the original's.
  _block next;
  EXPECT_EQ(next.id, original.id + 2);
}

TEST_F(GameDataTest, CellsOutsideTheGridHoldNothingAndCannotBeSet) {
  GameData::initRoundData();
  Put(0, 0, 3);
  const std::string before = GameData::roundData->ToJsonText();
  struct Cell {
    int r, c;
  };
  // Rows run from 0 to 7 and columns from 0 to 5, so 8 and 6 are the first values past the edge.
  for (Cell cell : {Cell{8, 0}, Cell{0, 6}, Cell{-1, 0}, Cell{0, -1}, Cell{100, 100}}) {
    EXPECT_EQ(GameData::GetBlock(cell.r, cell.c), nullptr) << cell.r << "," << cell.c;
    engine::LogCapture log;
    GameData::SetBlock(cell.r, cell.c, std::make_shared<_block>());
    std::string expected = "setBlock Error:" + std::to_string(cell.r) + "|" + std::to_string(cell.c);
    EXPECT_EQ(log.Count(LogLevel::Error, expected), 1) << expected;
  }
  // The blocks made above took ids, but the board itself is as it was.
  EXPECT_EQ(GameData::roundData->ToJsonText(), before);
}

TEST_F(GameDataTest, WithoutARoundTheGridIsEmptyAndSettingLogs) {
  engine::LogCapture log;
  GameData::SetBlock(0, 0, std::make_shared<_block>());
  EXPECT_EQ(log.Count(LogLevel::Error, "setBlock Error:0|0"), 1);
  EXPECT_EQ(GameData::GetBlock(0, 0), nullptr);
  EXPECT_EQ(GameData::GetBlock(1), nullptr);
  GameData::SetBlock(1, nullptr);
  GameData::LogBlockData();
  // The one line is the error from the first SetBlock; lookups, removal by id and LogBlockData
  // stay silent without a round.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(GameDataTest, BlocksAreFoundByCellAndIdAndRemovedById) {
  GameData::initRoundData();
  BlockRef a = Put(2, 3, 9);
  EXPECT_EQ(a->r, 2);
  EXPECT_EQ(a->c, 3);
  EXPECT_EQ(GameData::GetBlock(2, 3), a);
  EXPECT_EQ(GameData::GetBlock(a->id), a);

  // An id that is not on the board changes nothing.
  const std::string before = GameData::roundData->ToJsonText();
  GameData::SetBlock(a->id + 100, nullptr);
  EXPECT_EQ(GameData::roundData->ToJsonText(), before);

  GameData::SetBlock(a->id, nullptr);
  EXPECT_EQ(GameData::GetBlock(2, 3), nullptr);
  EXPECT_EQ(GameData::GetBlock(a->id), nullptr);
}

TEST_F(GameDataTest, TheBoardPictureRunsFromTheTopRowDown) {
  GameData::initRoundData();
  Put(0, 0, _block::kStarNum);
  std::string picture = GameData::BlockDataPicture();
  EXPECT_EQ(std::count(picture.begin(), picture.end(), '\n'), 8);
  // Six one-character cells, five bars and the newline make 12 characters, so the first 12 are row
  // 7 and the last 12 are row 0.
  EXPECT_EQ(picture.substr(0, 12), "-|-|-|-|-|-\n");
  EXPECT_EQ(picture.substr(picture.size() - 12), "*|-|-|-|-|-\n");

  Put(5, 0, 2);
  Put(5, 2, _block::kStarNum);
  Put(5, 3, 5);
  Put(7, 5, 20);
  picture = GameData::BlockDataPicture();
  EXPECT_EQ(picture,
            "-|-|-|-|-|20\n"
            "-|-|-|-|-|-\n"
            "2|-|*|5|-|-\n"
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|-\n"
            "*|-|-|-|-|-\n");

  engine::LogCapture log;
  GameData::LogBlockData();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, picture);
}

TEST_F(GameDataTest, LoadingARoundText) {
  GameData::initRoundData();
  GameData::roundData->score = 77;
  Put(1, 4, 6);
  const std::string saved = GameData::roundData->ToJsonText();

  // One capture spans both loads below, so the Info count is a running total.
  engine::LogCapture log;
  GameData::loadRoundData("", 0);
  EXPECT_EQ(GameData::roundData, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Info, ""), 1);

  GameData::loadRoundData(saved, GameData::blockId);
  ASSERT_NE(GameData::roundData, nullptr);
  EXPECT_EQ(GameData::roundData->score, 77);
  EXPECT_EQ(GameData::GetBlock(1, 4)->num, 6);
  // One short line: a whole board in the log drowns what matters.
  EXPECT_EQ(log.Count(LogLevel::Info, ""), 2);
  EXPECT_FALSE(log.Contains(saved));
  for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 100u) << line.text;

  // Text that breaks off midway throws, and the round loaded just before is gone as well, so a
  // caller that catches this has no board.
  EXPECT_THROW(GameData::loadRoundData("{\"score\": ", 0), std::runtime_error);
  EXPECT_EQ(GameData::roundData, nullptr);
}

TEST_F(GameDataTest, ResetForgetsTheRound) {
  GameData::initRoundData();
  // Each field gets a value other than the one expected after Reset, so a field that Reset missed
  // would show.
  GameData::blockId = 9;
  GameData::selectModel = GameModel::Normal_10;
  GameData::isGuide = true;
  GameData::tavroUserId = "u";
  GameData::Reset();
  EXPECT_EQ(GameData::roundData, nullptr);
  EXPECT_EQ(GameData::blockId, 0);
  EXPECT_EQ(GameData::selectModel, GameModel::Guide);
  EXPECT_FALSE(GameData::isGuide);
  EXPECT_EQ(GameData::tavroUserId, "");
}

}  // namespace
}  // namespace bm
