#include "core/BoardRules.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/LogicMgrShared.h"
#include "core/_roundData.h"
#include "data/GameConfig.h"
#include "engine/core/Log.h"

namespace bm {

using logic::Contains;
using logic::kGoalNum;
using logic::kStar;

BlockRef BlockAt(const _roundData& rd, int r, int c) {
  if (r < 0 || c < 0 || r >= GameConfig::row || c >= GameConfig::colunm ||
      r >= static_cast<int>(rd.blockData.size()) ||
      c >= static_cast<int>(rd.blockData[static_cast<size_t>(r)].size()))
    return nullptr;
  return rd.blockData[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

BlockRef FindBlock(const _roundData& rd, int id) {
  for (const auto& line : rd.blockData)
    for (const auto& b : line)
      if (b && b->id == id) return b;
  return nullptr;
}

std::vector<int> LinkGroup(const std::vector<std::array<int, 2>>& links, int id) {
  std::vector<int> list = {id};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& p : links) {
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

bool IsLinked(const std::vector<std::array<int, 2>>& links, int id1, int id2) {
  return Contains(LinkGroup(links, id1), id2);
}

namespace {
bool Pending(const Settling& s, int id) { return s.pending && s.pending->count(id); }
}  // namespace

int GetDownOffset(const _roundData& rd, int id, const Settling& settling) {
  BlockRef b = FindBlock(rd, id);
  if (!b || Pending(settling, id) || b->r == 0) return 0;
  for (int r = b->r - 1; r >= 0; --r) {
    BlockRef below = BlockAt(rd, r, b->c);
    if (!below) continue;
    // A member resting on its own group does not limit the group's drop.
    if (IsLinked(rd.bindData, id, below->id)) return INT_MAX;
    int gap = b->r - 1 - r;
    return below->num == b->num ? gap + 1 : gap;
  }
  return b->r;
}

void CheckDownBlock(const _roundData& rd, int pos, std::vector<std::array<int, 2>>& fallList,
                    std::vector<std::array<int, 2>>& mergeList, const Settling& settling) {
  fallList.clear();
  mergeList.clear();
  if (pos < 10) return;
  BlockRef b = BlockAt(rd, pos / 10, pos % 10);
  if (!b || (settling.busy && Contains(*settling.busy, b->id))) return;
  // A held group never falls.
  if (settling.held && IsLinked(rd.bindData, *settling.held, b->id)) return;

  // The group falls as one, by the smallest drop among its members; the
  // records, not the views, decide, so a block without a view falls too.
  std::vector<BlockRef> group;
  for (int id : LinkGroup(rd.bindData, b->id))
    if (BlockRef m = FindBlock(rd, id)) group.push_back(m);
  std::stable_sort(group.begin(), group.end(),
                   [](const BlockRef& x, const BlockRef& y) { return x->r < y->r; });
  int d = INT_MAX;
  for (const BlockRef& m : group) d = std::min(d, GetDownOffset(rd, m->id, settling));
  if (d == 0 || d == INT_MAX) return;
  engine::Log::Info("checkDownBlock:" + std::to_string(b->r) + "|" + std::to_string(b->c) +
                    ", offset:" + std::to_string(d));

  // A member that would land on a block already spoken for by another merge
  // waits for that merge, and with it the whole group: a group that fell in
  // part would leave a link between blocks that no longer touch.
  for (const BlockRef& m : group) {
    BlockRef landing = BlockAt(rd, m->r - d, m->c);
    if (Pending(settling, m->id) || (landing && Pending(settling, landing->id))) return;
  }
  // A member falling into a merge leaves its cell and its links at once, so
  // the members after it see the board without it.
  std::vector<std::array<int, 2>> links = rd.bindData;
  std::vector<int> gone;
  for (const BlockRef& m : group) {
    BlockRef landing = BlockAt(rd, m->r - d, m->c);
    if (landing && Contains(gone, landing->id)) landing = nullptr;
    fallList.push_back({m->id, m->r - d});
    if (landing && !IsLinked(links, m->id, landing->id)) {
      // Falls onto an equal number: the merge waits for the landing.
      mergeList.push_back({m->id, landing->id});
      fallList.back()[0] = -m->id;
      gone.push_back(m->id);
      std::erase_if(links, [&](const std::array<int, 2>& p) { return p[0] == m->id || p[1] == m->id; });
    }
  }
}

bool AnyMergePossible(const _roundData& rd) {
  std::array<std::vector<int>, kGoalNum + 1> buckets;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = BlockAt(rd, r, c)) {
        const int bucket = b->num == kStar ? kGoalNum : std::clamp(b->num, 0, kGoalNum);
        buckets[static_cast<size_t>(bucket)].push_back(b->id);
      }
  const auto& links = rd.bindData;
  for (const auto& ids : buckets) {
    if (ids.size() > 3) return true;
    if (ids.size() == 2 && !IsLinked(links, ids[0], ids[1])) return true;
    if (ids.size() == 3 && (!IsLinked(links, ids[0], ids[1]) || !IsLinked(links, ids[0], ids[2])))
      return true;
  }
  return false;
}

std::vector<int> GetSkillRows(int r, int lineNum, int rows) {
  if (lineNum > rows) {
    engine::Log::Warning("[LogicMgr] a window of " + std::to_string(lineNum) +
                         " rows is cut to the board's " + std::to_string(rows));
    lineNum = rows;
  }
  std::vector<int> window;
  if (lineNum <= 0) return window;
  // Shifted rather than cut, so a window at the rim clears as many rows as one in the middle.
  const int first = std::clamp(r - lineNum / 2, 0, rows - lineNum);
  for (int i = 0; i < lineNum; ++i) window.push_back(first + i);
  return window;
}

}  // namespace bm
