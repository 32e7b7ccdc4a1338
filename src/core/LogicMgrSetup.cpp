// Round set-up: the cell centres, a fresh round record and its first fill.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "core/LogicMgrShared.h"
#include "data/GameConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace bm {
namespace {
using logic::kNoGift;

// The fixed tutorial board: (row, column, number).
constexpr std::array<std::array<int, 3>, 6> kGuideBoard = {{
    {0, 0, 2},
    {0, 1, 5},
    {0, 2, 2},
    {0, 4, 6},
    {0, 5, 3},
    {1, 5, 4},
}};
}  // namespace

void LogicMgr::InitBlockPos() {
  // Assigning empty rows drops the earlier centres, so calling this for every round does not make
  // the rows grow.
  blockPos.assign(static_cast<size_t>(GameConfig::row), {});
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      blockPos[static_cast<size_t>(r)].push_back(
          {GameConfig::startX + static_cast<float>(c * GameConfig::blockSize),
           GameConfig::startY + static_cast<float>(r * GameConfig::blockSize), 0});
}

// Replaces the round record. Models other than the two tested below keep the maxNum and phase that
// initRoundData leaves.
void LogicMgr::InitRoundData() {
  GameData::initRoundData();
  _roundData& rd = *GameData::roundData;
  rd.giftLine = kNoGift;
  if (GameData::selectModel == GameModel::Normal_10) {
    rd.maxNum = 10;
    rd.phase = 10;
  } else if (GameData::selectModel == GameModel::Normal_15) {
    rd.maxNum = 15;
    rd.phase = 15;
  }
  rd.roundTime = static_cast<float>(GetRoundTime());
  rd.maxRoundTime = rd.roundTime;
}

void LogicMgr::InitBlockByModel() {
  if (!GameData::roundData) {
    engine::Log::Error("[LogicMgr] InitBlockByModel without a round record");
    return;
  }
  GameData::roundData->bindData.clear();
  // The tutorial takes nothing from initState: no produced lines and no gold drawn.
  if (GameData::isGuide) {
    InitForGuide();
    return;
  }
  std::string mode = std::to_string(static_cast<int>(GameData::selectModel));
  const auto& state = GameConfig::initState;
  // This test must come before the lookups below, which take the mode's entry for granted.
  if (!state.is_object() || !state.contains(mode)) {
    engine::Log::Error("[LogicMgr] initState has no entry for mode " + mode + "; the board starts empty");
    curGoldCount = 0;
    return;
  }
  // A configured count below 0 becomes 0 and one above the board height becomes row, so the fill
  // stays on the board.
  int lines = std::clamp(state[mode]["row"].get<int>(), 0, GameConfig::row);
  int goldLow = state[mode]["gold"][0].get<int>();
  int goldHigh = state[mode]["gold"][1].get<int>();
  // The lines come before the gold, since PlaceInitGold can only mark blocks that already exist.
  for (int i = 0; i < lines; ++i) ProduceNewLine(false);
  int gold = engine::Random::RangeExclusive(goldLow, goldHigh);
  // The count kept is what was really placed, which may be less than the number drawn.
  curGoldCount = PlaceInitGold(lines, gold);
}

// Column 3 is left empty on purpose of the tutorial: OperateEnd waits for a 4 at row 0, column 3
// before it leaves the GuideDragOff4 step.
void LogicMgr::InitForGuide() {
  for (auto& [r, c, num] : kGuideBoard) {
    auto b = std::make_shared<_block>();
    b->num = num;
    GameData::SetBlock(r, c, std::move(b));
  }
}

// Marks random blocks in the lowest lineCount rows and returns how many it marked, 0 when either
// argument is not positive.
int LogicMgr::PlaceInitGold(int lineCount, int goldCount) {
  if (goldCount <= 0 || lineCount <= 0) return 0;
  lineCount = std::min(lineCount, GameConfig::row);
  int free = 0;
  for (int r = 0; r < lineCount; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c); b && !b->isGold) ++free;
  // The draw below retries until it hits a block without gold, so it may only
  // ask for as many as there are.
  if (goldCount > free) {
    engine::Log::Warning("[LogicMgr] " + std::to_string(goldCount) + " gold blocks wanted, " +
                         std::to_string(free) + " blocks can take one");
    goldCount = free;
  }
  for (int left = goldCount; left > 0;) {
    int index = engine::Random::Range(0, lineCount * GameConfig::colunm - 1);
    // One number stands for a cell, row by row: with 6 columns, index 8 would be row 1, column 2.
    BlockRef b = GameData::GetBlock(index / GameConfig::colunm, index % GameConfig::colunm);
    // A miss leaves the remaining count alone and draws again, so each pass that counts marks a
    // different block.
    if (!b || b->isGold) continue;
    b->isGold = true;
    --left;
  }
  return goldCount;
}

int LogicMgr::GetRoundTime() const { return GameConfig::GetLineTime(); }

}  // namespace bm
