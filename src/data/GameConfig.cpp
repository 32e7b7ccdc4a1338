/*
 * Loads the game's settings from built-in JSON, checks them member by member and answers lookups
 * for the round in play. Init reads the language table, then passes the configuration text to
 * LoadGameCfg, which parses it strictly and stores each member in a shared GameConfig field after
 * that member's check. A failed check throws ConfigError, which Init logs and hands to its reject
 * callback. The lookups combine those fields with GameData::roundData, so the load has to come
 * first; on empty tables they log an error and use built-in values.
 */
#include "data/GameConfig.h"

#include <charconv>
#include <limits>
#include <optional>
#include <set>

#include "core/GameData.h"
#include "data/DataEnums.h"
#include "data/JsonFields.h"
#include "data/SavedInt.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Texts.h"
#include "frame/Util.h"

namespace bm {
namespace {

using json = nlohmann::ordered_json;
using Pair = GameConfig::Pair;

// Used only when a lookup finds nothing at all (no configuration loaded).
constexpr int kFallbackLineTime = 12;
constexpr Pair kFallbackNumRange = {1, 5};
// Same order as LinkCfgFrom: both values of "num", then both of "linkNum".
constexpr std::array<int, 4> kFallbackLinkCfg = {0, 0, 0, 0};

// Phases above 20 step down by 20 until a key is found.
constexpr int kPhaseStep = 20;
// The first phases of a round; "lineTime" and "connect" need each of them.
constexpr int kBasePhases[] = {5, 10, 15, 20};
// Highest numbers a round can reach before its phases start to count 20s.
constexpr int kFirstMaxNum = 5;
// This is also the last highest number that "numRange" must cover, and the last phase at which
// NumRangeAt goes by that number.
constexpr int kGoalNum = 20;

// These counts are exact demands: a list that is longer or shorter is refused, not cut or filled
// up.
constexpr int kSignDays = 7;
constexpr int kLastSignDayRewards = 3;
constexpr int kHappyDrawSlots = 6;
constexpr int kDailyDrawSlots = 12;
constexpr int kChallengeSteps = 6;
constexpr int kPropCount = 3;
// Rewards are props (Time, Cut, Boom), gold or spins of the wheel.
constexpr int kLastRewardItem = static_cast<int>(ItemType::SpinNum);

// The one place that reads built-in resources, so moving to the resource
// loader changes only this function.
std::string ReadBuiltinText(const std::string& path) {
  std::string text;
  std::string file = engine::Paths::AssetsDir() + "/" + path + ".json";
  if (!engine::Paths::ReadFile(file, text)) throw ConfigError("cannot read built-in resource " + path);
  return text;
}

// Callers go straight on to use what they have just tested, as Member does with its iterator,
// which is sound only because this function does not return.
[[noreturn]] void Refuse(const std::string& member, const std::string& why) {
  throw ConfigError("config member \"" + member + "\" refused: " + why);
}

// Parses JSON and refuses a member name that occurs twice in one object (the
// plain parser would silently keep the last one). `what` names the text.
json ParseStrict(const std::string& text, const std::string& what) {
  // One entry for each container now open: the keys seen so far for an object, nullopt for an
  // array. Each object has its own set, so the same key in two neighbouring objects is no
  // duplicate.
  std::vector<std::optional<std::set<std::string>>> open;
  std::string topMember;  // the top-level member being read
  std::string duplicate;
  auto cb = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        open.emplace_back(std::set<std::string>{});
        break;
      case json::parse_event_t::array_start:
        open.emplace_back(std::nullopt);
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!open.empty()) open.pop_back();
        break;
      case json::parse_event_t::key: {
        std::string key = parsed.get<std::string>();
        // With one container open the key belongs to the root, and it names the member in which a
        // deeper duplicate is found.
        if (open.size() == 1) topMember = key;
        // Insert reports false for a key already in the set, and only the first repeat is kept.
        // For {"a":{"x":1,"x":2}} two containers are open at the second x, so the message says
        // that member "a" has the key "x" twice.
        if (!open.empty() && open.back() && !open.back()->insert(key).second && duplicate.empty())
          duplicate = open.size() == 1 ? "the member \"" + key + "\" occurs twice"
                                       : "member \"" + topMember + "\" has the key \"" + key + "\" twice";
        break;
      }
      case json::parse_event_t::value:
        break;
    }
    // True keeps the parsed value; the callback only watches and drops nothing from the result.
    return true;
  };
  // Depth is judged on the raw text, so a text nested too deeply is refused before the parser
  // starts on it.
  if (JsonNestingDepth(text, kMaxSavedDepth) > kMaxSavedDepth)
    throw ConfigError(what + " nests arrays or objects more than " + std::to_string(kMaxSavedDepth) +
                      " levels deep");
  json root;
  try {
    root = json::parse(text, cb);
  } catch (const json::exception& e) {
    throw ConfigError(what + " is not valid JSON: " + e.what());
  }
  // A duplicate is reported only after the parse has succeeded, so text that is broken as JSON is
  // described as that first.
  if (!duplicate.empty()) throw ConfigError(what + ": " + duplicate);
  if (!root.is_object()) throw ConfigError(what + " is not a JSON object");
  return root;
}

