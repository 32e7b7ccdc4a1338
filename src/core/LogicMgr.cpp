#include "core/LogicMgr.h"

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <utility>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/Util.h"
#include "frame/window/WindowFactory.h"
#include "frame/window/WindowManager.h"
#include "game/Block.h"
#include "meta/AchieveManager.h"
#include "meta/ChallengeManager.h"
#include "meta/TaskManager.h"

namespace bm {
namespace {
// The fixed tutorial board: (row, column, number).
constexpr std::array<std::array<int, 3>, 6> kGuideBoard = {{
    {0, 0, 2},
    {0, 1, 5},
    {0, 2, 2},
    {0, 4, 6},
    {0, 5, 3},
    {1, 5, 4},
}};
constexpr int kNoGift = 2147483647;
constexpr int kStar = _block::kStarNum;
constexpr int kGoalNum = 20;
// A linked group never holds more blocks than this.
constexpr int kMaxGroup = 3;
// Rounds a player must have started before gifts ride on lines.
constexpr int kGiftFromRound = 3;
// Seconds between a milestone number and its window.
constexpr float kMarkerDelay = 1.0f;
// Seconds a merged pair stays busy before the board settles on.
constexpr float kMergeDelay = 0.2f;
// Seconds between taking a 20 off and settling the blocks above it.
constexpr float kRecycleDelay = 0.25f;
// Seconds between the tutorial's last move and its closing window.
constexpr float kGuideFinishDelay = 0.3f;
// The score that arms the round's gift.
constexpr int kGiftScore = 1500;
// Seconds between two video golds.
constexpr int kVideoGoldCooldown = 300;
// A merge in the tutorial moves it on to its next step.
constexpr std::pair<GuideStep, GuideStep> kGuideAdvance[] = {
    {GuideStep::GuideMerge2, GuideStep::GuideDragOff4}, {GuideStep::GuideMerge3, GuideStep::GuideMerge4},
    {GuideStep::GuideMerge4, GuideStep::GuideMerge5},   {GuideStep::GuideMerge5, GuideStep::GuideMerge6},
    {GuideStep::GuideMerge6, GuideStep::GuideTime},
};

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool InBoard(int r, int c) { return r >= 0 && c >= 0 && r < GameConfig::row && c < GameConfig::colunm; }

bool IsStar(const BlockRef& b) { return b && b->num == kStar; }

// The first 20 in scan order (rows from 0, columns from 0), or null.
BlockRef FirstBlock20() {
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c); b && b->num == kGoalNum) return b;
  return nullptr;
}

// The player's record, read by line production and milestones.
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

// The tutorial fixes, per step, the column the pressed block must be dropped
// in and the cell it goes back to otherwise.
struct GuideDrop {
  GuideStep step;
  int column, startR, startC;
};
constexpr GuideDrop kGuideDrops[] = {
    {GuideStep::GuideMerge2, 2, 0, 0}, {GuideStep::GuideDragOff4, 3, 1, 5}, {GuideStep::GuideMerge3, 2, 0, 5},
    {GuideStep::GuideMerge4, 3, 0, 2}, {GuideStep::GuideMerge5, 3, 0, 1},   {GuideStep::GuideMerge6, 4, 0, 3},
};
const GuideDrop* GuideDropFor(int step) {
  for (const GuideDrop& d : kGuideDrops)
    if (static_cast<int>(d.step) == step) return &d;
  return nullptr;
}
}  // namespace

void LogicMgr::InitBlockPos() {
  blockPos.assign(static_cast<size_t>(GameConfig::row), {});
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      blockPos[static_cast<size_t>(r)].push_back(
          {GameConfig::startX + static_cast<float>(c * GameConfig::blockSize),
           GameConfig::startY + static_cast<float>(r * GameConfig::blockSize), 0});
}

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
  if (GameData::isGuide) {
    InitForGuide();
    return;
  }
  std::string mode = std::to_string(static_cast<int>(GameData::selectModel));
  const auto& state = GameConfig::initState;
  if (!state.is_object() || !state.contains(mode)) {
    engine::Log::Error("[LogicMgr] initState has no entry for mode " + mode + "; the board starts empty");
    curGoldCount = 0;
    return;
  }
  int lines = std::clamp(state[mode]["row"].get<int>(), 0, GameConfig::row);
  int goldLow = state[mode]["gold"][0].get<int>();
  int goldHigh = state[mode]["gold"][1].get<int>();
  for (int i = 0; i < lines; ++i) ProduceNewLine(false);
  int gold = engine::Random::RangeExclusive(goldLow, goldHigh);
  curGoldCount = PlaceInitGold(lines, gold);
}

