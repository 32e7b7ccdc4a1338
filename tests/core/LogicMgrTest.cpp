#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

using engine::LogLevel;

class LogicMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetWorld();
    bool loaded = false;
    // The callback sets a local by reference, so Init has to call it before returning; otherwise
    // the assert below stops the set-up.
    GameConfig::Init([&] { loaded = true; });
    ASSERT_TRUE(loaded);
  }
  void TearDown() override { test::ResetWorld(); }

  static LogicMgr& Logic() { return LogicMgr::instance(); }

  // Fills rows 0..lines-1 the way the first lines would.
  static void FillLines(int lines) {
    for (int r = 0; r < lines; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c) {
        auto b = std::make_shared<_block>();
        // Touching cells differ, so the filler holds no equal neighbours: row 0 reads 1 2 3 4 1 2
        // and row 1 reads 2 3 4 1 2 3.
        b->num = 1 + (r + c) % 4;
        GameData::SetBlock(r, c, b);
      }
  }

  static std::vector<BlockRef> GoldBlocks() {
    std::vector<BlockRef> gold;
    for (auto& line : GameData::roundData->blockData)
      for (auto& b : line)
        if (b && b->isGold) gold.push_back(b);
    return gold;
  }
};

TEST_F(LogicMgrTest, CellCentresSpanTheBoard) {
  // The board's design: columns from the left, rows from the bottom, 109 apart.
  const float xs[] = {-270.5f, -161.5f, -52.5f, 56.5f, 165.5f, 274.5f};
  const float ys[] = {-402.5f, -293.5f, -184.5f, -75.5f, 33.5f, 142.5f, 251.5f, 360.5f};
  Logic().InitBlockPos();
  ASSERT_EQ(Logic().blockPos.size(), std::size(ys));
  for (size_t r = 0; r < std::size(ys); ++r) {
    ASSERT_EQ(Logic().blockPos[r].size(), std::size(xs)) << "row " << r;
    for (size_t c = 0; c < std::size(xs); ++c)
      EXPECT_EQ(Logic().blockPos[r][c], engine::Vec3(xs[c], ys[r], 0)) << r << "," << c;
  }
}

TEST_F(LogicMgrTest, FreshRoundsStartAtTheirModesNumber) {
  struct Case {
    GameModel mode;
    int maxNum;
  };
  for (Case c : {Case{GameModel::Guide, 5}, Case{GameModel::Challenge, 5}, Case{GameModel::Normal_5, 5},
                 Case{GameModel::Normal_10, 10}, Case{GameModel::Normal_15, 15}}) {
    GameData::selectModel = c.mode;
    Logic().InitRoundData();
    const _roundData& rd = *GameData::roundData;
    std::string name = GameModelName(c.mode);
    EXPECT_EQ(rd.maxNum, c.maxNum) << name;
    EXPECT_EQ(rd.phase, c.maxNum) << name;
    EXPECT_EQ(rd.giftLine, 2147483647) << name;
    EXPECT_FLOAT_EQ(rd.roundTime, static_cast<float>(GameConfig::lineTime.at(c.maxNum))) << name;
    EXPECT_FLOAT_EQ(rd.maxRoundTime, rd.roundTime) << name;
    // Before the star tutorial has been seen the meter starts nearly full.
    EXPECT_EQ(rd.starProgress, 5) << name;
    EXPECT_EQ(rd.happyDraw, 1) << name;
    // InitRoundData leaves gameMode at its default whichever mode is selected.
    EXPECT_EQ(rd.gameMode, GameModel::Guide) << name;
    EXPECT_EQ(rd.score, 0) << name;
    EXPECT_TRUE(rd.bindData.empty()) << name;
  }
}

TEST_F(LogicMgrTest, GoldGoesOnDistinctBlocksOfTheFirstLines) {
  struct Case {
    int lines, gold, placed;
  };
  for (Case c : {Case{3, 0, 0}, Case{3, 2, 2}, Case{4, 5, 5}, Case{1, 6, 6}, Case{2, -1, 0}}) {
    GameData::initRoundData();
    // One line more than PlaceInitGold may use is filled, so gold that strays above the limit has
    // a block to land on and shows up. With 1 line and 6 gold all six cells must turn gold, which
    // fails if a block is picked twice.
    FillLines(c.lines + 1);
    EXPECT_EQ(Logic().PlaceInitGold(c.lines, c.gold), c.placed) << c.lines << " lines, " << c.gold << " gold";
    auto gold = GoldBlocks();
    EXPECT_EQ(static_cast<int>(gold.size()), c.placed);
    for (auto& b : gold) EXPECT_LT(b->r, c.lines);
  }
}

TEST_F(LogicMgrTest, GoldPlacementEndsWhenThereAreFewerBlocksThanGold) {
  GameData::initRoundData();
  FillLines(1);
  // Emptying one of the six cells leaves 5 blocks in the two lines allowed, so a request for 9 has
  // to stop at 5 instead of searching on.
  GameData::SetBlock(0, 4, nullptr);
  engine::LogCapture log;
  EXPECT_EQ(Logic().PlaceInitGold(2, 9), 5);
  EXPECT_EQ(GoldBlocks().size(), 5u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "9 gold blocks wanted, 5 blocks can take one"), 1);
}