// The configuration holds only integers: no quotes, no fraction, 32 bits.
int Int(const json& v, const std::string& member, const std::string& where) {
  int n = 0;
  if (!ReadSavedInt(v, n)) Refuse(member, where + " is " + JsonPreview(v) + ", not a 32-bit integer");
  return n;
}

int NonNegative(const json& v, const std::string& member, const std::string& where) {
  int n = Int(v, member, where);
  if (n < 0) Refuse(member, where + " is " + std::to_string(n) + ", must not be negative");
  return n;
}

Pair IntPair(const json& v, const std::string& member, const std::string& where) {
  // The shape has to be settled before v[0] and v[1] are read, because indexing a const array past
  // its end is undefined.
  if (!v.is_array() || v.size() != 2)
    Refuse(member, where + " is " + JsonPreview(v) + ", not a pair of integers");
  return {Int(v[0], member, where + "[0]"), Int(v[1], member, where + "[1]")};
}

Pair RewardPair(const json& v, const std::string& member, const std::string& where) {
  Pair p = IntPair(v, member, where);
  if (p[0] < 0 || p[0] > kLastRewardItem)
    Refuse(member, where + " has item type " + std::to_string(p[0]) + ", not a prop, gold or a spin (0..4)");
  // An amount of 0 passes; only a negative one is refused.
  if (p[1] < 0) Refuse(member, where + " has a negative amount");
  return p;
}

// The result refers into `root`, so it must not outlive the parsed tree.
const json& Member(const json& root, const std::string& name) {
  auto it = root.find(name);
  if (it == root.end()) Refuse(name, "it is missing");
  return *it;
}

const json& Field(const json& obj, const std::string& name, const std::string& member,
                  const std::string& where) {
  // On a value that is not an object, find would simply return end(), and the message would
  // wrongly speak of a missing name.
  if (!obj.is_object()) Refuse(member, where + " is not an object");
  auto it = obj.find(name);
  if (it == obj.end()) Refuse(member, where + " has no \"" + name + "\"");
  return *it;
}

const json& Array(const json& v, const std::string& member, const std::string& where) {
  if (!v.is_array()) Refuse(member, where + " is not an array");
  return v;
}

int DecimalKey(const std::string& key, const std::string& member) {
  int n = 0;
  // from_chars stops at the first character it cannot use, so the end pointer must also reach the
  // end of the key: "12a" yields 12 but is refused. A leading plus or blank fails at once, and a
  // number past the int range comes back as an error code.
  auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
  if (key.empty() || ec != std::errc() || p != key.data() + key.size())
    Refuse(member, "key \"" + key + "\" is not a decimal integer");
  return n;
}

std::vector<int> RangePair(const json& v, const std::string& member) {
  Pair p = IntPair(v, member, "the value");
  // Equal ends pass here, unlike in ReadNumRange: [10,10] is a fixed amount, while [10,5] is
  // refused.
  if (p[0] < 0 || p[0] > p[1]) Refuse(member, "range " + JsonPreview(v) + " needs 0 <= low <= high");
  return {p[0], p[1]};
}

