// Lines: the board pushed up, the new row and what rides on it, links, and
// what each new number unlocks.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <utility>

#include "core/BoardRules.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "core/LogicMgrShared.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/Util.h"
#include "frame/window/WindowFactory.h"
#include "frame/window/WindowManager.h"
#include "meta/AchieveManager.h"
#include "meta/ChallengeManager.h"

namespace bm {
namespace {
using logic::Contains;
using logic::IsStar;
using logic::kGoalNum;
using logic::kNoGift;
using logic::kStar;

// A linked group never holds more blocks than this.
constexpr int kMaxGroup = 3;
// Rounds a player must have started before gifts ride on lines.
constexpr int kGiftFromRound = 3;
// Seconds between a milestone number and its window.
constexpr float kMarkerDelay = 1.0f;

// Draws until pick(value) holds; the caller has made sure some value in
// [lo, hi] does, so the draw ends.
template <class Pick>
int DrawUntil(int lo, int hi, Pick pick) {
  int v;
  do v = engine::Random::Range(lo, hi);
  while (!pick(v));
  return v;
}

template <class Pick>
bool AnyColumn(Pick pick) {
  for (int c = 0; c < GameConfig::colunm; ++c)
    if (pick(c)) return true;
  return false;
}
}  // namespace

void LogicMgr::ProduceNewLine(bool autoAttach) {
  if (!GameData::roundData) {
    engine::Log::Error("[LogicMgr] ProduceNewLine without a round record");
    return;
  }
  const int rows = GameConfig::row;
  const int cols = GameConfig::colunm;
  auto [lo, hi] = GameConfig::GetNumRange();

  DropTopRow();
  for (int j = rows - 1; j >= 1; --j)
    for (int c = 0; c < cols; ++c) GameData::SetBlock(j, c, GameData::GetBlock(j - 1, c));
  for (int c = 0; c < cols; ++c) GameData::SetBlock(0, c, nullptr);

  // Census of the board before the new line: the carriers of every number.
  std::map<int, std::vector<int>> carriers;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (BlockRef b = GameData::GetBlock(r, c)) carriers[b->num].push_back(b->id);
  // Without scissors two linked carriers of a number can never meet.
  const bool cutLocked = !IsPropUnlock(ItemType::Cut);
  std::vector<int> orphans;
  for (auto& [num, ids] : carriers) {
    size_t count = ids.size();
    if (cutLocked && count == 2 && CheckIsBind(ids[0], ids[1])) count = 1;
    // A lone number below the range would never find a partner.
    if (count == 1 && num < lo) orphans.push_back(num);
  }

  std::vector<int> order(static_cast<size_t>(cols));
  std::iota(order.begin(), order.end(), 0);
  for (int i = cols - 1; i > 0; --i)
    std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(engine::Random::Range(0, i))]);
  for (int c : order) {
    int num = engine::Random::Range(lo, hi);
    if (!orphans.empty()) {
      int k = engine::Random::Range(0, static_cast<int>(orphans.size()) - 1);
      num = orphans[static_cast<size_t>(k)];
      orphans.erase(orphans.begin() + k);
    }
    BlockRef above = GameData::GetBlock(1, c);
    if (above && above->num == num) {
      if (hi > lo) {
        while (above->num == num) num = engine::Random::Range(lo, hi);
      } else {
        engine::Log::Error("[LogicMgr] number range " + std::to_string(lo) + ".." + std::to_string(hi) +
                           " cannot avoid the number above a new block");
      }
    }
    auto b = std::make_shared<_block>();
    b->num = num;
    GameData::SetBlock(0, c, std::move(b));
  }

  if (autoAttach) {
    AttachStar();
    AttachGift();
    AttachGold();
  }
  AttachLink();
  Storage::instance().SaveRoundData();
}

void LogicMgr::DropTopRow() {
  // The game screen ends the round before a line meets a full top row; should
  // one come anyway, the blocks it pushes off leave cleanly: no link, view or
  // counted star or gold stays behind for a block that is gone.
  const int top = GameConfig::row - 1;
  for (int c = 0; c < GameConfig::colunm; ++c) {
    BlockRef b = GameData::GetBlock(top, c);
    if (!b) continue;
    engine::Log::Warning("[LogicMgr] a new line pushes block " + std::to_string(b->id) + " off the top row");
    if (IsStar(b)) curStarCount = std::max(0, curStarCount - 1);
    if (b->isGold) curGoldCount = std::max(0, curGoldCount - 1);
    DeleteBlockObj(b->id);
  }
}

void LogicMgr::AttachStar() {
  --nextStarLine;
  if (nextStarLine > 0 || curStarCount > 1) return;
  // A star never starts directly under a star.
  auto open = [](int c) { return !IsStar(GameData::GetBlock(1, c)) && GameData::GetBlock(0, c); };
  if (!AnyColumn(open)) return;
  int col = DrawUntil(0, GameConfig::colunm - 1, open);
  BlockRef b = GameData::GetBlock(0, col);
  b->num = kStar;
  if (b->isGold) {
    b->isGold = false;
    --curGoldCount;
  }
  if (curStarCount++ == 0) nextStarLine = engine::Random::Range(3, 5);
}

void LogicMgr::AttachGift() {
  _roundData& rd = *GameData::roundData;
  if (Player().playTime < kGiftFromRound || rd.giftLine != 0) return;
  auto open = [](int c) {
    BlockRef b = GameData::GetBlock(0, c);
    return b && !IsStar(b);
  };
  if (!AnyColumn(open)) return;
  GameData::GetBlock(0, DrawUntil(0, GameConfig::colunm - 1, open))->isDraw = true;
  rd.giftLine = kNoGift;
}

