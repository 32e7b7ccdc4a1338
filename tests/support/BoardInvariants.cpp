#include "support/BoardInvariants.h"

#include <cstdlib>
#include <map>
#include <set>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "game/Block.h"

namespace bm::test {
namespace {

std::string Cell(int r, int c) {
  std::string text = "(";
  text += std::to_string(r);
  text += ',';
  text += std::to_string(c);
  text += ')';
  return text;
}

std::string PairText(const std::array<int, 2>& p) {
  return std::to_string(p[0]) + "_" + std::to_string(p[1]);
}

::testing::AssertionResult Report(const std::vector<std::string>& problems) {
  if (problems.empty()) return ::testing::AssertionSuccess();
  auto fail = ::testing::AssertionFailure();
  for (const auto& p : problems) fail << p << "\n";
  fail << GameData::BlockDataPicture();
  return fail;
}

}  // namespace

std::vector<std::string> BoardProblems() {
  std::vector<std::string> problems;
  if (!GameData::roundData) return problems;
  const _roundData& rd = *GameData::roundData;
  if (static_cast<int>(rd.blockData.size()) != GameConfig::row)
    problems.push_back("the grid has the wrong row count");

  std::map<int, std::string> idCell;
  std::set<const _block*> seen;
  for (int r = 0; r < static_cast<int>(rd.blockData.size()); ++r) {
    const auto& line = rd.blockData[static_cast<size_t>(r)];
    if (static_cast<int>(line.size()) != GameConfig::colunm)
      problems.push_back("row " + std::to_string(r) + " has the wrong column count");
    for (int c = 0; c < static_cast<int>(line.size()); ++c) {
      const BlockRef& b = line[static_cast<size_t>(c)];
      if (!b) continue;
      if (b->r != r || b->c != c)
        problems.push_back("block " + std::to_string(b->id) + " in " + Cell(r, c) + " thinks it is at " +
                           Cell(b->r, b->c));
      if (!seen.insert(b.get()).second)
        problems.push_back("one record sits in two cells, one is " + Cell(r, c));
      // A negative id marks a fall onto a merge; 0 cannot be told from -0.
      if (b->id <= 0) problems.push_back("block in " + Cell(r, c) + " has the id " + std::to_string(b->id));
      auto [it, fresh] = idCell.emplace(b->id, Cell(r, c));
      if (!fresh)
        problems.push_back("id " + std::to_string(b->id) + " in " + it->second + " and " + Cell(r, c));
    }
  }

  std::set<std::array<int, 2>> pairs;
  for (const auto& p : rd.bindData) {
    if (p[0] >= p[1]) problems.push_back("pair " + PairText(p) + " does not name the smaller id first");
    if (!pairs.insert(p).second) problems.push_back("pair " + PairText(p) + " occurs twice");
    for (int id : p)
      if (!idCell.count(id))
        problems.push_back("pair " + PairText(p) + " names block " + std::to_string(id) +
                           " that is not on the board");
    // A link is drawn between neighbours and moves them as one; a pair apart
    // means a fall or a move split the group.
    BlockRef a = GameData::GetBlock(p[0]);
    BlockRef b = GameData::GetBlock(p[1]);
    if (a && b && std::abs(a->r - b->r) + std::abs(a->c - b->c) != 1)
      problems.push_back("pair " + PairText(p) + " joins " + Cell(a->r, a->c) + " and " + Cell(b->r, b->c) +
                         ", which do not touch");
  }
  LogicMgr& logic = LogicMgr::instance();
  for (const auto& [id, cell] : idCell) {
    int size = logic.GetLinkBlockNum(id);
    if (size > 3)
      problems.push_back("block " + std::to_string(id) + " at " + cell + " is in a group of " +
                         std::to_string(size));
  }

  auto registered = [&](const Block* view) {
    for (const auto& [id, v] : logic.blockObjDic)
      if (v == view) return id == view->id;
    return false;
  };
  if (logic.pointBlock && !registered(logic.pointBlock))
    problems.push_back("the pressed view is not registered");
  for (const Block* view : logic.bindData)
    if (view && !registered(view)) problems.push_back("a view of the dragged group is not registered");
  return problems;
}

std::vector<std::string> NewLinkProblems(const std::vector<std::array<int, 2>>& before) {
  std::vector<std::string> problems;
  if (!GameData::roundData) return problems;
  std::set<std::array<int, 2>> old(before.begin(), before.end());
  for (const auto& p : GameData::roundData->bindData) {
    if (old.count(p)) continue;
    bool touchesNewRow = false;
    for (int id : p) {
      BlockRef b = GameData::GetBlock(id);
      if (!b) continue;
      if (b->num == _block::kStarNum) problems.push_back("new pair " + PairText(p) + " links a star");
      if (b->num == 20) problems.push_back("new pair " + PairText(p) + " links a 20");
      touchesNewRow = touchesNewRow || b->r == 0;
    }
    if (!touchesNewRow) problems.push_back("new pair " + PairText(p) + " does not touch the new row");
  }
  return problems;
}

::testing::AssertionResult BoardIsSound() { return Report(BoardProblems()); }

::testing::AssertionResult NewLinksAreSound(const std::vector<std::array<int, 2>>& before) {
  return Report(NewLinkProblems(before));
}

}  // namespace bm::test