std::map<int, int> ReadLineTime(const json& v) {
  const std::string m = "lineTime";
  if (!v.is_object()) Refuse(m, "it is not an object");
  std::map<int, int> out;
  for (auto& [key, value] : v.items()) {
    int seconds = Int(value, m, "entry \"" + key + "\"");
    if (seconds <= 0) Refuse(m, "entry \"" + key + "\" must be at least 1 second");
    out[DecimalKey(key, m)] = seconds;
  }
  // StepDown lowers a phase by 20 at a time, so these four entries catch every multiple of 5 from
  // 5 up: 75 goes through 55 and 35 to 15, and 80 through 60 and 40 to 20.
  for (int phase : kBasePhases)
    if (!out.count(phase)) Refuse(m, "it has no entry for phase " + std::to_string(phase));
  return out;
}

std::map<int, Pair> ReadNumRange(const json& v) {
  const std::string m = "numRange";
  if (!v.is_object()) Refuse(m, "it is not an object");
  std::map<int, Pair> out;
  for (auto& [key, value] : v.items()) {
    Pair p = IntPair(value, m, "entry \"" + key + "\"");
    // A new block is redrawn while it equals the block above it: one number only never ends.
    if (p[0] >= p[1]) Refuse(m, "entry \"" + key + "\" range " + JsonPreview(value) + " needs low < high");
    if (p[0] < 1) Refuse(m, "entry \"" + key + "\" range " + JsonPreview(value) + " starts below 1");
    out[DecimalKey(key, m)] = p;
  }
  // NumRangeAt looks up the highest number directly while the phase is at most 20, so there may be
  // no gap from 5 to 20. Larger keys are optional, since phase 60 steps through 40 down to the
  // entry for 20.
  for (int maxNum = kFirstMaxNum; maxNum <= kGoalNum; ++maxNum)
    if (!out.count(maxNum)) Refuse(m, "it has no entry for the highest number " + std::to_string(maxNum));
  return out;
}

// Only checks: LoadGameCfg keeps the JSON itself and LinkCfgFrom reads it later without tests, so
// the shape it relies on must be enforced here.
void CheckConnect(const json& v) {
  const std::string m = "connect";
  if (!v.is_object()) Refuse(m, "it is not an object");
  std::set<int> phases;
  for (auto& [key, value] : v.items()) {
    phases.insert(DecimalKey(key, m));
    std::string where = "entry \"" + key + "\"";
    Pair num = IntPair(Field(value, "num", m, where), m, where + " \"num\"");
    Pair linkNum = IntPair(Field(value, "linkNum", m, where), m, where + " \"linkNum\"");
    // Seed columns and link directions are drawn distinct; only three directions exist.
    if (num[0] > 3) Refuse(m, where + " \"num\" upper bound " + std::to_string(num[0]) + " is above 3");
    // This pair is written with the larger bound first, the reverse of the other ranges: [3,1]
    // passes and [1,3] is refused.
    if (num[1] < 0 || num[1] > num[0]) Refuse(m, where + " \"num\" needs 0 <= [1] <= [0]");
    if (linkNum[0] < 0 || linkNum[0] > num[0])
      Refuse(m, where + " \"linkNum\"[0] needs 0 <= it <= \"num\"[0]");
  }
  for (int phase : kBasePhases)
    if (!phases.count(phase)) Refuse(m, "it has no entry for phase " + std::to_string(phase));
}

void CheckInitState(const json& v) {
  const std::string m = "initState";
  if (!v.is_object()) Refuse(m, "it is not an object");
  // Entries for further modes may be present, but their keys must still be decimal integers.
  for (auto& [key, value] : v.items()) DecimalKey(key, m);
  for (int mode = 0; mode <= 4; ++mode) {
    std::string key = std::to_string(mode);
    // `v` is const, so v[key] is defined only for a key that exists; this test has to come before
    // the lookups below.
    if (!v.contains(key)) Refuse(m, "it has no entry for mode " + key);
    std::string where = "mode " + key;
    int rows = Int(Field(v[key], "row", m, where), m, where + " \"row\"");
    if (rows < 0 || rows > GameConfig::row)
      Refuse(m, where + " \"row\" " + std::to_string(rows) + " is outside 0.." +
                    std::to_string(GameConfig::row));
    Pair gold = IntPair(Field(v[key], "gold", m, where), m, where + " \"gold\"");
    // Gold goes on distinct blocks of the first lines; the high end is excluded from the draw.
    int blocks = rows * GameConfig::colunm;
    // The larger of the two covers a range with equal ends. [2,5] draws at most 4, and [3,3] gives
    // max(3,2) = 3. With one line of 6 columns, [2,7] wants 6 and fits, while [2,8] wants 7 and is
    // refused.
    int most = std::max(gold[0], gold[1] - 1);
    if (gold[0] < 0) Refuse(m, where + " \"gold\" starts below 0");
    if (most > blocks)
      Refuse(m, where + " \"gold\" " + JsonPreview(v[key]["gold"]) + " wants " + std::to_string(most) +
                    " gold blocks but its first lines hold " + std::to_string(blocks));
  }
}

