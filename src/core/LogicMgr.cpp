/*
 * Keeps the map from block id to its view and answers where blocks are on screen. The records live
 * in GameData and the views in blockObjDic, joined only by id, so removing a block has to deal
 * with both sides. Position queries go from the record's row and column to the blockPos table.
 */
#include "core/LogicMgr.h"

// The block views and the queries; each other concern has its own LogicMgr*.cpp.
#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "core/GameData.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/Block.h"

namespace bm {

void LogicMgr::CreateBlockObj(int id, Block* block) {
  if (block) blockObjDic[id] = block;
}

void LogicMgr::DeleteBlockObj(int id) {
  BreakLink(id);
  GameData::SetBlock(id, nullptr);
  if (Block* view = GetBlockObj(id)) {
    // The entry is taken out before Destory, so a lookup by this id no longer finds a view that is
    // going away.
    blockObjDic.erase(id);
    view->Destory();
  }
}

// Leaves the grid and the links alone, unlike DeleteBlockObj; it drops the view and the record
// held for the pending merge.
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
  // Entries are set to null rather than removed, so code that walks bindData has to test each
  // view, as GetBlockBroder does.
  for (Block*& view : bindData)
    if (view == block) view = nullptr;
  for (auto it = blockObjDic.begin(); it != blockObjDic.end();)
    it = it->second == block ? blockObjDic.erase(it) : std::next(it);
}

Block* LogicMgr::GetBlockObj(int id) const {
  auto it = blockObjDic.find(id);
  return it != blockObjDic.end() ? it->second : nullptr;
}

engine::Vec3 LogicMgr::GetBlockPosByID(int id) const {
  BlockRef b = GameData::GetBlock(id);
  if (!b || b->r < 0 || b->r >= static_cast<int>(blockPos.size()) || b->c < 0 ||
      b->c >= static_cast<int>(blockPos[static_cast<size_t>(b->r)].size())) {
    engine::Log::Error("can't find block pos by id:" + std::to_string(id));
    return engine::Vec3::Zero();
  }
  return blockPos[static_cast<size_t>(b->r)][static_cast<size_t>(b->c)];
}

// Offsets from the pressed block as lowest row, highest row, lowest column, highest column.
// Pressed at (3, 2) with members at (4, 2) and (3, 1), the result is {0, 1, -1, 0}.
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

// Also deletes the saved round, while the live roundData stays.
void LogicMgr::ResetBlockID() {
  GameData::blockId = 0;
  Storage::instance().DeleteRoundData();
}

engine::Vec3 LogicMgr::CellPos(int r, int c) const {
  if (r < 0 || c < 0 || r >= static_cast<int>(blockPos.size()) ||
      c >= static_cast<int>(blockPos[static_cast<size_t>(r)].size()))
    return engine::Vec3::Zero();
  return blockPos[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

// Prefers the view's own position, which can differ from its cell's, and falls back to the cell
// when there is no view or node.
engine::Vec3 LogicMgr::ViewPos(int id, int r, int c) const {
  Block* view = GetBlockObj(id);
  return view && view->go ? view->go->position() : CellPos(r, c);
}

}  // namespace bm
