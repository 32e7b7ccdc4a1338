#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace bm {

class _block;
// Cells of the board share their records with whoever looks at them (views,
// the merge step), the way the game has always passed blocks around.
using BlockRef = std::shared_ptr<_block>;

// One block on the board. Field names are the saved JSON keys.
class _block {
 public:
  // Every construction takes the next id from GameData::GetBlockID.
  _block();
  // Copies go through copy(), which consumes an id like any construction.
  _block(const _block&) = delete;
  _block& operator=(const _block&) = delete;

  int r = -1;   // row, 0 = bottom
  int c = -1;   // column, 0 = leftmost
  int id;       // unique within the saved round, never reused while it lasts
  int num = 0;  // the number shown; 100 marks a star
  bool isGold = false;
  bool isDraw = false;

  static constexpr int kStarNum = 100;

  // A new record carrying this one's values, id included.
  BlockRef copy() const;

  // {"r","c","id","num","isGold","isDraw"} in that order.
  nlohmann::ordered_json ToJson() const;
  // Reads the members present, in any order; the others keep their values.
  // Throws std::runtime_error on a member of the wrong type, naming it by its
  // path under `where` ("round.blockData[0][2].num").
  void ReadJson(const nlohmann::ordered_json& j, const std::string& where = "block");
  void ReadJson(const nlohmann::json& j, const std::string& where = "block");
};

}  // namespace bm