std::vector<std::vector<Pair>> ReadSignReward(const json& v) {
  const std::string m = "signReward";
  Array(v, m, "it");
  if (v.size() != kSignDays) Refuse(m, "it has " + std::to_string(v.size()) + " days, not 7");
  std::vector<std::vector<Pair>> out;
  for (size_t d = 0; d < v.size(); ++d) {
    std::string where = "day " + std::to_string(d + 1);
    Array(v[d], m, where);
    // A day may hold several rewards but not none; the number is fixed only for the last day.
    if (v[d].empty()) Refuse(m, where + " has no reward");
    std::vector<Pair> day;
    for (size_t i = 0; i < v[d].size(); ++i)
      day.push_back(RewardPair(v[d][i], m, where + " reward " + std::to_string(i)));
    out.push_back(std::move(day));
  }
  // The last day opens three gift boxes, one reward each.
  if (out.back().size() != kLastSignDayRewards) Refuse(m, "day 7 must hold exactly 3 rewards");
  return out;
}

std::vector<Pair> ReadVipSignReward(const json& v) {
  const std::string m = "vipSignReward";
  Array(v, m, "it");
  if (v.size() != kSignDays) Refuse(m, "it has " + std::to_string(v.size()) + " days, not 7");
  std::vector<Pair> out;
  // Each day here is a single reward pair, where signReward holds a list of pairs for each day.
  for (size_t d = 0; d < v.size(); ++d) out.push_back(RewardPair(v[d], m, "day " + std::to_string(d + 1)));
  return out;
}

void CheckDraw(const json& v, const std::string& m, size_t slots) {
  const json& reward = Array(Field(v, "reward", m, "it"), m, "\"reward\"");
  const json& chance = Array(Field(v, "chance", m, "it"), m, "\"chance\"");
  // The two lists run in parallel, with weight i belonging to reward i, so both must have exactly
  // the expected length before the loop indexes them.
  if (reward.size() != slots || chance.size() != slots)
    Refuse(m, "\"reward\" and \"chance\" need " + std::to_string(slots) + " entries each");
  // Each weight may be as large as the int maximum, so twelve of them could overflow an int. The
  // sum is taken in 64 bits and only then compared with the int limit.
  long long total = 0;
  for (size_t i = 0; i < slots; ++i) {
    RewardPair(reward[i], m, "reward " + std::to_string(i));
    // A single weight of 0 is allowed, as long as the sum below is at least 1.
    total += NonNegative(chance[i], m, "chance " + std::to_string(i));
  }
  // The weighted pick draws below the sum of the weights.
  if (total <= 0 || total > std::numeric_limits<int>::max())
    Refuse(m, "the chances must add up to 1 or more");
}

void CheckChallenge(const json& v) {
  const std::string m = "challenge";
  Array(v, m, "it");
  if (v.size() != kChallengeSteps) Refuse(m, "it has " + std::to_string(v.size()) + " steps, not 6");
  for (size_t i = 0; i < v.size(); ++i) {
    std::string where = "step " + std::to_string(i);
    if (Int(Field(v[i], "target", m, where), m, where + " \"target\"") < 1)
      Refuse(m, where + " \"target\" must be at least 1");
    // GetChallengeReward later reads these pairs from the kept JSON without testing them again.
    RewardPair(Field(v[i], "free", m, where), m, where + " \"free\"");
    RewardPair(Field(v[i], "vip", m, where), m, where + " \"vip\"");
  }
}

