// Skills: aiming and casting the star and the bomb, the bomb's row clearing,
// the blocks the star sweeps off.
#include <algorithm>
#include <string>

#include "core/BoardRules.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/audio/AudioManager.h"
#include "game/Block.h"

namespace bm {
namespace {
// Seconds between the clearing and the settling of the blocks above.
constexpr float kBoomSettleDelay = 1.0f;

// Keeps first-seen order. The search is linear, which suits lists no longer than the blocks on a
// board.
void PushOnce(std::vector<int>& list, int id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

const char* SkillName(SkillType type) {
  switch (type) {
    case SkillType::Null:
      return "Null";
    case SkillType::Star:
      return "Star";
    case SkillType::Time:
      return "Time";
    case SkillType::Cut:
      return "Cut";
    case SkillType::Boom:
      return "Boom";
  }
  return "unknown";
}
}  // namespace

void LogicMgr::SetSkillType(SkillType type) {
  if (!GameData::roundData) {
    engine::Log::Error(std::string("[LogicMgr] SetSkillType ") + SkillName(type) + " without a round record");
    return;
  }
  GameData::roundData->usingSkill = type;
}

std::vector<int> LogicMgr::GetSkillRows(int r, int lineNum) const {
  return bm::GetSkillRows(r, lineNum, GameConfig::row);
}

// Returns Null for a refused cast and leaves the record as it was, so the player's choice and
// charges survive a refusal. Only a star is checked against and paid from a count here; a boom
// passes without one.
SkillType LogicMgr::TakeSkillCast() {
  _roundData* rd = GameData::roundData.get();
  if (!rd) {
    engine::Log::Error("[LogicMgr] a skill cast without a round record is refused");
    return SkillType::Null;
  }
  const SkillType skill = rd->usingSkill;
  if (GameData::gameState != GameState::UsingProp) {
    engine::Log::Warning(std::string("[LogicMgr] skill ") + SkillName(skill) +
                         " not cast: the round is not choosing a target");
    return SkillType::Null;
  }
  if (skill != SkillType::Star && skill != SkillType::Boom) {
    engine::Log::Warning(std::string("[LogicMgr] skill ") + SkillName(skill) + " is not cast on a block");
    return SkillType::Null;
  }
  if (skill == SkillType::Star && rd->starCount <= 0) {
    engine::Log::Warning("[LogicMgr] star skill not cast: no star charge left");
    return SkillType::Null;
  }
  // Emptied before returning, so a second call for the same choice is refused by the Star/Boom
  // test above.
  rd->usingSkill = SkillType::Null;
  if (skill == SkillType::Star) {
    --rd->starCount;
    // Saved as soon as the charge is spent, so a restart does not give it back.
    Storage::instance().SaveRoundData();
  }
  return skill;
}

void LogicMgr::DoBoomSkill(const std::vector<int>& rows) {
  if (!GameData::roundData) {
    engine::Log::Error("[LogicMgr] DoBoomSkill without a round record");
    return;
  }
  if (IsClearingRows()) {
    engine::Log::Warning("[LogicMgr] rows are being cleared already; a second clearing is refused");
    return;
  }
  // Each id is noted once even if rows names the same row twice. With no block found, the timers
  // still run and the round still moves on.
  std::vector<int> ids;
  for (int r : rows) {
    if (r < 0 || r >= GameConfig::row) {
      engine::Log::Warning("[LogicMgr] row " + std::to_string(r) + " is off the board and is not cleared");
      continue;
    }
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c)) PushOnce(ids, b->id);
  }
  for (int id : ids)
    if (Block* view = GetBlockObj(id)) view->Shake(kBoomShakeTime);
  // Busy until the settling, so no drag starts on a block about to go.
  GameData::operateState = OperateState::Operate;
  // The list is local, so the callback takes its own copy. It reaches the manager through
  // instance() instead of capturing this.
  boomTimer = Timer::instance().AddTimer(
      kBoomShakeTime, [ids] { LogicMgr::instance().ClearNotedBlocks(ids); }, 1);
}

void LogicMgr::ClearNotedBlocks(const std::vector<int>& ids) {
  AudioManager::instance().PlaySound(SfxType::starMerge);
  // Ids, not views, were noted: a block may have gone during the shaking.
  std::vector<int> present;
  for (int id : ids)
    if (BlockRef b = GameData::GetBlock(id)) {
      present.push_back(id);
      // The third member marks a block blown up, not merged: the screen shows a blast.
      EventManager::instance().NotifyUIEvent(UIEventType::DoMerge,
                                             Param::Make(b->num, CellPos(b->r, b->c), true));
    }
  for (int id : present) DeleteBlockObj(id);
  EventManager::instance().NotifyUIEvent(UIEventType::HideBoomSkillMask);
  boomTimer = Timer::instance().AddTimer(
      kBoomSettleDelay,
      [] {
        LogicMgr& logic = LogicMgr::instance();
        logic.boomTimer = 0;
        logic.CheckUpdatedPointAfterSkill();
      },
      1);
}

bool LogicMgr::IsClearingRows() const {
  // A timer cleared with the whole list (the screen went) ends the clearing too.
  return boomTimer != 0 && Timer::instance().Contains(boomTimer);
}

void LogicMgr::CheckUpdatedPointAfterSkill() {
  if (GameData::roundData) GameData::roundData->usingSkill = SkillType::Null;
  if (GameData::gameState == GameState::Relive) {
    GameData::gameState = GameState::WaitToStart;
    // The relive was paid for: a round resumed later starts from the cleared board.
    Storage::instance().SaveRoundData();
    EventManager::instance().NotifyUIEvent(UIEventType::ReliveFinish);
    // The blocks above the cleared rows come down while the round waits for the next drag.
    GameData::operateState = OperateState::DoMerge;
    CheckOperate();
    return;
  }
  EndUsingProp();
  GameData::operateState = OperateState::DoMerge;
  CheckOperate();
}

// Returns 0 for a block already gone, so a stale id from a sweep list adds nothing.
int LogicMgr::DestoryBlockByStar(int id) {
  BlockRef b = GameData::GetBlock(id);
  if (!b) return 0;
  const int points = b->num;
  DeleteBlockObj(id);
  return points;
}

}  // namespace bm
