// Round flow: the states, pause, game over, the round's end, the 20s taken
// off, video gold's cooldown and the login stamp and token check.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/BoardRules.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "core/LogicMgrShared.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "frame/EventManager.h"
#include "frame/Timer.h"
#include "frame/Util.h"
#include "game/Block.h"
#include "platform/LoginCheck.h"

namespace bm {
namespace {
using logic::FirstBlock20;
using logic::IsStar;

// Seconds between taking a 20 off and settling the blocks above it.
constexpr float kRecycleDelay = 0.25f;
// Seconds between two video golds.
constexpr int kVideoGoldCooldown = 300;
}  // namespace

// Equal day values return early, so the store is written at most once for each new day however
// often this is called.
void LogicMgr::Login() {
  const int64_t today = Util::Today();
  if (Player().todayLoginTime == today) return;
  Player().todayLoginTime = today;
  Storage::instance().SetTodayLoginTime();
}

void LogicMgr::TavroLoginToServer(std::function<void()> call, std::function<void()> refused) {
  LoginCheck::Run(GameData::tavroUserId, GameData::tavroToken, std::move(call), std::move(refused));
}

bool LogicMgr::CheckHasHistoryData() const { return GameData::roundData != nullptr; }

// Returns true when a held round is taken up again and false when a new one had to be built.
// Either way the work lists and counters start empty, so nothing in them can point at blocks of
// another board.
bool LogicMgr::InitGameData() {
  waitToMerge.clear();
  waitToFall.clear();
  waitToMergeRecord.clear();
  checkedPos.clear();
  operatingId.clear();
  settleTimers.clear();
  // Nothing of an earlier round may reach into this one: a further 20 left
  // over from a round left mid-move would otherwise take this round's first 20.
  item20_num = 0;
  pausedFrom_ = GameState::Running;
  pointBlock = nullptr;
  bindData.clear();
  bindIdList.clear();
  nextGoldLine = 0;
  nextStarLine = 0;
  curStarCount = 0;
  curGoldCount = 0;
  InitBlockPos();

  // The record has to exist before the fill, because InitBlockByModel refuses to work without one.
  // Saving comes last so that the stored round already has its blocks.
  if (!GameData::roundData) {
    InitRoundData();
    InitBlockByModel();
    Storage::instance().SaveRoundData();
    return false;
  }
  // The counters were zeroed above, so for a resumed round they are rebuilt from the blocks on the
  // board.
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c)) {
        if (IsStar(b)) ++curStarCount;
        if (b->isGold) ++curGoldCount;
      }
  // Stars leave in pairs, so a single one left cannot merge; a new star line is drawn for one star
  // as well as for none.
  if (curStarCount <= 1) nextStarLine = engine::Random::Range(3, 5);
  if (curGoldCount <= 1) nextGoldLine = engine::Random::Range(5, 9);
  return true;
}

void LogicMgr::SetGameState(GameState state) { GameData::gameState = state; }

void LogicMgr::SetOperateState(OperateState state) { GameData::operateState = state; }

void LogicMgr::PauseGame() {
  GameState& state = GameData::gameState;
  // A second pause must not get past here: it would see Pause as the current state and overwrite
  // pausedFrom_ with Running, losing a UsingProp that was to be restored.
  if (state == GameState::WaitToStart || state == GameState::Pause) return;
  pausedFrom_ = state == GameState::UsingProp ? GameState::UsingProp : GameState::Running;
  state = GameState::Pause;
}

// Outside WaitToStart this ends in Running unless a pause was taken during UsingProp. Resetting
// pausedFrom_ keeps that choice from leaking into the next pause.
void LogicMgr::ResumeGame() {
  GameState& state = GameData::gameState;
  if (state == GameState::WaitToStart) return;
  state = state == GameState::Pause ? pausedFrom_ : GameState::Running;
  pausedFrom_ = GameState::Running;
}