// "task" and "Achieve": one entry per kind, [target, reward].
std::map<int, std::vector<int>> ReadTypeTable(const json& v, const std::string& m, int typeCount) {
  Array(v, m, "it");
  std::map<int, std::vector<int>> out;
  for (size_t i = 0; i < v.size(); ++i) {
    std::string where = "entry " + std::to_string(i);
    int type = Int(Field(v[i], "type", m, where), m, where + " \"type\"");
    int target = Int(Field(v[i], "target", m, where), m, where + " \"target\"");
    int reward = NonNegative(Field(v[i], "reward", m, where), m, where + " \"reward\"");
    if (type < 0 || type >= typeCount) Refuse(m, where + " has the unknown type " + std::to_string(type));
    if (target < 1) Refuse(m, where + " \"target\" must be at least 1");
    if (out.count(type)) Refuse(m, "type " + std::to_string(type) + " occurs twice");
    // The order matters to readers of the table: the AchieveData constructor takes index 0 as
    // target and index 1 as reward.
    out[type] = {target, reward};
  }
  // Since unknown and repeated types were refused above, passing this loop means the table has
  // exactly one entry for every type from 0 to typeCount - 1.
  for (int type = 0; type < typeCount; ++type)
    if (!out.count(type)) Refuse(m, "it has no entry for type " + std::to_string(type));
  return out;
}

// The smallest decimal member name of a "connect"-like object.
std::optional<int> SmallestKey(const json& obj) {
  // ordered_json keeps its members in the order of the text, not by number, so every key has to be
  // looked at. Keys that are not decimal are passed over here, not refused.
  std::optional<int> best;
  if (!obj.is_object()) return best;
  for (auto& [key, value] : obj.items()) {
    int n = 0;
    auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    if (ec == std::errc() && p == key.data() + key.size() && (!best || n < *best)) best = n;
  }
  return best;
}

// Finds the first key present among phase, phase - 20, phase - 40, ... and
// stops below the smallest key, so a missing key cannot hang the round.
template <class Has>
std::optional<int> StepDown(int phase, std::optional<int> smallest, Has has) {
  if (!smallest) return std::nullopt;
  // With keys 5, 10, 15 and 20, phase 60 tries 60 and 40 and returns 20. Phase 12 tries only 12,
  // because -8 is below the smallest key, and finds nothing.
  for (int k = phase; k >= *smallest; k -= kPhaseStep)
    if (has(k)) return k;
  return std::nullopt;
}

// Closest usable key when stepping down failed: the largest key below the
// phase, else the smallest key.
template <class Map>
std::optional<int> NearestKey(const Map& map, int phase) {
  if (map.empty()) return std::nullopt;
  // upper_bound gives the first key above the phase, so the one before it is the largest not above
  // it. With keys 5, 10, 15 and 20, phase 12 lands on 15 and steps back to 10; phase 3 lands on
  // the first key and takes 5.
  auto it = map.upper_bound(phase);
  if (it == map.begin()) return map.begin()->first;
  return std::prev(it)->first;
}

// The defaults stand in when there is no round record and equal the phase and maxNum of a new
// _roundData.
struct RoundKeys {
  int phase = 5;
  int maxNum = 5;
};

RoundKeys CurrentRound() {
  if (!GameData::roundData) {
    engine::Log::Warning("[GameConfig] no round record; looking up phase 5");
    return {};
  }
  return {GameData::roundData->phase, GameData::roundData->maxNum};
}

int LineTimeAt(int phase) {
  auto& table = GameConfig::lineTime;
  std::optional<int> smallest;
  if (!table.empty()) smallest = table.begin()->first;
  // Stepping down is the normal path and logs nothing. Only when it fails is the nearest key used
  // with an error logged, and the built-in time serves only for an empty table. Phase 12 with keys
  // 5, 10, 15 and 20 therefore logs an error and uses entry 10.
  if (auto k = StepDown(phase, smallest, [&](int key) { return table.count(key) > 0; })) return table.at(*k);
  auto near = NearestKey(table, phase);
  engine::Log::Error("[GameConfig] lineTime has no entry for phase " + std::to_string(phase) +
                     (near ? "; using entry " + std::to_string(*near) : "; using the built-in line time"));
  return near ? table.at(*near) : kFallbackLineTime;
}

