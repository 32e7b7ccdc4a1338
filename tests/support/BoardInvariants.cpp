/*
 * Walks the live board in GameData and the state LogicMgr keeps beside it, and turns broken rules
 * into lines of text, so an empty list means a sound board. BoardProblems covers what holds after
 * an operation; AtRestProblems starts from it, adds HangingProblems and then demands that nothing
 * is pending, busy or drawn out of place. NewLinkProblems judges a difference, so its caller must
 * copy the pairs before the new line is made. Report turns a list into a gtest result with the
 * board picture below it.
 */
#include "support/BoardInvariants.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "engine/core/Node.h"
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

  // Id to the first cell it was met in, as text. The pair and group checks below use it as the
  // list of ids on the board.
  std::map<int, std::string> idCell;
  std::set<const _block*> seen;
  // The loops follow the grid's real sizes, not the configured ones, so a misshapen grid is
  // reported and still walked without reading past its end.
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
      // Compares addresses, which tells one record shared by two cells from two records carrying
      // the same id; the latter only the id check below finds.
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
    // Equal ids fail here too, so a block linked to itself is caught. {5,3} beside {3,5} is
    // reported for its order, not as a repeat, because the set compares the ids in place.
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
    // Rows plus columns between the two cells: (0,1) and (0,2) give 1 and pass, the diagonal (0,1)
    // and (1,2) gives 2 and fails. A missing block was reported above and is skipped here.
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

  // Looks for the address first and reads view->id only on a match, so a pointer to an
  // unregistered view is not followed. The key it is registered under must also be its own id.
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
      // One end in row 0 is enough: a link from row 0 up to row 1 passes, one between two blocks
      // of row 1 is reported.
      touchesNewRow = touchesNewRow || b->r == 0;
    }
    if (!touchesNewRow) problems.push_back("new pair " + PairText(p) + " does not touch the new row");
  }
  return problems;
}

std::vector<std::string> HangingProblems() {
  std::vector<std::string> problems;
  if (!GameData::roundData) return problems;
  LogicMgr& logic = LogicMgr::instance();
  std::set<int> looked;
  for (int r = 1; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c) {
      BlockRef b = GameData::GetBlock(r, c);
      // A group is judged once, at its first block met going up from row 1, and that block's cell
      // stands for the group in the message.
      if (!b || looked.count(b->id)) continue;
      // A linked group stands when one of its blocks does: on the floor or on a block outside it.
      const std::vector<int> group = logic.GetLinkBlockList(b->id);
      bool stands = false;
      for (int id : group) {
        looked.insert(id);
        BlockRef m = GameData::GetBlock(id);
        if (!m) continue;
        BlockRef below = m->r == 0 ? nullptr : GameData::GetBlock(m->r - 1, m->c);
        // A block of the same group underneath is no support, or a floating upright pair would
        // hold itself up. With a pair in (2,0) and (3,0) over an empty (1,0), the upper block
        // rests only on its partner and the lower on nothing, so the pair hangs. Whether the
        // supporting block itself stands is judged on its own turn.
        stands =
            stands || m->r == 0 || (below && std::find(group.begin(), group.end(), below->id) == group.end());
      }
      if (!stands)
        problems.push_back("block " + std::to_string(b->id) + " at " + Cell(r, c) +
                           " hangs over an empty cell" + (group.size() > 1 ? " with its group" : ""));
    }
  return problems;
}

std::vector<std::string> AtRestProblems(Counters counters) {
  std::vector<std::string> problems = BoardProblems();
  std::vector<std::string> hanging = HangingProblems();
  problems.insert(problems.end(), hanging.begin(), hanging.end());
  LogicMgr& logic = LogicMgr::instance();
  auto add = [&](const std::string& what, int value) {
    std::string text = what;
    text += std::to_string(value);
    problems.push_back(text);
  };
  if (!logic.waitToFall.empty()) add("falls pending: ", static_cast<int>(logic.waitToFall.size()));
  if (!logic.waitToMerge.empty()) add("merges pending: ", static_cast<int>(logic.waitToMerge.size()));
  if (!logic.waitToMergeRecord.empty())
    add("merge records left: ", static_cast<int>(logic.waitToMergeRecord.size()));
  if (logic.pointBlock) problems.push_back("a block is still pressed");
  if (logic.item20_num != 0) add("further 20s left: ", logic.item20_num);
  if (GameData::operateState != OperateState::Idle)
    add("the board is not idle: ", static_cast<int>(GameData::operateState));

  int blocks = 0, stars = 0, gold = 0, twenties = 0, largest = 0;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c) {
      BlockRef b = GameData::GetBlock(r, c);
      if (!b) continue;
      ++blocks;
      stars += b->num == _block::kStarNum;
      gold += b->isGold;
      twenties += b->num == 20;
      // A star's number is a marker outside the 1 to 20 range checked below, so it must not count
      // towards the largest number compared with maxNum.
      if (b->num != _block::kStarNum) largest = std::max(largest, b->num);
      // Names the busy block; the count after the loops also catches busy ids whose block has left
      // the board.
      if (std::find(logic.operatingId.begin(), logic.operatingId.end(), b->id) != logic.operatingId.end())
        add("on the board and busy: ", b->id);
      if (b->num != _block::kStarNum && (b->num < 1 || b->num > 20)) add("a number out of range: ", b->num);
      Block* view = logic.GetBlockObj(b->id);
      // The position check below goes through view->go, so a block without a living view is
      // reported and left there.
      if (!view || !view->go || view->go->isDestroyed()) {
        add("no view for block ", b->id);
        continue;
      }
      const engine::Vec3 at = view->go->localPosition, cell = logic.blockPos[r][c];
      if (std::abs(at.x - cell.x) > 0.01f || std::abs(at.y - cell.y) > 0.01f)
        add("a view stands away from its cell: ", b->id);
    }
  if (!logic.operatingId.empty()) add("busy ids left: ", static_cast<int>(logic.operatingId.size()));
  // Prints the surplus: 12 views for 10 blocks give 2. A negative number means blocks without a
  // view, which the loop has already named.
  if (static_cast<int>(logic.blockObjDic.size()) != blocks)
    add("views registered for blocks that are gone: ", static_cast<int>(logic.blockObjDic.size()) - blocks);
  if (counters == Counters::FollowBoard && logic.curStarCount != stars)
    add("stars counted differ from the board's: ", logic.curStarCount);
  if (counters == Counters::FollowBoard && logic.curGoldCount != gold)
    add("gold counted differs from the board's: ", logic.curGoldCount);
  if (twenties > 1) add("20s left on the board: ", twenties);
  // The tutorial's fixed board starts above its maxNum; its merges catch up.
  if (GameData::roundData && !GameData::isGuide && GameData::roundData->maxNum < largest)
    add("the round's largest number is behind the board: ", GameData::roundData->maxNum);
  return problems;
}

::testing::AssertionResult BoardIsSound() { return Report(BoardProblems()); }

::testing::AssertionResult NewLinksAreSound(const std::vector<std::array<int, 2>>& before) {
  return Report(NewLinkProblems(before));
}

}  // namespace bm::test