void LogicMgr::AttachGold() {
  --nextGoldLine;
  if (nextGoldLine > 0 || curGoldCount != 0) return;
  auto open = [](int c) {
    BlockRef b = GameData::GetBlock(0, c);
    return b && !IsStar(b) && !b->isDraw;
  };
  if (!AnyColumn(open)) return;
  GameData::GetBlock(0, DrawUntil(0, GameConfig::colunm - 1, open))->isGold = true;
  ++curGoldCount;
}

void LogicMgr::AttachLink() {
  const int cols = GameConfig::colunm;
  std::array<int, 4> cfg = GameConfig::GetLinkCfg();
  // "num" holds the upper bound first; it also caps the attempts per seed.
  int seedCount = std::clamp(engine::Random::Range(cfg[1], cfg[0]), 0, cols);
  std::vector<int> seeds;
  while (static_cast<int>(seeds.size()) < seedCount) {
    int s = engine::Random::Range(0, cols - 1);
    if (!Contains(seeds, s)) seeds.push_back(s);
  }
  auto linkable = [](const BlockRef& b) { return b && b->num != kStar && b->num != kGoalNum; };
  for (int s : seeds) {
    BlockRef seed = GameData::GetBlock(0, s);
    if (!linkable(seed)) continue;
    int tries = std::clamp(engine::Random::Range(cfg[2], cfg[0]), 0, 3);
    std::vector<int> dirs;
    while (static_cast<int>(dirs.size()) < tries) {
      int d = engine::Random::Range(1, 3);
      if (!Contains(dirs, d)) dirs.push_back(d);
    }
    for (int d : dirs) {
      int pr = 0, pc = s;
      if (d == 1) {
        pr = 1;
      } else if (d == 2) {
        if (s == 0) continue;
        pc = s - 1;
      } else {
        if (s == cols - 1) continue;
        pc = s + 1;
      }
      BlockRef partner = GameData::GetBlock(pr, pc);
      if (!linkable(partner)) continue;
      // Two blocks of one group add up to more than a group may hold, so no
      // group ever gets a second pair between the same blocks.
      if (GetLinkBlockNum(seed->id) + GetLinkBlockNum(partner->id) > kMaxGroup) continue;
      SetBlockBind(0, s, pr, pc);
    }
  }
}

void LogicMgr::SetBlockBind(int r1, int c1, int r2, int c2) {
  BlockRef a = GameData::GetBlock(r1, c1);
  BlockRef b = GameData::GetBlock(r2, c2);
  if (!a || !b || a->id == b->id) return;
  std::array<int, 2> pair = {std::min(a->id, b->id), std::max(a->id, b->id)};
  auto& pairs = GameData::roundData->bindData;
  if (!Util::isContains(pairs, pair)) pairs.push_back(pair);
}

std::vector<int> LogicMgr::GetLinkBlockList(int id) const {
  if (!GameData::roundData) return {id};
  return LinkGroup(GameData::roundData->bindData, id);
}

int LogicMgr::GetLinkBlockNum(int id) const { return static_cast<int>(GetLinkBlockList(id).size()); }

bool LogicMgr::CheckIsBind(int id1, int id2) const { return Contains(GetLinkBlockList(id1), id2); }

void LogicMgr::UpdateMaxNum(int num) {
  if (!GameData::roundData) return;
  _roundData& rd = *GameData::roundData;
  _playData& player = Player();
  if (num == 10 && !player.isUnlock10) {
    player.isUnlock10 = true;
    Storage::instance().SavePlayerData();
  } else if (num == 15 && !player.isUnlock15) {
    player.isUnlock15 = true;
    Storage::instance().SavePlayerData();
  }

  auto later = [](std::function<void()> call) {
    Timer::instance().AddTimer(kMarkerDelay, std::move(call), 1);
  };
  if (rd.maxNum < num) {
    rd.maxNum = num;
    if (num == kGoalNum) {
      Storage::instance().SetFirstMake20();
      ++rd.make20;
      AchieveManager::instance().UpdateAchieveProgress(AchieveType::Merge20, 0);
      ChallengeManager::instance().UpdateMerge20Progress();
      later([] { LogicMgr::instance().ShowMarker(kGoalNum); });
    } else if (num == 15) {
      later([] { LogicMgr::instance().ShowMarker(15); });
    } else if (num == 10) {
      later([] {
        if (Storage::instance().IsFirstMake10()) LogicMgr::instance().ShowMarker(10);
      });
    }
  } else if (num == kGoalNum) {
    // The first 20 of a round stays; every further one is taken off when the move settles.
    ++item20_num;
    ++rd.make20;
    AchieveManager::instance().UpdateAchieveProgress(AchieveType::Merge20, 0);
    ChallengeManager::instance().UpdateMerge20Progress();
  }

  rd.phase = rd.maxNum == kGoalNum ? rd.make20 * kGoalNum : std::max(5, rd.maxNum / 5 * 5);
  // Not saved here: mid-move the blocks falling into merges are off the grid.
  // The end of the move saves the new largest number with the board.
}

void LogicMgr::ShowMarker(int num) {
  engine::Log::Info("MarkerWindow:" + std::to_string(num));
  // Headless runs build no windows; the log line marks the moment there.
  if (WindowFactory::instance().HasConstructor(WindowType::MarkerWindow))
    WindowManager::instance().ShowWindow(WindowType::MarkerWindow, Param::Make(num));
}

bool LogicMgr::IsPropUnlock(ItemType type) const {
  int i = static_cast<int>(type);
  const auto& state = Player().propState;
  if (i < 0 || i >= static_cast<int>(state.size())) return false;
  return state[static_cast<size_t>(i)] == 1;
}

}  // namespace bm