Pair NumRangeAt(int phase, int maxNum) {
  auto& table = GameConfig::numRange;
  // Up to phase 20 the range follows the highest number made, not the phase.
  int start = phase <= kGoalNum ? maxNum : phase;
  // At phase 10 with a highest number of 13 the entry for 13 applies. At phase 60 maxNum no longer
  // counts, and the entries for 60, 40 and 20 are tried in turn.
  if (phase <= kGoalNum) {
    if (table.count(maxNum)) return table.at(maxNum);
  } else {
    std::optional<int> smallest;
    if (!table.empty()) smallest = table.begin()->first;
    if (auto k = StepDown(phase, smallest, [&](int key) { return table.count(key) > 0; }))
      return table.at(*k);
  }
  // `start` is the key first asked for, maxNum or phase, so the nearest entry and the message go
  // by the same number.
  auto near = NearestKey(table, start);
  engine::Log::Error("[GameConfig] numRange has no entry for " + std::to_string(start) +
                     (near ? "; using entry " + std::to_string(*near) : "; using the built-in range"));
  return near ? table.at(*near) : kFallbackNumRange;
}

std::array<int, 4> LinkCfgFrom(const json& entry) {
  return {entry["num"][0].get<int>(), entry["num"][1].get<int>(), entry["linkNum"][0].get<int>(),
          entry["linkNum"][1].get<int>()};
}

std::array<int, 4> LinkCfgAt(int phase) {
  const json& table = GameConfig::connect;
  // The table is kept as JSON with text keys, so a phase is turned into text for each try. A null
  // table, as Reset leaves it, is not an object and ends at the fallback.
  auto has = [&](int key) { return table.is_object() && table.contains(std::to_string(key)); };
  if (auto k = StepDown(phase, SmallestKey(table), has)) return LinkCfgFrom(table[std::to_string(*k)]);
  // NearestKey needs its keys in numeric order, which this map provides; the mapped values are not
  // used.
  std::map<int, int> keys;
  if (table.is_object())
    for (auto& [key, value] : table.items()) {
      int n = 0;
      auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
      if (ec == std::errc() && p == key.data() + key.size()) keys[n] = 0;
    }
  auto near = NearestKey(keys, phase);
  engine::Log::Error("[GameConfig] connect has no entry for phase " + std::to_string(phase) +
                     (near ? "; using entry " + std::to_string(*near) : "; making no links"));
  return near ? LinkCfgFrom(table[std::to_string(*near)]) : kFallbackLinkCfg;
}

const json* ChallengeStep(int idx) {
  const json& table = GameConfig::challengeCfg;
  // After Reset the table is null, not an array, so this gives no step then, just as for an index
  // outside it. The pointer returned refers into challengeCfg and holds only until that is
  // assigned again.
  if (!table.is_array() || idx < 0 || idx >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<size_t>(idx)];
}

}  // namespace

void GameConfig::Init(const ResolveFunc& resolve, const RejectFunc& reject) {
  // Where the load was when it failed, logged in place of a stack trace.
  std::string stage = "LoadLanguageCfg";
  try {
    LoadLanguageCfg();
    stage = "ReadCfgFromLocal";
    // The callback runs inside ReadCfgFromLocal, so resolve is called before the copy and the
    // version are written. `stage` is captured by reference, which lets the handlers below see how
    // far the load got.
    ReadCfgFromLocal([&](const std::string& text) {
      stage = "LoadGameCfg";
      LoadGameCfg(text);
      stage = "resolve";
      if (resolve) resolve();
      engine::Log::Info("[GameConfig Init]:Loaded");
    });
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[GameConfig Init] ") + e.what());
    engine::Log::Error("[GameConfig Init] at GameConfig.Init > " + stage);
    if (reject) reject(e);
  } catch (...) {
    // Something other than a std::exception was thrown, and reject expects one, so one is made
    // here.
    std::runtime_error e("unknown failure");
    engine::Log::Error("[GameConfig Init] unknown failure");
    engine::Log::Error("[GameConfig Init] at GameConfig.Init > " + stage);
    if (reject) reject(e);
  }
}

