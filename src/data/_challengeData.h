#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bm {

// The state of the daily challenge. Field names are the saved JSON member names.
class _challengeData {
 public:
  // A new record of today: nothing reached, nothing claimed.
  _challengeData();

  int progress = 0;
  std::array<int, 6> freeReward{};                  // per reward step, 1 = the free reward is claimed
  std::array<int, 6> vipReward{};                   // per reward step, 1 = the VIP reward is claimed
  int64_t InitTime = 0;                             // Util::Today() of the day the record was made
  std::array<int, 6> target = {1, 2, 4, 6, 9, 12};  // progress needed per reward step

  // Members "progress", "freeReward", "vipReward", "InitTime", "target".
  nlohmann::ordered_json ToJson() const;
  std::string ToJsonText() const;

  // Rebuilds a record from saved text; members in any order, a missing one
  // keeps the new record's value. False, with the reason in `error` and `out`
  // untouched, when the text is not such a record. A number outside its
  // range (a progress or target outside 0..INT_MAX, a day below 0, a mark
  // past the 32-bit range) takes the nearest end of it, described in
  // `mended` when it is given.
  static bool FromJsonText(const std::string& text, _challengeData& out, std::string& error,
                           std::vector<std::string>* mended = nullptr);
  static bool FromJson(const nlohmann::json& j, _challengeData& out, std::string& error,
                       std::vector<std::string>* mended = nullptr);

  bool operator==(const _challengeData&) const = default;
};

}  // namespace bm
