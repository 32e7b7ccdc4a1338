// Dragging: the pressed group, its steps across the board, its links, the drop.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "core/LogicMgrShared.h"
#include "data/GameConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "game/Block.h"

namespace bm {
namespace {
using logic::Contains;

bool InBoard(int r, int c) { return r >= 0 && c >= 0 && r < GameConfig::row && c < GameConfig::colunm; }

// The tutorial fixes, per step, the column the pressed block must be dropped
// in and the cell it goes back to otherwise.
struct GuideDrop {
  // The step a rule applies to; steps with no entry in the table drop like an ordinary drag.
  GuideStep step;
  // Only the column is tested at the drop, not the row. The start cell is given as row, then
  // column: GuideDragOff4 wants column 3 and otherwise returns the block to row 1, column 5.
  int column, startR, startC;
};
constexpr GuideDrop kGuideDrops[] = {
    {GuideStep::GuideMerge2, 2, 0, 0}, {GuideStep::GuideDragOff4, 3, 1, 5}, {GuideStep::GuideMerge3, 2, 0, 5},
    {GuideStep::GuideMerge4, 3, 0, 2}, {GuideStep::GuideMerge5, 3, 0, 1},   {GuideStep::GuideMerge6, 4, 0, 3},
};
// Returns null for a step without a rule, which DropInit takes as leave to drop anywhere.
const GuideDrop* GuideDropFor(int step) {
  for (const GuideDrop& d : kGuideDrops)
    if (static_cast<int>(d.step) == step) return &d;
  return nullptr;
}
}  // namespace

// Starts a drag with a fresh combo. pointBlock must be set before UpdateBindData runs, because the
// group's offsets are measured from it.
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

// bindIdList keeps every id of the group, while bindData and offsetPos take only those with a
// view, so the two lists can differ in length.
void LogicMgr::UpdateBindData(int id) {
  bindData.clear();
  offsetPos.clear();
  bindIdList = GetLinkBlockList(id);
  // With nothing pressed, the offsets are measured from the view of the given block instead.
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

// One blocked member stops the whole group. With no members it returns true, so MoveOffset tests
// for an empty group itself.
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
    // A pending fall onto an equal number is stored under the negative id, so both signs are
    // compared: block 7 may be listed as 7 or -7.
    for (const auto& fall : waitToFall)
      if (fall[0] == b->id || fall[0] == -b->id) return false;
    // A cell held by the block's own group counts as free, since that member moves too. Otherwise
    // only an equal number may be entered, as a merge.
    if (!CheckIsBind(b->id, target->id) && target->num != b->num) return false;
  }
  return true;
}

void LogicMgr::MoveOffset(int offset, int r_step, int c_step) {
  if (offset == 0 || !pointBlock) return;
  // Exactly one axis may step, and its sign must match the offset. Offset -2 with a step of +1
  // would go to -3, -4 and so on, never reaching the 0 that ends the loop below.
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
    // A copy, because a merge erases its view from bindData while the group is being walked.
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
        // The record is copied before the block leaves the grid, so the pending merge can still
        // read it; the target stays on the grid and is kept as the record itself.
        waitToMergeRecord[b->id] = b->copy();
        waitToMergeRecord[target->id] = target;
        // If the pressed block had a link, this also clears pointBlock, and the drag is over.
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
    // Counts toward zero in either direction: offset -2 with column step -1 goes to -1, then 0.
    offset -= r_step + c_step;
    // Scans after each step, so falls or merges it sets going are seen by CheckCanMoveTo before
    // the next one.
    CheckOperate();
    if (merged) break;
  }
}

void LogicMgr::SortBindData(Direction dir) { SortBindData(dir, bindData); }

// RemoveEmptyBindData cleans only the member list, so nulls are also removed from the list passed
// in; the sort key reads each view's id and needs them gone.
void LogicMgr::SortBindData(Direction dir, std::vector<Block*>& bindDataList) {
  RemoveEmptyBindData();
  bindDataList.erase(std::remove(bindDataList.begin(), bindDataList.end(), nullptr), bindDataList.end());
  if (bindDataList.size() <= 1) return;
  // The block in front in the direction of travel moves first, so no member
  // waits on a cell that another member is still leaving.
  auto key = [dir](const Block* view) {
    BlockRef b = GameData::GetBlock(view->id);
    // Views whose block is off the grid go to the end.
    if (!b) return INT_MAX;
    switch (dir) {
      case Direction::Left:
        return b->c;
      case Direction::Right:
        // Negated so the largest column leads: columns 2 and 4 give -2 and -4, and the block in
        // column 4 moves first.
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

// Refuses a missing block, a cell off the board or an occupied one, so a move never overwrites a
// record.
void LogicMgr::DoExchange(int id1, int r, int c) {
  BlockRef b = GameData::GetBlock(id1);
  if (!b || !InBoard(r, c) || GameData::GetBlock(r, c)) {
    engine::Log::Error("[LogicMgr] block " + std::to_string(id1) + " cannot move into " + std::to_string(r) +
                       "|" + std::to_string(c));
    return;
  }
  int oldR = b->r;
  int oldC = b->c;
  // The new cell gets a copy, so a BlockRef fetched before the move no longer refers to the record
  // on the grid. MoveOffset looks blocks up again by id at each step.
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
  // The index advances only past pairs that stay; an erase brings the next pair to the same index.
  for (size_t i = 0; i < pairs.size();) {
    // Held by value, since the message below still needs the pair after it is erased.
    std::array<int, 2> pair = pairs[i];
    if (pair[0] != id && pair[1] != id) {
      ++i;
      continue;
    }
    if (Block* other = GetBlockObj(pair[0] == id ? pair[1] : pair[0])) other->UpdatePos();
    // Either end counts: with links 1-2 and 2-3 and block 1 pressed, breaking block 3 leaves the
    // drag alone, while breaking block 2 ends it.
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

// In a tutorial step with a rule, a drop in the wrong column sends the block back and returns
// early; the right column shows the tip and goes on as an ordinary drop.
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
            // The old cell is emptied first; b keeps the record alive until it is placed in the
            // start cell.
            GameData::SetBlock(b->r, b->c, nullptr);
            GameData::SetBlock(rule->startR, rule->startC, b);
          }
        }
        pointBlock->UpdatePos();
        // Released before the scan, because CheckOperate does not end a move while a block is
        // pressed.
        pointBlock = nullptr;
        CheckOperate();
        return;
      }
      EventManager::instance().NotifyUIEvent(UIEventType::ShowGuideTip);
    }
  }
  engine::Log::Info("-----------------------OnDropInit-----------------------");
  // A merge or a broken link may already have ended the drag; then there is nothing left to drop.
  if (!pointBlock) return;
  pointBlock = nullptr;
  for (Block* view : bindData)
    if (view) view->UpdatePos();
  CheckOperate();
}

}  // namespace bm
