#pragma once
#include <memory>
#include <string>

#include "core/GameEnums.h"
#include "core/_block.h"
#include "core/_roundData.h"
#include "data/_playData.h"

namespace bm {

// The process-wide holder of the live round and its states.
class GameData {
 public:
  static inline _playData playData;
  // Last block id handed out; saved with the round.
  static inline int blockId = 0;
  // Mode chosen for the round being played or about to start.
  static inline GameModel selectModel = GameModel::Guide;
  static inline GameState gameState = GameState::WaitToStart;
  static inline OperateState operateState = OperateState::Idle;
  // The live round record; null when there is no unfinished round.
  static inline std::shared_ptr<_roundData> roundData;
  static inline bool isGuide = false;
  // The tutorial step (a GuideStep value once the tutorial exists).
  static inline int guideStep = 0;
  // Platform login.
  static inline std::string tavroUserId;
  static inline std::string tavroToken;

  // Adds 1 to blockId and returns it (1 after a reset).
  static int GetBlockID();
  // First block with this id, scanning rows from 0 and columns from 0; null
  // when there is no round or no such block.
  static BlockRef GetBlock(int id);
  // The cell's block; null for an empty cell, a cell outside the grid or no round.
  static BlockRef GetBlock(int r, int c);
  // Puts data (or emptiness) into the cell and sets its r and c. Outside the
  // grid or without a round nothing changes and "setBlock Error:" is logged.
  static void SetBlock(int r, int c, BlockRef data);
  // Empties the cell of the block with this id; nothing when it is not on the
  // board. The second argument is not used.
  static void SetBlock(int id, BlockRef _Block);

  // A fresh round record: empty board, maxNum and phase 5, happyDraw 1,
  // starProgress 5 until the star tutorial has been seen.
  static void initRoundData();
  // Logs the text; "" means no round, anything else becomes the round record.
  // Throws std::runtime_error (and leaves no round) when the text is not one.
  static void loadRoundData(const std::string& jsonStr);
  // Logs the board picture; nothing without a round.
  static void LogBlockData();
  // The board picture: rows from the top down, "-" empty, "*" star.
  static std::string BlockDataPicture();

  // Back to the state at process start (tests).
  static void Reset();
};

}  // namespace bm