void LogicMgr::InitForGuide() {
  for (auto& [r, c, num] : kGuideBoard) {
    auto b = std::make_shared<_block>();
    b->num = num;
    GameData::SetBlock(r, c, std::move(b));
  }
}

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
    BlockRef b = GameData::GetBlock(index / GameConfig::colunm, index % GameConfig::colunm);
    if (!b || b->isGold) continue;
    b->isGold = true;
    --left;
  }
  return goldCount;
}

int LogicMgr::GetRoundTime() const { return GameConfig::GetLineTime(); }

engine::Vec3 LogicMgr::GetBlockPosByID(int id) const {
  BlockRef b = GameData::GetBlock(id);
  if (!b || b->r < 0 || b->r >= static_cast<int>(blockPos.size()) || b->c < 0 ||
      b->c >= static_cast<int>(blockPos[static_cast<size_t>(b->r)].size())) {
    engine::Log::Error("can't find block pos by id:" + std::to_string(id));
    return engine::Vec3::Zero();
  }
  return blockPos[static_cast<size_t>(b->r)][static_cast<size_t>(b->c)];
}

std::array<int, 4> LogicMgr::GetBlockBroder() const {
  std::array<int, 4> border = {0, 0, 0, 0};
  if (!pointBlock) return border;
  BlockRef pressed = GameData::GetBlock(pointBlock->id);
  if (!pressed) return border;
  for (Block* view : bindData) {
    BlockRef b = view ? GameData::GetBlock(view->id) : nullptr;
    if (!b) continue;
    int dr = b->r - pressed->r;
    int dc = b->c - pressed->c;
    border[0] = std::min(border[0], dr);
    border[1] = std::max(border[1], dr);
    border[2] = std::min(border[2], dc);
    border[3] = std::max(border[3], dc);
  }
  return border;
}

void LogicMgr::DestoryRoundData() {
  GameData::roundData = nullptr;
  Storage::instance().DeleteRoundData();
}

void LogicMgr::ResetBlockID() {
  GameData::blockId = 0;
  Storage::instance().DeleteRoundData();
}

// --- Lines ---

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
  std::vector<int> list = {id};
  if (!GameData::roundData) return list;
  const auto& pairs = GameData::roundData->bindData;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& p : pairs) {
      bool first = Contains(list, p[0]);
      bool second = Contains(list, p[1]);
      if (first != second) {
        list.push_back(first ? p[1] : p[0]);
        grew = true;
        break;
      }
    }
  }
  return list;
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

// --- Dragging ---

void LogicMgr::BeginDragInit(Block* pointer) {
  if (!pointer) return;
  engine::Log::Info("--------------BeginDragInit:" + std::to_string(pointer->id) + "---------------------");
  GameData::LogBlockData();
  GameData::operateState = OperateState::Operate;
  comboColunm = -1;
  comboNum = 0;
  pointBlock = pointer;
  operatingId.clear();
  UpdateBindData(pointer->id);
  SetBlockLayerFirst();
}

void LogicMgr::UpdateBindData(int id) {
  bindData.clear();
  offsetPos.clear();
  bindIdList = GetLinkBlockList(id);
  Block* origin = pointBlock ? pointBlock : GetBlockObj(id);
  engine::Vec3 originPos = origin && origin->go ? origin->go->localPosition : engine::Vec3::Zero();
  for (int bid : bindIdList) {
    Block* view = GetBlockObj(bid);
    if (!view) continue;
    bindData.push_back(view);
    offsetPos[bid] = (view->go ? view->go->localPosition : engine::Vec3::Zero()) - originPos;
  }
}

