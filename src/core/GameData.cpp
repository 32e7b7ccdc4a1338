/*
 * Holds the live player, challenge and round records in static members and rebuilds them from
 * saved text. The player and challenge loads parse into a local record and assign it on success,
 * while the round load drops the old round before it parses. Board access goes through the cell
 * functions, which check the grid before they index it. Loading the player ends in SeeToday, which
 * compares the calendar with a day kept in the player record, so that record must be in place
 * before the daily gate is asked.
 */
#include "core/GameData.h"

#include <algorithm>
#include <stdexcept>

#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/Util.h"
#include "meta/AchieveManager.h"
#include "meta/TaskManager.h"

namespace bm {
namespace {
// Measures the row that is asked for, so a row shorter than the others is not read past its end; r
// is tested before it is used as an index.
bool InGrid(const _roundData& rd, int r, int c) {
  return r >= 0 && c >= 0 && r < static_cast<int>(rd.blockData.size()) &&
         c < static_cast<int>(rd.blockData[static_cast<size_t>(r)].size());
}
}  // namespace

// Uniqueness rests on the counter being at or above the ids on the board: with blockId 12 the next
// block gets 13.
int GameData::GetBlockID() { return ++blockId; }

BlockRef GameData::GetBlock(int id) {
  if (!roundData) return nullptr;
  for (auto& line : roundData->blockData)
    for (auto& b : line)
      if (b && b->id == id) return b;
  return nullptr;
}

BlockRef GameData::GetBlock(int r, int c) {
  if (!roundData || r >= GameConfig::row || c >= GameConfig::colunm || !InGrid(*roundData, r, c))
    return nullptr;
  return roundData->blockData[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

void GameData::SetBlock(int r, int c, BlockRef data) {
  if (!roundData || r >= GameConfig::row || c >= GameConfig::colunm || !InGrid(*roundData, r, c)) {
    engine::Log::Error("setBlock Error:" + std::to_string(r) + "|" + std::to_string(c));
    return;
  }
  // The cell the block stood in before is not emptied here, so a move has to clear that one as
  // well or the block stands in two cells.
  if (data) {
    data->r = r;
    data->c = c;
  }
  roundData->blockData[static_cast<size_t>(r)][static_cast<size_t>(c)] = std::move(data);
}

// The block is found by scanning, but the cell emptied is the one its r and c name, so these must
// agree with where it stands.
void GameData::SetBlock(int id, BlockRef) {
  if (BlockRef b = GetBlock(id))
    roundData->blockData[static_cast<size_t>(b->r)][static_cast<size_t>(b->c)] = nullptr;
}

void GameData::initRoundData() {
  auto rd = std::make_shared<_roundData>();
  rd->starProgress = Storage::instance().IsGuideStar() ? 0 : 5;
  roundData = std::move(rd);
}

void GameData::loadRoundData(const std::string& jsonStr, int savedBlockId) {
  engine::Log::Info("loadRoundData: " + (jsonStr.empty() ? std::string("no round")
                                                         : std::to_string(jsonStr.size()) + " characters"));
  roundData = nullptr;
  if (jsonStr.empty()) {
    // Ids live as long as their round: with none left, any counter may restart.
    blockId = savedBlockId < 0 || savedBlockId > kLastLoadedBlockId ? 0 : savedBlockId;
    return;
  }
  // blockId is set only after parsing and validation, so a throw from either leaves the counter as
  // it was.
  std::shared_ptr<_roundData> rd = _roundData::FromJsonText(jsonStr);
  rd->Validate();
  // When there is no id range, 1..0 stands in: it passes the lowest and largest tests, so the
  // saved counter is kept, or raised to 0 if it was negative.
  const auto [lowest, largest] = rd->BlockIdRange().value_or(std::array<int, 2>{1, 0});
  if (lowest < 1 || largest > kLastLoadedBlockId || savedBlockId > kLastLoadedBlockId) {
    // Negative ids mark falls onto a merge, and a counter past INT_MAX wraps
    // into them: the board could no longer settle.
    const int n = rd->RenumberBlocks();
    engine::Log::Warning("[roundData] block ids " + std::to_string(lowest) + ".." + std::to_string(largest) +
                         " with the counter at " + std::to_string(savedBlockId) + " are renumbered 1.." +
                         std::to_string(n));
    blockId = n;
  } else if (savedBlockId < largest) {
    engine::Log::Warning("[roundData] the block-id counter " + std::to_string(savedBlockId) +
                         " is behind block id " + std::to_string(largest) + "; it is raised to it");
    // With the counter saved as 7 and block 12 on the board, blockId becomes 12 and the next new
    // block is 13.
    blockId = largest;
  } else {
    blockId = savedBlockId;
  }
  roundData = std::move(rd);
}

std::string GameData::BlockDataPicture() {
  std::string out;
  if (!roundData) return out;
  for (int r = GameConfig::row - 1; r >= 0; --r) {
    for (int c = 0; c < GameConfig::colunm; ++c) {
      if (c > 0) out += '|';
      BlockRef b = GetBlock(r, c);
      if (!b)
        out += '-';
      else if (b->num == _block::kStarNum)
        out += '*';
      else
        out += std::to_string(b->num);
    }
    out += '\n';
  }
  return out;
}

void GameData::initPlayerData() {
  _playData d;
  d.achieveData = AchieveManager::instance().InitAchieve(GameConfig::achieveCfg);
  playData = std::move(d);
  playDataLoaded = true;
}

void GameData::loadPlayerData(const std::string& jsonStr, std::vector<std::string>* mended) {
  if (jsonStr.empty()) {
    initPlayerData();
  } else {
    _playData d;
    std::string error;
    if (!_playData::FromJsonText(jsonStr, GameConfig::achieveCfg, d, error, mended))
      throw std::runtime_error(error);
    playData = std::move(d);
    playDataLoaded = true;
  }
  Storage& storage = Storage::instance();
  playData.todayBestScore = storage.GetTodayBest();
  playData.todayPlayTime = storage.GetTodayPlayTime();
  playData.todayLoginTime = storage.GetTodayLoginTime();
  const std::string today = Util::GetTodayTimeStamp();
  // Tested for a difference, not for a later day, so unlike the daily gate a clock that was set
  // back clears these counters too.
  if (playData.videoTimeStamp != today) {
    playData.videoAdShowTime = 0;
    playData.videoAdClickTime = 0;
    playData.videoTimeStamp = today;
  }
  // Comes last because SeeToday may save the player record, which should already hold the values
  // set above.
  if (SeeToday()) TaskManager::instance().InitTask();
}

// With the clock on day 5 and day 7 the latest seen, this gives day 7.
int64_t GameData::CountedDay() { return std::max(Util::Today(), playData.latestDayTime); }

// Returns true on every call of the same day, not just the first, so true alone does not mean that
// a new day has begun.
bool GameData::SeeToday() {
  const int64_t today = Util::Today();
  int64_t& latest = playData.latestDayTime;
  if (today < latest) {
    engine::Log::Warning("[GameData] the clock went back " + std::to_string((latest - today) / 86400) +
                         " day(s) before the latest day seen (" + std::to_string(latest) +
                         "); nothing daily is renewed until the calendar passes it");
    return false;
  }
  if (today > latest) {
    // latest is a reference into playData, so the new day is in the record before it is saved.
    latest = today;
    Storage::instance().SavePlayerData();
  }
  return true;
}

void GameData::initChallengeData() {
  // A configured target of 0 or less leaves the record's own default in that slot.
  _challengeData d;
  d.InitTime = Util::Today();
  // The configured targets, so a record dealt after a tuning change pays what the window shows.
  for (size_t i = 0; i < d.target.size(); ++i)
    if (const int target = GameConfig::GetChallengeTarget(static_cast<int>(i)); target > 0)
      d.target[i] = target;
  challengeData = d;
  Storage::instance().SaveChallengeData();
}

void GameData::loadChallengeData(const std::string& jsonStr, std::vector<std::string>* mended) {
  if (jsonStr.empty()) {
    initChallengeData();
    return;
  }
  _challengeData d;
  std::string error;
  if (!_challengeData::FromJsonText(jsonStr, d, error, mended)) throw std::runtime_error(error);
  challengeData = d;
}

void GameData::LogBlockData() {
  if (!roundData) return;
  engine::Log::Info(BlockDataPicture());
}

// Changes the members in memory and makes no Storage call, so what was saved stays saved.
void GameData::Reset() {
  blockId = 0;
  selectModel = GameModel::Guide;
  gameState = GameState::WaitToStart;
  operateState = OperateState::Idle;
  roundData = nullptr;
  isGuide = false;
  guideStep = 0;
  tavroUserId.clear();
  tavroToken.clear();
  playData = _playData();
  playDataLoaded = false;
  boardGoldUnsaved = 0;
  challengeData = _challengeData();
}

}  // namespace bm
