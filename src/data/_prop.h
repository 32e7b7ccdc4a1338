#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/ItemType.h"

namespace bm {

// One prop kind in the player's stock and how many of it are owned.
class _prop {
 public:
  _prop() = default;
  _prop(ItemType type, int num) : type(type), num(num) {}

  ItemType type = ItemType::Time;
  int num = 0;

  // Members "type", "num".
  nlohmann::ordered_json ToJson() const;
  // Reads a saved entry over this one; returns the error, "" when it read.
  // A count outside 0..INT_MAX is kept within it, described in `mended`.
  std::string ReadJson(const nlohmann::json& j, const std::string& where,
                       std::vector<std::string>* mended = nullptr);

  bool operator==(const _prop&) const = default;
};

}  // namespace bm