std::vector<Block*> LogicMgr::GetBindDataByID(int id) const {
  std::vector<Block*> views;
  for (int bid : GetLinkBlockList(id))
    if (Block* view = GetBlockObj(bid)) views.push_back(view);
  return views;
}

void LogicMgr::SetBlockLayerFirst() {
  for (Block* view : bindData)
    if (view && view->go) view->go->SetAsLastSibling();
}

void LogicMgr::UpdateBindPos() {
  if (!pointBlock || !pointBlock->go) return;
  for (Block* view : bindData) {
    if (!view || view == pointBlock || !view->go) continue;
    auto it = offsetPos.find(view->id);
    if (it != offsetPos.end()) view->go->localPosition = pointBlock->go->localPosition + it->second;
  }
}

bool LogicMgr::CheckCanMoveTo(int offset_r, int offset_c) const {
  for (Block* view : bindData) {
    BlockRef b = view ? GameData::GetBlock(view->id) : nullptr;
    if (!b) continue;
    int r = b->r + offset_r;
    int c = b->c + offset_c;
    if (!InBoard(r, c)) return false;
    BlockRef target = GameData::GetBlock(r, c);
    if (!target) continue;
    // Blocks still in flight are neither entered nor left, and a block that
    // another is already falling into is spoken for.
    if (Contains(operatingId, target->id) || waitToMergeRecord.count(b->id) ||
        waitToMergeRecord.count(target->id))
      return false;
    for (const auto& fall : waitToFall)
      if (fall[0] == b->id || fall[0] == -b->id) return false;
    if (!CheckIsBind(b->id, target->id) && target->num != b->num) return false;
  }
  return true;
}

void LogicMgr::MoveOffset(int offset, int r_step, int c_step) {
  if (offset == 0 || !pointBlock) return;
  if (std::abs(r_step) + std::abs(c_step) != 1 || (offset > 0) != (r_step + c_step > 0)) {
    engine::Log::Error("[LogicMgr] MoveOffset refuses offset " + std::to_string(offset) + " along " +
                       std::to_string(r_step) + "|" + std::to_string(c_step));
    return;
  }
  Direction dir = r_step > 0   ? Direction::Up
                  : r_step < 0 ? Direction::Down
                  : c_step > 0 ? Direction::Right
                               : Direction::Left;
  SortBindData(dir);

  while (offset != 0 && !bindData.empty() && CheckCanMoveTo(r_step, c_step)) {
    bool merged = false;
    const std::vector<Block*> group = bindData;
    for (Block* view : group) {
      BlockRef b = view ? GameData::GetBlock(view->id) : nullptr;
      if (!b) continue;
      int r = b->r + r_step;
      int c = b->c + c_step;
      BlockRef target = GameData::GetBlock(r, c);
      if (!target) {
        DoExchange(b->id, r, c);
      } else if (target->num == b->num && !CheckIsBind(b->id, target->id)) {
        waitToMerge.push_back({b->id, target->id});
        waitToMergeRecord[b->id] = b->copy();
        waitToMergeRecord[target->id] = target;
        BreakLink(b->id);
        GameData::SetBlock(b->id, nullptr);
        bindData.erase(std::remove(bindData.begin(), bindData.end(), view), bindData.end());
        bindIdList.erase(std::remove(bindIdList.begin(), bindIdList.end(), view->id), bindIdList.end());
        merged = true;
      }
    }
    if (merged)
      for (Block* view : bindData)
        if (view) view->UpdatePos();
    offset -= r_step + c_step;
    CheckOperate();
    if (merged) break;
  }
}

void LogicMgr::SortBindData(Direction dir) { SortBindData(dir, bindData); }

void LogicMgr::SortBindData(Direction dir, std::vector<Block*>& bindDataList) {
  RemoveEmptyBindData();
  bindDataList.erase(std::remove(bindDataList.begin(), bindDataList.end(), nullptr), bindDataList.end());
  if (bindDataList.size() <= 1) return;
  // The block in front in the direction of travel moves first, so no member
  // waits on a cell that another member is still leaving.
  auto key = [dir](const Block* view) {
    BlockRef b = GameData::GetBlock(view->id);
    if (!b) return INT_MAX;
    switch (dir) {
      case Direction::Left:
        return b->c;
      case Direction::Right:
        return -b->c;
      case Direction::Up:
        return -b->r;
      case Direction::Down:
        return b->r;
    }
    return 0;
  };
  std::stable_sort(bindDataList.begin(), bindDataList.end(),
                   [&](const Block* a, const Block* b) { return key(a) < key(b); });
}

