#pragma once
#include <array>
#include <vector>

#include "core/_block.h"
#include "engine/core/Math.h"
#include "frame/Singleton.h"

namespace bm {

// The board rules. Works on GameData::roundData.
class LogicMgr : public Singleton<LogicMgr> {
 public:
  // Cell centres in the board node's local space, [row][column].
  std::vector<std::vector<engine::Vec3>> blockPos;

  // The drag in progress: the pressed block and the blocks of its linked group
  // (the pressed one included). Empty while nothing is pressed.
  BlockRef pointBlock;
  std::vector<BlockRef> bindData;

  // Gold blocks the engine believes to be on the board.
  int curGoldCount = 0;

  // Builds blockPos from the board geometry of GameConfig.
  void InitBlockPos();
  // A fresh round record for GameData::selectModel.
  void InitRoundData();
  // The first fill of a fresh board for the chosen mode: the tutorial board,
  // or the mode's first lines with their gold blocks.
  void InitBlockByModel();
  // The fixed tutorial board.
  void InitForGuide();
  // Marks goldCount distinct blocks of rows 0..lineCount-1 as gold and returns
  // how many it marked; never more than there are blocks to mark.
  int PlaceInitGold(int lineCount, int goldCount);
  // Seconds between lines at the current phase.
  int GetRoundTime() const;
  // Cell centre of the block with this id; (0, 0, 0) and an error when it is
  // not on the board.
  engine::Vec3 GetBlockPosByID(int id) const;
  // [min row, max row, min column, max column] offsets of the dragged group
  // from the pressed block; zeros when nothing is pressed.
  std::array<int, 4> GetBlockBroder() const;
  // Drops the round record and the saved round.
  void DestoryRoundData();
  // Restarts block ids from 0 and deletes the saved round.
  void ResetBlockID();
};

}  // namespace bm
