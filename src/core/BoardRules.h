#pragma once
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "core/_block.h"

namespace bm {

class _roundData;

// The board rules that only read a round record: links, where a group falls,
// whether a merge is left, which rows a skill clears. LogicMgr's methods of the
// same names hand them GameData's round and the settling they hold.

// The block in cell (r, c) of the record, or null off its grid.
BlockRef BlockAt(const _roundData& rd, int r, int c);
// The block with this id on the record's grid, or null.
BlockRef FindBlock(const _roundData& rd, int id);

// The ids of block id's linked group under these links, the block itself first.
std::vector<int> LinkGroup(const std::vector<std::array<int, 2>>& links, int id);
// Whether id2 is in id1's group (also when they are the same block).
bool IsLinked(const std::vector<std::array<int, 2>>& links, int id1, int id2);

// What a settling in progress holds beside the record: the blocks busy in a
// fall or a merge, the records of the blocks in a pending merge, and the
// pressed block, whose group never falls. Null lists hold nothing.
struct Settling {
  const std::vector<int>* busy = nullptr;
  const std::map<int, BlockRef>* pending = nullptr;
  std::optional<int> held;
};

// Rows block id can drop by itself; INT_MAX when it rests on its own group,
// 0 when it is pending a merge, on row 0 or not on the board.
int GetDownOffset(const _roundData& rd, int id, const Settling& settling = {});
// What the block at position code pos (r x 10 + c) and its group would do:
// falls [id, target row] (negative id: falls onto an equal number), in the
// group's order from the bottom, and merges [moving id, target id]. A member
// that falls into a merge leaves the grid and its links before the members
// after it are judged, as the settling then does.
void CheckDownBlock(const _roundData& rd, int pos, std::vector<std::array<int, 2>>& fallList,
                    std::vector<std::array<int, 2>>& mergeList, const Settling& settling = {});
// Whether two equal numbers could still meet: some number (a star counting
// as a 20) stands more than three times, or twice or three times without all
// being linked to the first.
bool AnyMergePossible(const _roundData& rd);
// A window of lineNum rows centred on row r (r - lineNum / 2 upwards) of a
// board of `rows` rows, shifted, not cut, to lie on it; bottom row first.
std::vector<int> GetSkillRows(int r, int lineNum, int rows);

}  // namespace bm