void LogicMgr::RemoveEmptyBindData() {
  bindData.erase(std::remove(bindData.begin(), bindData.end(), nullptr), bindData.end());
}

void LogicMgr::DoExchange(int id1, int r, int c) {
  BlockRef b = GameData::GetBlock(id1);
  if (!b || !InBoard(r, c) || GameData::GetBlock(r, c)) {
    engine::Log::Error("[LogicMgr] block " + std::to_string(id1) + " cannot move into " + std::to_string(r) +
                       "|" + std::to_string(c));
    return;
  }
  int oldR = b->r;
  int oldC = b->c;
  BlockRef moved = b->copy();
  GameData::SetBlock(oldR, oldC, nullptr);
  engine::Log::Info(std::to_string(oldR) + "|" + std::to_string(oldC) + " exchange to " + std::to_string(r) +
                    "|" + std::to_string(c));
  GameData::SetBlock(r, c, std::move(moved));
}

void LogicMgr::BreakLink(int id) {
  engine::Log::Info("Break link:" + std::to_string(id));
  if (!GameData::roundData) return;
  auto& pairs = GameData::roundData->bindData;
  for (size_t i = 0; i < pairs.size();) {
    std::array<int, 2> pair = pairs[i];
    if (pair[0] != id && pair[1] != id) {
      ++i;
      continue;
    }
    if (Block* other = GetBlockObj(pair[0] == id ? pair[1] : pair[0])) other->UpdatePos();
    if (pointBlock && (pointBlock->id == pair[0] || pointBlock->id == pair[1])) {
      pointBlock = nullptr;
      engine::Log::Info("setPointBlock null");
    }
    // Off the list before anyone hears of it, so a handler sees the board as it is.
    pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
    EventManager::instance().NotifyUIEvent(
        UIEventType::BreakLink, Param::Make(std::to_string(pair[0]) + "_" + std::to_string(pair[1])));
  }
}

void LogicMgr::DropInit() {
  if (GameData::isGuide && pointBlock) {
    if (const GuideDrop* rule = GuideDropFor(GameData::guideStep)) {
      BlockRef b = GameData::GetBlock(pointBlock->id);
      if (b && b->c != rule->column) {
        if (b->r != rule->startR || b->c != rule->startC) {
          if (GameData::GetBlock(rule->startR, rule->startC)) {
            // Never overwrite a block; the pressed one then stays where it is.
            engine::Log::Warning("[LogicMgr] the tutorial block's start cell is taken; it stays at " +
                                 std::to_string(b->r) + "|" + std::to_string(b->c));
          } else {
            GameData::SetBlock(b->r, b->c, nullptr);
            GameData::SetBlock(rule->startR, rule->startC, b);
          }
        }
        pointBlock->UpdatePos();
        pointBlock = nullptr;
        CheckOperate();
        return;
      }
      EventManager::instance().NotifyUIEvent(UIEventType::ShowGuideTip);
    }
  }
  engine::Log::Info("-----------------------OnDropInit-----------------------");
  if (!pointBlock) return;
  pointBlock = nullptr;
  for (Block* view : bindData)
    if (view) view->UpdatePos();
  CheckOperate();
}

