#pragma once
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/_block.h"
#include "core/_roundData.h"
#include "data/_challengeData.h"
#include "data/_playData.h"

namespace bm {

// The process-wide holder of the live records: the player, the daily
// challenge, the round and its states.
class GameData {
 public:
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
  // Platform login; the user id is also the store key.
  static inline std::string tavroUserId;
  static inline std::string tavroToken;
  // The player record. Always present: a constructed record until the saved
  // data loads, and Storage.Init always leaves a readable one in its place.
  static inline _playData playData;
  static inline _challengeData challengeData;
  // True once the player record was loaded or freshly made. Until then the
  // record in memory is a stand-in, and saving it would overwrite the
  // player's saved one (a start whose configuration failed never loads it).
  static inline bool playDataLoaded = false;
  // Gold the live round's blocks paid since the round was last saved: in playData
  // already, but kept out of every saved player record until the round is saved
  // (or dropped), in one transaction with it. A killed process then keeps either
  // the block on the board or its coin in the purse, never both nor neither.
  static inline int boardGoldUnsaved = 0;

  // A fresh player record (achievements dealt from the configuration); not saved.
  static void initPlayerData();
  // Rebuilds the player record from saved text, "" giving a fresh one, then
  // takes today's values from the store (best score, rounds, login day),
  // clears the video counters on a new day and renews the tasks (SeeToday
  // permitting). Saved only when the tasks are renewed or the day moves on.
  // Throws std::runtime_error, leaving the record as it was, when the text is
  // not a player record. Values replaced because they cannot stand are
  // described in `mended` when it is given.
  static void loadPlayerData(const std::string& jsonStr, std::vector<std::string>* mended = nullptr);
  // The gate of the daily renewals (tasks, sign-in day, free spin, challenge), at every
  // start and menu showing. A later day than the latest seen (playData.latestDayTime)
  // becomes the latest, saved; true. A day before it means the clock was set back: it
  // renews nothing (false, logged), so each day is counted once, however the clock moves.
  static bool SeeToday();
  // The day that counts now: today, or while the clock stands behind the latest day
  // seen, that day (a sign-in, a day's flags and counters belong to it).
  static int64_t CountedDay();
  // A fresh challenge record of today, saved at once.
  static void initChallengeData();
  // Rebuilds the challenge record from saved text ("" gives a fresh, saved
  // one). Throws std::runtime_error, leaving the record as it was, when the
  // text is not a challenge record; `mended` as for loadPlayerData.
  static void loadChallengeData(const std::string& jsonStr, std::vector<std::string>* mended = nullptr);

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
  // The round saved as jsonStr ("" for none) with the block-id counter saved
  // beside it becomes the live round and blockId; logs its length, never the
  // text. The round is checked as a whole (_roundData::Validate). The counter
  // is raised past every id on the board; when an id is not positive, or an
  // id or the counter is past kLastLoadedBlockId, the blocks are renumbered
  // 1..n and the counter is n (without a round it restarts at 0). Throws
  // std::runtime_error, leaving no round, when the text is not a round that
  // can be trusted.
  static void loadRoundData(const std::string& jsonStr, int savedBlockId);
  // The largest block id a loaded round may go on from: the rest of the int
  // range is more ids than any round hands out.
  static constexpr int kLastLoadedBlockId = INT_MAX - (1 << 30);
  // Logs the board picture; nothing without a round.
  static void LogBlockData();
  // The board picture: rows from the top down, "-" empty, "*" star.
  static std::string BlockDataPicture();

  // Back to the state at process start (tests).
  static void Reset();
};

// The player record, as the screens and managers read it.
inline _playData& Player() { return GameData::playData; }

}  // namespace bm