void GameConfig::LoadLanguageCfg() {
  const std::string path = "Config/language(chinese)";
  json root = ParseStrict(ReadBuiltinText(path), "the language table");
  // The table is filled aside and moved in at the end, so an entry that is not a text leaves
  // languageContext as it was.
  std::map<std::string, std::string> table;
  for (auto& [key, value] : root.items()) {
    if (!value.is_string()) throw ConfigError("language key \"" + key + "\" is not a text");
    table[key] = value.get<std::string>();
  }
  languageContext = std::move(table);
}

void GameConfig::LoadEnglishTable() {
  // English is a courtesy: a broken table leaves the texts Chinese, it does not stop the game.
  try {
    json root = ParseStrict(ReadBuiltinText("Config/language(english)"), "the English table");
    std::map<std::string, std::string> table;
    for (auto& [chinese, value] : root.items()) {
      if (!value.is_string()) throw ConfigError("English for \"" + chinese + "\" is not a text");
      table[chinese] = value.get<std::string>();
    }
    engine::Texts::SetEnglish(std::move(table));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[GameConfig] ") + e.what() + "; texts stay Chinese");
    // The empty table replaces whatever an earlier load may have set.
    engine::Texts::SetEnglish({});
  }
}

void GameConfig::ReadCfgFromLocal(const std::function<void(const std::string&)>& func) {
  engine::Log::Info("--Load Resource Config--");
  std::string text = ReadBuiltinText("Config/config");
  // The copy and the version are written only once the text has loaded: a
  // start that fails on its configuration leaves the data folder untouched.
  if (func) func(text);
  // A copy for people to look at; nothing reads it, so failing to write it
  // must not cost the configuration.
  std::string copy = engine::Paths::DataDir() + "/config.txt";
  if (!engine::Paths::WriteFileAtomic(copy, text))
    engine::Log::Warning("[GameConfig] could not write " + copy);
  Storage::instance().SetLocalVersion(kConfigVersion);
}

// The first refusal ends the load, so when several members are wrong, the order of the lines below
// decides which one is reported.
void GameConfig::LoadGameCfg(const std::string& jsonText) {
  // Which text was loaded, not the text: a large member would make a line of megabytes.
  engine::Log::Info("[GameConfig] the configuration: " + std::to_string(jsonText.size()) + " bytes, md5 " +
                    Util::MD5(jsonText));
  json root = ParseStrict(jsonText, "the configuration");

  relivePrice = NonNegative(Member(root, "relivePrice"), "relivePrice", "the value");
  {
    // RangePair accepts a low end of 0, so [0,5] gets past it and is stopped by the extra test.
    // The local copy keeps such a range out of videoGoldRange.
    std::vector<int> range = RangePair(Member(root, "earnCoinByVideo"), "earnCoinByVideo");
    // A watched video that pays nothing would still count against the day's videos.
    if (range[0] < 1)
      Refuse("earnCoinByVideo", "range " + JsonPreview(root["earnCoinByVideo"]) + " starts below 1");
    videoGoldRange = std::move(range);
  }
  // Here a low end of 0 is accepted, unlike for the video reward above.
  goldShortageRange = RangePair(Member(root, "earnGoldByCoinShortage"), "earnGoldByCoinShortage");
  {
    const json& v = Array(Member(root, "propPrice"), "propPrice", "it");
    if (v.size() != kPropCount) Refuse("propPrice", "it needs 3 prices: Time, Cut, Boom");
    // Prices are stored by position, Time first, then Cut, then Boom, so the order in the
    // configuration is binding.
    std::vector<int> prices;
    for (size_t i = 0; i < v.size(); ++i)
      prices.push_back(NonNegative(v[i], "propPrice", "price " + std::to_string(i)));
    propPrice = std::move(prices);
  }
  lineTime = ReadLineTime(Member(root, "lineTime"));
  numRange = ReadNumRange(Member(root, "numRange"));
  // The Check functions return nothing, so the JSON is copied in a second step. On the non-const
  // root, [] would add a null for a missing name, but Member has already established that the name
  // is there.
  CheckConnect(Member(root, "connect"));
  connect = root["connect"];
  CheckInitState(Member(root, "initState"));
  initState = root["initState"];
  signReward = ReadSignReward(Member(root, "signReward"));
  vipSignReward = ReadVipSignReward(Member(root, "vipSignReward"));
  CheckDraw(Member(root, "happyDraw"), "happyDraw", kHappyDrawSlots);
  happyDraw = root["happyDraw"];
  CheckDraw(Member(root, "dailyDraw"), "dailyDraw", kDailyDrawSlots);
  dailyDraw = root["dailyDraw"];
  CheckChallenge(Member(root, "challenge"));
  challengeCfg = root["challenge"];
  // The type counts come from the enums, so a new kind there makes a configuration without an
  // entry for it fail to load.
  taskCfg = ReadTypeTable(Member(root, "task"), "task", kTaskTypeCount);
  achieveCfg = ReadTypeTable(Member(root, "Achieve"), "Achieve", kAchieveTypeCount);
}