// --- Settling ---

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
  if (pos < 10) return;
  BlockRef b = GameData::GetBlock(pos / 10, pos % 10);
  if (!b || Contains(operatingId, b->id)) return;
  // A held group never falls.
  if (pointBlock && CheckIsBind(pointBlock->id, b->id)) return;

  // The group falls as one, by the smallest drop among its members; the
  // records, not the views, decide, so a block without a view falls too.
  std::vector<BlockRef> group;
  for (int id : GetLinkBlockList(b->id))
    if (BlockRef m = GameData::GetBlock(id)) group.push_back(m);
  std::stable_sort(group.begin(), group.end(),
                   [](const BlockRef& x, const BlockRef& y) { return x->r < y->r; });
  int d = INT_MAX;
  for (const BlockRef& m : group) d = std::min(d, GetDownOffset(m->id));
  if (d == 0 || d == INT_MAX) return;
  engine::Log::Info("checkDownBlock:" + std::to_string(b->r) + "|" + std::to_string(b->c) +
                    ", offset:" + std::to_string(d));

  // A member that would land on a block already spoken for by another merge
  // waits for that merge, and with it the whole group: a group that fell in
  // part would leave a link between blocks that no longer touch.
  for (const BlockRef& m : group) {
    BlockRef landing = GameData::GetBlock(m->r - d, m->c);
    if (waitToMergeRecord.count(m->id) || (landing && waitToMergeRecord.count(landing->id))) return;
  }
  for (const BlockRef& m : group) {
    BlockRef landing = GameData::GetBlock(m->r - d, m->c);
    fallList.push_back({m->id, m->r - d});
    checkedPos.push_back(m->r * 10 + m->c);
    if (landing && !CheckIsBind(m->id, landing->id)) {
      // Falls onto an equal number: its record leaves the grid now and the
      // merge waits for the landing.
      mergeList.push_back({m->id, landing->id});
      fallList.back()[0] = -m->id;
      waitToMergeRecord[m->id] = m->copy();
      waitToMergeRecord[landing->id] = landing;
      GameData::SetBlock(m->r, m->c, nullptr);
      BreakLink(m->id);
    }
  }
}

int LogicMgr::GetDownOffset(int id) const {
  BlockRef b = GameData::GetBlock(id);
  if (!b || waitToMergeRecord.count(id) || b->r == 0) return 0;
  for (int r = b->r - 1; r >= 0; --r) {
    BlockRef below = GameData::GetBlock(r, b->c);
    if (!below) continue;
    // A member resting on its own group does not limit the group's drop.
    if (CheckIsBind(id, below->id)) return INT_MAX;
    int gap = b->r - 1 - r;
    return below->num == b->num ? gap + 1 : gap;
  }
  return b->r;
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
          Block::kFallTime, [land, id, min_r] { land(id, min_r); }, 1);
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

engine::Vec3 LogicMgr::CellPos(int r, int c) const {
  if (r < 0 || c < 0 || r >= static_cast<int>(blockPos.size()) ||
      c >= static_cast<int>(blockPos[static_cast<size_t>(r)].size()))
    return engine::Vec3::Zero();
  return blockPos[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

engine::Vec3 LogicMgr::ViewPos(int id, int r, int c) const {
  Block* view = GetBlockObj(id);
  return view && view->go ? view->go->position() : CellPos(r, c);
}

// --- Round flow ---

void LogicMgr::Login() {
  const int64_t today = Util::Today();
  if (Player().todayLoginTime == today) return;
  Player().todayLoginTime = today;
  Storage::instance().SetTodayLoginTime();
}

bool LogicMgr::CheckHasHistoryData() const { return GameData::roundData != nullptr; }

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
  pointBlock = nullptr;
  bindData.clear();
  bindIdList.clear();
  nextGoldLine = 0;
  nextStarLine = 0;
  curStarCount = 0;
  curGoldCount = 0;
  InitBlockPos();

  if (!GameData::roundData) {
    InitRoundData();
    InitBlockByModel();
    Storage::instance().SaveRoundData();
    return false;
  }
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c)) {
        if (IsStar(b)) ++curStarCount;
        if (b->isGold) ++curGoldCount;
      }
  if (curStarCount <= 1) nextStarLine = engine::Random::Range(3, 5);
  if (curGoldCount <= 1) nextGoldLine = engine::Random::Range(5, 9);
  return true;
}

void LogicMgr::SetGameState(GameState state) { GameData::gameState = state; }

void LogicMgr::SetOperateState(OperateState state) { GameData::operateState = state; }

void LogicMgr::PauseGame() {
  if (GameData::gameState != GameState::WaitToStart) GameData::gameState = GameState::Pause;
}

void LogicMgr::ResumeGame() {
  if (GameData::gameState != GameState::WaitToStart) GameData::gameState = GameState::Running;
}