// While paused, only the state to return to changes. Writing Running straight into gameState would
// lift the pause, for example one MergeGift started.
void LogicMgr::EndUsingProp() {
  if (GameData::gameState == GameState::Pause)
    pausedFrom_ = GameState::Running;
  else
    GameData::gameState = GameState::Running;
}

// All three must hold: no block is held, none is still falling or merging, and the operate state
// is back at Idle.
bool LogicMgr::CheckCanProceed() const {
  return !pointBlock && operatingId.empty() && GameData::operateState == OperateState::Idle;
}

bool LogicMgr::CheckIsGameOver() const {
  if (!GameData::roundData || GameData::roundData->blockData.empty()) return true;
  // Falls go towards lower rows, so row - 1 is the top; one block there is enough to end the
  // round.
  for (int c = 0; c < GameConfig::colunm; ++c)
    if (GameData::GetBlock(GameConfig::row - 1, c)) return true;
  return false;
}

bool LogicMgr::AnyMergePossible() const {
  return GameData::roundData && bm::AnyMergePossible(*GameData::roundData);
}

void LogicMgr::GameOver() { EventManager::instance().NotifyUIEvent(UIEventType::GameOverAnima); }

void LogicMgr::GameDestory() {
  std::vector<Block*> views;
  // The views are gathered first, so the loop that destroys them does not depend on blockObjDic
  // staying unchanged meanwhile.
  for (auto& [id, view] : blockObjDic) views.push_back(view);
  for (Block* view : views)
    if (view) view->Destory();
  blockObjDic.clear();
  offsetPos.clear();
  pointBlock = nullptr;
  bindData.clear();
}

// Only the grid cell is emptied here. The view stays registered under its id until RecycleBlock20
// deletes it, so the caller can use it in between. With no 20 on the board the outputs stay -1,
// null and -1.
void LogicMgr::GetBlock20(int& id, Block*& block20, int& pos) {
  engine::Log::Info("--Get Block 20 Object--");
  id = -1;
  block20 = nullptr;
  pos = -1;
  BlockRef b = FirstBlock20();
  if (!b) {
    engine::Log::Warning("[LogicMgr] no 20 on the board to take off");
    return;
  }
  id = b->id;
  // Row and column are packed into one number: row 3, column 4 gives 34.
  pos = b->r * 10 + b->c;
  block20 = GetBlockObj(id);
  GameData::SetBlock(b->r, b->c, nullptr);
}

void LogicMgr::RecycleBlock20(Block* /*block20*/, int id, int /*pos*/) {
  engine::Log::Info("Recycle 20 id :" + std::to_string(id));
  // A negative id is what GetBlock20 hands out when it found nothing.
  if (id >= 0) DeleteBlockObj(id);
  // Even with nothing taken off the move must end, so the board settles in any case.
  Timer::instance().AddTimer(
      kRecycleDelay, [] { LogicMgr::instance().CheckOperate(); }, 1);
}

// The call that finds the cooldown over may return a negative number: with the end at 1000 and the
// time at 1010 it gives -10, and 0 from then on. Callers must take anything up to 0 as ready.
int LogicMgr::GetVideoLeftTime() {
  _playData& player = Player();
  if (player.nextVideoGoldAvailable == 0) return 0;
  const int64_t left = static_cast<int64_t>(player.nextVideoGoldAvailable) - Util::Now();
  // Clearing the stamp makes later calls leave at the zero test, so the expiry is saved once.
  if (left <= 0) {
    player.nextVideoGoldAvailable = 0;
    Storage::instance().SavePlayerData();
  }
  return static_cast<int>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
}

void LogicMgr::DoneWatchVideo() {
  Storage::instance().GainVideoGold();
  // Taken at time 1000, the next video gold is due at 1300.
  Player().nextVideoGoldAvailable = static_cast<int>(Util::Now() + kVideoGoldCooldown);
  Storage::instance().SavePlayerData();
}

bool LogicMgr::IsTriggerCutGuide() const {
  return !Storage::instance().IsGuideCut() && GameData::roundData && !GameData::roundData->bindData.empty();
}

}  // namespace bm
