#pragma once
#include <array>
#include <vector>

#include "core/_block.h"

namespace bm {

// Cell steps (dr, dc) that carry the lone block b through empty cells onto a
// block with its number; empty when there is no such way.
std::vector<std::array<int, 2>> PathToMerge(const BlockRef& b);
// The same onto cell (r, c), empty or holding b's number.
std::vector<std::array<int, 2>> PathToCell(const BlockRef& b, int r, int c);

}  // namespace bm
