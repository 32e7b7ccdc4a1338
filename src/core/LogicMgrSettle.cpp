// Settling: falls and merges until the board is at rest, the score and the
// gold and gifts of a merge, the end of a move.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/BoardRules.h"
#include "core/GameData.h"
#include "core/GoldBank.h"
#include "core/LogicMgr.h"
#include "core/LogicMgrShared.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/Util.h"
#include "frame/window/WindowFactory.h"
#include "frame/window/WindowManager.h"
#include "game/Block.h"
#include "meta/AchieveManager.h"
#include "meta/TaskManager.h"

namespace bm {
namespace {
using logic::Contains;
using logic::FirstBlock20;
using logic::kGoalNum;
using logic::kStar;

// Seconds a merged pair stays busy before the board settles on.
constexpr float kMergeDelay = 0.2f;
// Seconds between the tutorial's last move and its closing window.
constexpr float kGuideFinishDelay = 0.3f;
// The score that arms the round's gift.
constexpr int kGiftScore = 1500;
// A merge in the tutorial moves it on to its next step.
constexpr std::pair<GuideStep, GuideStep> kGuideAdvance[] = {
    {GuideStep::GuideMerge2, GuideStep::GuideDragOff4}, {GuideStep::GuideMerge3, GuideStep::GuideMerge4},
    {GuideStep::GuideMerge4, GuideStep::GuideMerge5},   {GuideStep::GuideMerge5, GuideStep::GuideMerge6},
    {GuideStep::GuideMerge6, GuideStep::GuideTime},
};
}  // namespace

void LogicMgr::CheckOperate() {
  engine::Log::Info("CheckOperate");
  checkedPos.clear();
  // A pass that outlived its round has nothing to settle, and must not end a
  // move: that would save "no round" over a round kept in the store.
  if (!GameData::roundData) return;
  std::vector<std::array<int, 2>> falls;
  std::vector<std::array<int, 2>> merges;
  for (int c = 0; c < GameConfig::colunm; ++c)
    for (int r = 0; r < GameConfig::row; ++r) {
      int pos = r * 10 + c;
      if (Contains(checkedPos, pos)) continue;
      CheckDownBlock(pos, falls, merges);
      for (const auto& f : falls)
        if (!Util::isContains(waitToFall, f)) waitToFall.push_back(f);
      for (const auto& m : merges)
        if (!Util::isContains(waitToMerge, m)) waitToMerge.push_back(m);
    }
  if (!waitToFall.empty() || !waitToMerge.empty()) {
    DoOperate();
  } else if (!pointBlock && operatingId.empty() && !SettlePending()) {
    OperateEnd();
  }
}

void LogicMgr::CheckDownBlock(int pos, std::vector<std::array<int, 2>>& fallList,
                              std::vector<std::array<int, 2>>& mergeList) {
  fallList.clear();
  mergeList.clear();
  if (!GameData::roundData) return;
  Settling settling{&operatingId, &waitToMergeRecord, std::nullopt};
  if (pointBlock) settling.held = pointBlock->id;
  bm::CheckDownBlock(*GameData::roundData, pos, fallList, mergeList, settling);
  // Every member is scheduled; one that falls onto an equal number leaves the
  // grid now, its record kept for the merge that waits for the landing.
  size_t merge = 0;
  for (const auto& fall : fallList) {
    BlockRef m = GameData::GetBlock(std::abs(fall[0]));
    checkedPos.push_back(m->r * 10 + m->c);
    if (fall[0] >= 0) continue;
    const int landingId = mergeList[merge++][1];
    waitToMergeRecord[m->id] = m->copy();
    waitToMergeRecord[landingId] = GameData::GetBlock(landingId);
    GameData::SetBlock(m->r, m->c, nullptr);
    BreakLink(m->id);
  }
}

int LogicMgr::GetDownOffset(int id) const {
  if (!GameData::roundData) return 0;
  return bm::GetDownOffset(*GameData::roundData, id, {nullptr, &waitToMergeRecord, std::nullopt});
}

void LogicMgr::DoOperate() {
  engine::Log::Info("DoOperate");
  GameData::operateState = OperateState::Operate;
  DoFall([] { LogicMgr::instance().CheckOperate(); });
  DoMerge([] { LogicMgr::instance().CheckOperate(); });
}

void LogicMgr::DoFall(const std::function<void()>& finish) {
  engine::Log::Info("Do Fall");
  auto inFlight = std::make_shared<int>(0);
  for (size_t i = 0; i < waitToFall.size();) {
    auto [entry, min_r] = waitToFall[i];
    const int id = std::abs(entry);
    if (Contains(operatingId, id)) {
      ++i;
      continue;
    }
    if (BlockRef b = GameData::GetBlock(id); entry >= 0 && b) {
      BlockRef there = GameData::GetBlock(min_r, b->c);
      if ((there && there != b) || min_r >= b->r) {
        // A fall planned on an older board: never land on another block nor
        // rise; the next scan finds this one its place.
        engine::Log::Error("[LogicMgr] block " + std::to_string(id) + " at " + std::to_string(b->r) + "|" +
                           std::to_string(b->c) + " cannot fall to row " + std::to_string(min_r));
        waitToFall.erase(waitToFall.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
    }
    operatingId.push_back(id);
    ++*inFlight;
    engine::Log::Info("id:" + std::to_string(id));
    Block* view = GetBlockObj(id);
    if (entry >= 0) {
      if (BlockRef b = GameData::GetBlock(id)) {
        const int c = b->c;
        BlockRef moved = b->copy();
        GameData::SetBlock(b->r, c, nullptr);
        GameData::SetBlock(min_r, c, std::move(moved));
      }
    }
    waitToFall.erase(waitToFall.begin() + static_cast<std::ptrdiff_t>(i));
    engine::Log::Info("min_r:" + std::to_string(min_r));
    auto land = [inFlight, finish](int landedId, int) {
      auto& busy = LogicMgr::instance().operatingId;
      if (auto at = std::find(busy.begin(), busy.end(), landedId); at != busy.end()) busy.erase(at);
      if (--*inFlight == 0 && finish) finish();
    };
    const bool toMerge = entry < 0;
    if (view) {
      view->Fall(min_r, toMerge, land);
    } else {
      // No view to watch: the block lands when a fall would have.
      Timer::instance().AddTimer(
          Block::kFallTime, [land, id = id, row = min_r] { land(id, row); }, 1);
    }
  }
}

void LogicMgr::DoMerge(const std::function<void()>& finish) {
  _roundData* rd = GameData::roundData.get();
  std::vector<std::array<int, 2>> merged;
  for (size_t i = 0; i < waitToMerge.size();) {
    auto [key, id] = waitToMerge[i];
    if (Contains(operatingId, key) || Contains(operatingId, id)) {
      ++i;
      continue;
    }
    operatingId.push_back(key);
    operatingId.push_back(id);
    engine::Log::Info("DoMerge:" + std::to_string(key) + "," + std::to_string(id));
    BlockRef target = GameData::GetBlock(id);
    auto it = waitToMergeRecord.find(key);
    BlockRef moving = it != waitToMergeRecord.end() ? it->second : nullptr;
    waitToMergeRecord.erase(key);
    waitToMergeRecord.erase(id);
    merged.push_back({key, id});
    TaskManager::instance().UpdateTaskProgress(TaskType::OneMerge);
    waitToMerge.erase(waitToMerge.begin() + static_cast<std::ptrdiff_t>(i));

    if (!target || !moving || !rd) {
      engine::Log::Error("[LogicMgr] merge " + std::to_string(key) + "," + std::to_string(id) +
                         " lost a block");
      DeleteMergedBlockObj(key);
      continue;
    }
    const engine::Vec3 cell = CellPos(target->r, target->c);
    if (moving->num == kStar) {
      EventManager::instance().NotifyUIEvent(UIEventType::GetStar, Param::Make(cell));
      EventManager::instance().NotifyUIEvent(UIEventType::DoMerge, Param::Make(kStar, cell));
      DeleteMergedBlockObj(key);
      DeleteBlockObj(id);
      curStarCount -= 2;
      if (curStarCount <= 0) {
        curStarCount = 0;
        nextStarLine = engine::Random::Range(1, 3);
      }
      if (rd->starProgress + 1 >= GameConfig::maxStarProgress && !Storage::instance().IsGuideStar())
        isPopWindow = true;
    } else {
      if (GameData::isGuide) {
        for (auto [from, to] : kGuideAdvance)
          if (GameData::guideStep == static_cast<int>(from)) {
            GameData::guideStep = static_cast<int>(to);
            break;
          }
      }
      GetScore(moving->num, target->r, target->c);
      const engine::Vec3 world = ViewPos(id, target->r, target->c);
      MergeGold(moving, target, world);
      MergeGift(moving, target, world);
      // 20 is the top number: two 20s make one 20, and the one that went
      // counts as a further 20 taken off.
      const bool twenties = target->num >= kGoalNum;
      if (twenties) {
        target->num = kGoalNum;
        if (item20_num > 0) --item20_num;
        engine::Log::Info("two 20s merged into one");
      } else {
        ++target->num;
      }
      if (Block* view = GetBlockObj(id)) {
        view->RefreshBlock();
        view->UpdatePos();
      }
      DeleteMergedBlockObj(key);
      // A block that has merged loses its links.
      BreakLink(id);
      EventManager::instance().NotifyUIEvent(UIEventType::DoMerge, Param::Make(target->num, cell));
      if (!twenties) UpdateMaxNum(target->num);
    }
    // AudioManager::Vibrate() goes here with the audio manager (it does nothing on this platform).
  }
  // Started even when nothing merged: a pass that waits on a fall polls again.
  auto timerId = std::make_shared<int>(0);
  *timerId = Timer::instance().AddTimer(
      kMergeDelay,
      [merged, finish, timerId] {
        LogicMgr& logic = LogicMgr::instance();
        std::erase(logic.settleTimers, *timerId);
        auto& busy = logic.operatingId;
        for (const auto& pair : merged)
          for (int bid : pair)
            if (auto at = std::find(busy.begin(), busy.end(), bid); at != busy.end()) busy.erase(at);
        if (finish) finish();
      },
      1);
  settleTimers.push_back(*timerId);
}

void LogicMgr::OperateEnd() {
  if (GameData::isGuide && GameData::guideStep == static_cast<int>(GuideStep::GuideDragOff4)) {
    BlockRef b = GameData::GetBlock(0, 3);
    if (b && b->num == 4) GameData::guideStep = static_cast<int>(GuideStep::GuideMerge3);
  }
  if (item20_num > 0) {
    if (FirstBlock20()) {
      --item20_num;
      EventManager::instance().NotifyUIEvent(UIEventType::Recycle20);
      return;
    }
    // Two 20s met before the move settled, or the 20 went another way: there
    // is nothing left to take off, and the move ends as any other.
    engine::Log::Warning("[LogicMgr] " + std::to_string(item20_num) +
                         " further 20s to take off, none on the board; the move ends");
    item20_num = 0;
  }
  if (GameData::operateState != OperateState::Produce) GameData::operateState = OperateState::Idle;
  if (GameData::isGuide && GameData::guideStep == static_cast<int>(GuideStep::GuideTime)) {
    Timer::instance().AddTimer(
        kGuideFinishDelay,
        [] {
          engine::Log::Info("GuideFinishWindow");
          // Headless runs build no windows; the log line marks the moment there.
          if (WindowFactory::instance().HasConstructor(WindowType::GuideFinishWindow))
            WindowManager::instance().ShowWindow(WindowType::GuideFinishWindow);
        },
        1);
  }
  EventManager::instance().NotifyUIEvent(UIEventType::OperateEnd);
  if (comboNum > 2) {
    EventManager::instance().NotifyUIEvent(UIEventType::ComboEft, Param::Make(comboNum));
    TaskManager::instance().UpdateTaskProgress(TaskType::Combo3);
    if (comboNum > 4) AchieveManager::instance().UpdateAchieveProgress(AchieveType::Combo5, 0);
  }
  Storage::instance().SaveRoundData();
  GameData::LogBlockData();
  engine::Log::Info("========= is Operate End ===============");
}

void LogicMgr::GetScore(int num, int r, int c) {
  if (c == comboColunm) {
    ++comboNum;
  } else {
    comboColunm = c;
    comboNum = 1;
  }
  _playData& player = Player();
  if (!Storage::instance().IsGuide()) {
    ++player.totalMergeCount;
    Storage::instance().SavePlayerData();
  }
  const int points = num * (comboNum >= 3 ? comboNum : 1);
  if (GameData::roundData) {
    _roundData& rd = *GameData::roundData;
    // The score here is the one before the screen adds these points.
    if (rd.score < kGiftScore && rd.score + points >= kGiftScore) rd.giftLine = 0;
    if (rd.score != player.bestScore && rd.score + points > player.bestScore) isPopWindow = true;
    if (rd.score != player.todayBestScore && rd.score + points > player.todayBestScore) isPopWindow = true;
  }
  EventManager::instance().NotifyUIEvent(UIEventType::ScoreUp, Param::Make(points, CellPos(r, c)));
}

void LogicMgr::MergeGold(const BlockRef& self, const BlockRef& target, const engine::Vec3& pos) {
  if (!self || !target) return;
  int gold = 0;
  if (target->isGold) {
    target->isGold = false;
    gold = 1 + (self->isGold ? 1 : 0);
  } else if (self->isGold) {
    gold = 1;
  }
  if (gold == 0) return;
  curGoldCount -= gold;
  if (curGoldCount <= 0) {
    curGoldCount = 0;
    const int phase = GameData::roundData ? GameData::roundData->phase : 5;
    nextGoldLine = phase == 5    ? engine::Random::Range(15, 30)
                   : phase == 10 ? engine::Random::Range(10, 20)
                                 : engine::Random::Range(8, 20);
  }
  if (GameData::roundData) GameData::roundData->roundGold += gold;
  // Saved with the board the move settles on, which no longer holds the gold.
  GoldBank::GrantFromBoard(gold, pos);
}

void LogicMgr::MergeGift(const BlockRef& self, const BlockRef& target, const engine::Vec3& pos) {
  if (!self || !target || (!self->isDraw && !target->isDraw)) return;
  self->isDraw = false;
  target->isDraw = false;
  if (Block* view = GetBlockObj(target->id)) view->RefreshBlock();
  PauseGame();
  EventManager::instance().NotifyUIEvent(UIEventType::ShowGiftBag, Param::Make(pos));
}

bool LogicMgr::SettlePending() {
  Timer& timers = Timer::instance();
  std::erase_if(settleTimers, [&](int id) { return !timers.Contains(id); });
  return !settleTimers.empty();
}

}  // namespace bm