bool LogicMgr::CheckCanProceed() const {
  return !pointBlock && operatingId.empty() && GameData::operateState == OperateState::Idle;
}

bool LogicMgr::CheckIsGameOver() const {
  if (!GameData::roundData || GameData::roundData->blockData.empty()) return true;
  for (int c = 0; c < GameConfig::colunm; ++c)
    if (GameData::GetBlock(GameConfig::row - 1, c)) return true;
  return false;
}

bool LogicMgr::AnyMergePossible() const {
  std::array<std::vector<int>, kGoalNum + 1> buckets;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c)) {
        const int bucket = b->num == kStar ? kGoalNum : std::clamp(b->num, 0, kGoalNum);
        buckets[static_cast<size_t>(bucket)].push_back(b->id);
      }
  for (const auto& ids : buckets) {
    if (ids.size() > 3) return true;
    if (ids.size() == 2 && !CheckIsBind(ids[0], ids[1])) return true;
    if (ids.size() == 3 && (!CheckIsBind(ids[0], ids[1]) || !CheckIsBind(ids[0], ids[2]))) return true;
  }
  return false;
}

void LogicMgr::GameOver() { EventManager::instance().NotifyUIEvent(UIEventType::GameOverAnima); }

void LogicMgr::GameDestory() {
  std::vector<Block*> views;
  for (auto& [id, view] : blockObjDic) views.push_back(view);
  for (Block* view : views)
    if (view) view->Destory();
  blockObjDic.clear();
  offsetPos.clear();
  pointBlock = nullptr;
  bindData.clear();
}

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
  pos = b->r * 10 + b->c;
  block20 = GetBlockObj(id);
  GameData::SetBlock(b->r, b->c, nullptr);
}

void LogicMgr::RecycleBlock20(Block* /*block20*/, int id, int /*pos*/) {
  engine::Log::Info("Recycle 20 id :" + std::to_string(id));
  if (id >= 0) DeleteBlockObj(id);
  // Even with nothing taken off the move must end, so the board settles in any case.
  Timer::instance().AddTimer(
      kRecycleDelay, [] { LogicMgr::instance().CheckOperate(); }, 1);
}

int LogicMgr::GetVideoLeftTime() {
  _playData& player = Player();
  if (player.nextVideoGoldAvailable == 0) return 0;
  const int64_t left = static_cast<int64_t>(player.nextVideoGoldAvailable) - Util::Now();
  if (left <= 0) {
    player.nextVideoGoldAvailable = 0;
    Storage::instance().SavePlayerData();
  }
  return static_cast<int>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
}

void LogicMgr::DoneWatchVideo() {
  Storage::instance().GainVideoGold();
  Player().nextVideoGoldAvailable = static_cast<int>(Util::Now() + kVideoGoldCooldown);
  Storage::instance().SavePlayerData();
}

bool LogicMgr::IsTriggerCutGuide() const {
  return !Storage::instance().IsGuideCut() && GameData::roundData && !GameData::roundData->bindData.empty();
}

// --- Block views ---

void LogicMgr::CreateBlockObj(int id, Block* block) {
  if (block) blockObjDic[id] = block;
}

void LogicMgr::DeleteBlockObj(int id) {
  BreakLink(id);
  GameData::SetBlock(id, nullptr);
  if (Block* view = GetBlockObj(id)) {
    blockObjDic.erase(id);
    view->Destory();
  }
}

void LogicMgr::DeleteMergedBlockObj(int id) {
  if (Block* view = GetBlockObj(id)) {
    blockObjDic.erase(id);
    view->Destory();
  }
  waitToMergeRecord.erase(id);
}

void LogicMgr::ForgetBlockView(const Block* block) {
  if (!block) return;
  if (pointBlock == block) pointBlock = nullptr;
  for (Block*& view : bindData)
    if (view == block) view = nullptr;
  for (auto it = blockObjDic.begin(); it != blockObjDic.end();)
    it = it->second == block ? blockObjDic.erase(it) : std::next(it);
}

Block* LogicMgr::GetBlockObj(int id) const {
  auto it = blockObjDic.find(id);
  return it != blockObjDic.end() ? it->second : nullptr;
}

}  // namespace bm