std::string GameConfig::ShowCount(const std::string& chinese, int count) {
  if (count == 1 && engine::Texts::Language() == engine::TextLanguage::English) {
    const auto& english = engine::Texts::English();
    // The wording for exactly one is stored in the English table under the Chinese text followed
    // by "|1". Without such an entry the general wording below is used, as for every other count.
    if (auto one = english.find(chinese + "|1"); one != english.end())
      return Util::Format(one->second, {count});
  }
  return Util::Format(engine::Texts::Show(chinese), {count});
}

std::string GameConfig::GetContext(const std::string& key) {
  auto it = languageContext.find(key);
  if (it == languageContext.end()) {
    engine::Log::Warning("[GameConig] Can't get language context of the key:" + key);
    return "";
  }
  // Copy through once, turning each backslash-n pair into a line break.
  const std::string& src = it->second;
  std::string text;
  text.reserve(src.size());
  for (size_t i = 0; i < src.size(); ++i) {
    // The bounds test comes before src[i + 1] is read, and a lone backslash at the very end is
    // copied as it stands.
    if (src[i] == '\\' && i + 1 < src.size() && src[i + 1] == 'n') {
      text += '\n';
      // Skips the letter n, which has been used up together with its backslash.
      ++i;
    } else {
      text += src[i];
    }
  }
  return engine::Texts::Show(text);
}

int GameConfig::GetLineTime() { return LineTimeAt(CurrentRound().phase); }

GameConfig::Pair GameConfig::GetNumRange() {
  RoundKeys r = CurrentRound();
  return NumRangeAt(r.phase, r.maxNum);
}

std::array<int, 4> GameConfig::GetLinkCfg() { return LinkCfgAt(CurrentRound().phase); }

int GameConfig::GetChallengeTarget(int idx) {
  const json* step = ChallengeStep(idx);
  // A loaded target is at least 1, so 0 tells the caller that there is no such step.
  return step ? (*step)["target"].get<int>() : 0;
}

GameConfig::Pair GameConfig::GetChallengeReward(int idx, bool isVip) {
  // An index outside the table yields item type 0 with amount 0.
  Pair reward = {0, 0};
  if (const json* step = ChallengeStep(idx)) {
    const json& pair = (*step)[isVip ? "vip" : "free"];
    reward = {pair[0].get<int>(), pair[1].get<int>()};
  }
  return reward;
}

// Puts the layout and price settings back to fixed values and empties everything the load fills,
// the language table included. Until the next load, round lookups run on their built-in values and
// GetContext returns empty texts.
void GameConfig::Reset() {
  colunm = 6;
  row = 8;
  blockSize = 109;
  startX = -270.5f;
  startY = -402.5f;
  Broder_left = -305;
  Broder_right = 305;
  Broder_up = 387;
  Broder_down = -434;
  maxStarProgress = 6;
  buy3SpinPrice = 180;
  timeProWidth = 610;
  timeProHeight = 18;
  score_color_normal = {0.015686275f, 0.45882353f, 1, 1};
  score_color_pass = {1, 0.015686275f, 0.29803923f, 1};
  relivePrice = 100;
  videoGoldRange.clear();
  goldShortageRange.clear();
  propPrice.clear();
  lineTime.clear();
  numRange.clear();
  // A default json is null, neither object nor array, and that is what LinkCfgAt and ChallengeStep
  // test before they index.
  connect = json();
  initState = json();
  signReward.clear();
  vipSignReward.clear();
  happyDraw = json();
  dailyDraw = json();
  challengeCfg = json();
  taskCfg.clear();
  achieveCfg.clear();
  languageContext.clear();
}

}  // namespace bm
