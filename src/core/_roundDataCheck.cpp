// The whole-round check of a loaded round and the renumbering of its ids.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "core/_roundData.h"
#include "data/GameConfig.h"
#include "engine/core/Log.h"

namespace bm {
namespace {

// Rows and columns count from 0, so a block in the second row and fourth column reads "1,3" in a
// message.
std::string Cell(const _block& b) { return std::to_string(b.r) + "," + std::to_string(b.c); }

std::string Name(const std::array<int, 2>& p) { return std::to_string(p[0]) + "_" + std::to_string(p[1]); }

[[noreturn]] void Refuse(const std::string& why) { throw std::runtime_error("round " + why); }

// The phase the board engine would give this maxNum and count of 20s.
int PhaseFor(int maxNum, int make20) {
  // Integer division takes maxNum down to a multiple of 5, with 5 as the floor: 13 gives 10 and 19
  // gives 15. At 20 the count of 20s decides: make20 of 3 gives phase 60, and make20 of 0 still
  // gives 20.
  return maxNum == _roundData::kTopNum ? std::max(1, make20) * _roundData::kTopNum
                                       : std::max(5, maxNum / 5 * 5);
}

bool SoundPhase(int phase) {
  // The test for phase > 0 matters because 0 and -20 also leave no remainder when divided by 20.
  return phase == 5 || phase == 10 || phase == 15 || (phase > 0 && phase % _roundData::kTopNum == 0);
}

// The ids of every linked group, each group once.
std::vector<std::vector<int>> Groups(const std::vector<std::array<int, 2>>& pairs) {
  // A link has no direction, so it is entered under both of its ids.
  std::map<int, std::vector<int>> neighbours;
  for (const auto& p : pairs) {
    neighbours[p[0]].push_back(p[1]);
    neighbours[p[1]].push_back(p[0]);
  }
  std::set<int> seen;
  std::vector<std::vector<int>> groups;
  for (const auto& [start, unused] : neighbours) {
    if (!seen.insert(start).second) continue;
    std::vector<int> group = {start};
    // `group` is the result and the work queue in one, so its size is read again on each pass.
    // With links 1_2 and 2_3, start 1 grows {1} to {1,2} to {1,2,3}, and 2 and 3 are then skipped
    // as seen.
    for (size_t i = 0; i < group.size(); ++i)
      for (int next : neighbours[group[i]])
        if (seen.insert(next).second) group.push_back(next);
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace

void _roundData::Validate() {
  // Every refusal comes before any change, so a refused round logs one line.
  std::map<int, const _block*> byId;
  for (const auto& line : blockData)
    for (const BlockRef& b : line) {
      if (!b) continue;
      // When the id is already there, emplace keeps the earlier entry, so `it` still names the
      // first cell and the message can give both.
      if (auto [it, fresh] = byId.emplace(b->id, b.get()); !fresh)
        Refuse("block id " + std::to_string(b->id) + " is on " + Cell(*it->second) + " and on " + Cell(*b));
      if ((b->num < 1 || b->num > kTopNum) && b->num != _block::kStarNum)
        Refuse("block at " + Cell(*b) + " carries the number " + std::to_string(b->num) +
               ", which no block carries");
    }

  // Links and remarks gather here first, because a later link or the group check can still refuse
  // the round.
  std::vector<std::array<int, 2>> pairs;
  std::vector<std::string> notes;
  for (std::array<int, 2> p : bindData) {
    if (p[0] == p[1]) Refuse("link " + Name(p) + " links a block to itself");
    for (int id : p)
      if (!byId.count(id))
        Refuse("link " + Name(p) + " names block " + std::to_string(id) + ", which is not on the board");
    // Both ids were found in byId just above, so these lookups cannot insert a null pointer.
    const _block& a = *byId[p[0]];
    const _block& b = *byId[p[1]];
    // A sum of 1 means the blocks share a side: 2,3 and 3,3 give 1, while the diagonal pair 2,3
    // and 3,4 gives 2 and is refused.
    if (std::abs(a.r - b.r) + std::abs(a.c - b.c) != 1)
      Refuse("link " + Name(p) + " joins " + Cell(a) + " and " + Cell(b) + ", which do not touch");
    if (p[0] > p[1]) {
      notes.push_back("link " + Name(p) + " is written larger id first; turned round");
      std::swap(p[0], p[1]);
    }
    // The search comes after the turning, so 7_4 following 4_7 counts as the same link.
    if (std::find(pairs.begin(), pairs.end(), p) != pairs.end()) {
      notes.push_back("link " + Name(p) + " is written twice; kept once");
      continue;
    }
    pairs.push_back(p);
  }
  // Size is counted in blocks, not links: 1_2, 2_3 and 3_4 are each sound alone but join four
  // blocks.
  for (const auto& group : Groups(pairs))
    if (group.size() > 3)
      Refuse("links join block " + std::to_string(group[0]) + " into a group of " +
             std::to_string(group.size()) + " blocks");

  bindData = std::move(pairs);
  for (const std::string& note : notes) engine::Log::Warning("[roundData] " + note);
  // A count saved past the int range is said as saved, once, even where
  // the nearest int is already its sound value.
  auto fix = [this](const char* name, int& field, int sound, const std::string& why) {
    // Read files these texts under the JSON key, so the name given to `fix` must be spelled
    // exactly like that key.
    auto saved = pastRange_.find(name);
    const bool past = saved != pastRange_.end();
    if (field == sound && !past) return;
    engine::Log::Warning(
        std::string("[roundData] ") + name + " " + (past ? saved->second : std::to_string(field)) + " " +
        (past ? std::string("is past the 32-bit range") : why) + "; it becomes " + std::to_string(sound));
    field = sound;
  };
  struct Count {
    const char* name;
    int _roundData::*field;
  };
  for (Count c :
       {Count{"score", &_roundData::score}, Count{"lineCount", &_roundData::lineCount},
        Count{"roundGold", &_roundData::roundGold}, Count{"make20", &_roundData::make20},
        Count{"starCount", &_roundData::starCount}, Count{"giftLine", &_roundData::giftLine},
        Count{"reliveTime", &_roundData::reliveTime}, Count{"videoReliveTime", &_roundData::videoReliveTime}})
    fix(c.name, this->*c.field, std::max(0, this->*c.field), "is below 0");
  // std::clamp needs its low end no higher than its high end, which a negative maxStarProgress
  // would break.
  const int maxStar = std::max(0, GameConfig::maxStarProgress);
  fix("starProgress", starProgress, std::clamp(starProgress, 0, maxStar),
      "is outside 0.." + std::to_string(maxStar));
  // maxNum and make20 are settled before the phase, since PhaseFor works from both: a saved maxNum
  // of 25 becomes 20, and with make20 of 2 an unsound phase then becomes 40.
  fix("maxNum", maxNum, std::clamp(maxNum, 5, kTopNum), "is outside 5..20");
  // Neither end of the int range is a phase.
  if (!SoundPhase(phase)) fix("phase", phase, PhaseFor(maxNum, make20), "is not a phase of the game");
  // Nothing else bounds it; only a value past the range is worth a line.
  fix("happyDraw", happyDraw, happyDraw, "");
  // Once reported the texts are dropped, or a second Validate would warn again about values that
  // are sound by now.
  pastRange_.clear();
  KeepTimesSound();
}

std::optional<std::array<int, 2>> _roundData::BlockIdRange() const {
  std::optional<std::array<int, 2>> range;
  for (const auto& line : blockData)
    for (const BlockRef& b : line) {
      if (!b) continue;
      range = range ? std::array<int, 2>{std::min((*range)[0], b->id), std::max((*range)[1], b->id)}
                    : std::array<int, 2>{b->id, b->id};
    }
  return range;
}

int _roundData::RenumberBlocks() {
  std::map<int, int> newId;
  int n = 0;
  for (auto& line : blockData)
    for (BlockRef& b : line)
      if (b) {
        // The old id is the key, so this entry must be made before the id is overwritten; the
        // links still hold old ids and are translated below.
        newId[b->id] = ++n;
        b->id = n;
      }
  // Validate has made sure every link names a block on the board.
  for (auto& p : bindData) {
    const int a = newId.count(p[0]) ? newId[p[0]] : p[0];
    const int b = newId.count(p[1]) ? newId[p[1]] : p[1];
    // New ids follow the board, so the order in a pair can flip: if block 9 lies before block 4,
    // they become 1 and 2, and link 4_9 turns from 2_1 into 1_2.
    p = {std::min(a, b), std::max(a, b)};
  }
  return n;
}

}  // namespace bm