TEST_F(LogicMgrTest, TheOpeningGoldRangeExcludesItsHighEnd) {
  struct Case {
    int low, high, placed;
  };
  const int lines = GameConfig::initState["2"]["row"].get<int>();
  // The high end is left out, so 2..3 can only give 2. An empty range such as 4..4 gives its low
  // end.
  for (Case c : {Case{0, 1, 0}, Case{2, 3, 2}, Case{4, 4, 4}}) {
    GameConfig::initState["2"]["gold"] = {c.low, c.high};
    GameData::selectModel = GameModel::Normal_5;
    Logic().InitRoundData();
    Logic().InitBlockByModel();
    auto gold = GoldBlocks();
    EXPECT_EQ(static_cast<int>(gold.size()), c.placed) << c.low << ".." << c.high;
    for (auto& b : gold) EXPECT_LT(b->r, lines);
    EXPECT_EQ(Logic().curGoldCount, c.placed);
  }
}

TEST_F(LogicMgrTest, AFreshBoardRaisesItsModesFirstLines) {
  for (GameModel mode :
       {GameModel::Challenge, GameModel::Normal_5, GameModel::Normal_10, GameModel::Normal_15}) {
    std::string key = std::to_string(static_cast<int>(mode));
    const int lines = GameConfig::initState[key]["row"].get<int>();
    GameData::selectModel = mode;
    Logic().InitBlockPos();
    Logic().InitRoundData();
    // This pair names ids that are not on the board. It has to be planted after InitRoundData,
    // which makes the round, and if InitBlockByModel kept it the lookups below would return null.
    GameData::roundData->bindData = {{1000, 1001}};
    Logic().InitBlockByModel();
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c) {
        BlockRef b = GameData::GetBlock(r, c);
        EXPECT_EQ(b != nullptr, r < lines) << GameModelName(mode) << " cell " << r << "," << c;
        // The first lines carry no star and no gift.
        if (b) {
          EXPECT_NE(b->num, _block::kStarNum);
          EXPECT_FALSE(b->isDraw);
        }
      }
    // The old pairs went; the new lines' own links name their blocks.
    for (auto& p : GameData::roundData->bindData) {
      EXPECT_NE(GameData::GetBlock(p[0]), nullptr);
      EXPECT_NE(GameData::GetBlock(p[1]), nullptr);
    }
    auto gold = GameConfig::initState[key]["gold"];
    EXPECT_GE(Logic().curGoldCount, gold[0].get<int>());
    // The largest count is one below the high end, but not less than the low end: 4..4 gives
    // max(4, 3) = 4.
    EXPECT_LE(Logic().curGoldCount, std::max(gold[0].get<int>(), gold[1].get<int>() - 1));
    EXPECT_EQ(static_cast<int>(GoldBlocks().size()), Logic().curGoldCount);
  }
}

TEST_F(LogicMgrTest, TheTutorialBoard) {
  GameData::isGuide = true;
  GameData::selectModel = GameModel::Guide;
  Logic().InitRoundData();
  Logic().InitBlockByModel();
  // The picture prints the top row first, so its last line is row 0 and the 4 sits in row 1,
  // directly above the 3.
  EXPECT_EQ(GameData::BlockDataPicture(),
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|-\n"
            "-|-|-|-|-|4\n"
            "2|5|2|-|6|3\n");
  EXPECT_TRUE(GoldBlocks().empty());
  EXPECT_TRUE(GameData::roundData->bindData.empty());
}

TEST_F(LogicMgrTest, BlockPositionsById) {
  Logic().InitBlockPos();
  GameData::initRoundData();
  auto b = std::make_shared<_block>();
  GameData::SetBlock(2, 3, b);
  EXPECT_EQ(Logic().GetBlockPosByID(b->id), Logic().blockPos[2][3]);

  engine::LogCapture log;
  // An unknown id yields the zero vector and one logged error. No cell centre lies at zero, so the
  // two can't be confused.
  EXPECT_EQ(Logic().GetBlockPosByID(b->id + 50), engine::Vec3::Zero());
  EXPECT_EQ(log.Count(LogLevel::Error, "can't find block pos by id:" + std::to_string(b->id + 50)), 1);
}

TEST_F(LogicMgrTest, AFreshRoundsStarProgressIs5BeforeTheStarTutorialHasBeenSeenAnd0After) {
  Logic().InitRoundData();
  EXPECT_EQ(GameData::roundData->starProgress, 5);
  // The flag is read again at each InitRoundData, so the next round sees it without a restart.
  Storage::instance().SetStarGuide();
  Logic().InitRoundData();
  EXPECT_EQ(GameData::roundData->starProgress, 0);
}

TEST_F(LogicMgrTest, DestroyingTheRoundOrItsIdsForgetsTheSavedRound) {
  auto& store = engine::KeyValueStore::Default();
  auto saveRound = [] {
    LogicMgr::instance().InitRoundData();
    // A counter other than 0 makes the reset to 0 below visible.
    GameData::blockId = 12;
    Storage::instance().SaveRoundData();
    ASSERT_TRUE(engine::KeyValueStore::Default().HasKey("roundData"));
  };
  saveRound();
  Logic().DestoryRoundData();
  EXPECT_EQ(GameData::roundData, nullptr);
  EXPECT_FALSE(store.HasKey("roundData"));
  EXPECT_FALSE(store.HasKey("blockId"));

  saveRound();
  // Resetting the counter drops the saved round along with the saved id, as both keys are gone
  // afterwards.
  Logic().ResetBlockID();
  EXPECT_EQ(GameData::blockId, 0);
  EXPECT_FALSE(store.HasKey("roundData"));
  EXPECT_FALSE(store.HasKey("blockId"));
}

}  // namespace
}  // namespace bm
