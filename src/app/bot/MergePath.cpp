#include "app/bot/MergePath.h"

#include "core/GameData.h"
#include "data/GameConfig.h"

namespace bm {

namespace {

// The steps back from `cell` to the start, in order from the start.
std::vector<std::array<int, 2>> StepsTo(int cell, int start, const std::vector<int>& from, int cols) {
  std::vector<std::array<int, 2>> path;
  for (; cell != start; cell = from[static_cast<size_t>(cell)]) {
    const int prev = from[static_cast<size_t>(cell)];
    path.push_back({cell / cols - prev / cols, cell % cols - prev % cols});
  }
  return {path.rbegin(), path.rend()};
}

// Searches the cells reachable from b through empty ones, ending at the first
// cell `ends` takes (a block of b's number, or a goal cell).
template <typename Ends>
std::vector<std::array<int, 2>> Search(const BlockRef& b, Ends ends) {
  const int rows = GameConfig::row, cols = GameConfig::colunm;
  std::vector<int> from(static_cast<size_t>(rows * cols), -1);
  std::vector<int> queue = {b->r * cols + b->c};
  from[static_cast<size_t>(queue[0])] = queue[0];
  constexpr std::array<std::array<int, 2>, 4> kSteps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  for (size_t head = 0; head < queue.size(); ++head) {
    const int at = queue[head];
    for (auto [dr, dc] : kSteps) {
      const int r = at / cols + dr, c = at % cols + dc;
      if (r < 0 || c < 0 || r >= rows || c >= cols || from[static_cast<size_t>(r * cols + c)] >= 0) continue;
      BlockRef there = GameData::GetBlock(r, c);
      if (there && there->num != b->num) continue;
      from[static_cast<size_t>(r * cols + c)] = at;
      if (ends(r, c, there)) return StepsTo(r * cols + c, queue[0], from, cols);
      if (!there) queue.push_back(r * cols + c);
    }
  }
  return {};
}

}  // namespace

std::vector<std::array<int, 2>> PathToMerge(const BlockRef& b) {
  return Search(b, [](int, int, const BlockRef& there) { return there != nullptr; });
}

std::vector<std::array<int, 2>> PathToCell(const BlockRef& b, int r, int c) {
  return Search(b, [r, c](int atR, int atC, const BlockRef&) { return atR == r && atC == c; });
}

}  // namespace bm
