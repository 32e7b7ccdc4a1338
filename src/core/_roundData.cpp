#include "core/_roundData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <stdexcept>

#include "data/GameConfig.h"
#include "data/JsonFields.h"
#include "engine/core/Log.h"

namespace bm {
namespace {
using json = nlohmann::ordered_json;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A float widened to double dumps as 0.20000000298023224; the shortest text
// that reads back to the same float is what the float holds.
json FloatValue(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

// The saved double back to the float it was written from: through its
// shortest text, so the decimal is rounded once, straight to a float.
float ToFloat(double d) {
  if (std::isnan(d)) return kNaN;
  if (std::isinf(d)) return d > 0 ? kInf : -kInf;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  float f = 0;
  if (std::from_chars(buf, end, f).ec == std::errc::result_out_of_range)
    return std::copysign(std::fabs(d) > 1 ? kInf : 0.0f, static_cast<float>(d > 0 ? 1 : -1));
  return f;
}

std::string Cell(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }

std::string FloatText(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, end);
}

[[noreturn]] void Bad(const std::string& member, const std::string& why) {
  throw std::runtime_error("round member \"" + member + "\" " + why);
}

template <class Json>
void ReadInt(const Json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number_integer()) Bad(key, "is not an integer");
  const bool fits = it->is_number_unsigned()
                        ? it->template get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                        : it->template get<int64_t>() >= INT_MIN && it->template get<int64_t>() <= INT_MAX;
  if (!fits) Bad(key, "is not a 32-bit integer");
  out = it->template get<int>();
}

template <class Json>
void ReadFloat(const Json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  // An older build wrote a time that was not a number as null.
  if (it->is_null()) {
    out = kNaN;
    return;
  }
  if (!it->is_number()) Bad(key, "is not a number");
  out = ToFloat(it->template get<double>());
}

template <class Json>
void ReadBool(const Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_boolean()) Bad(key, "is not true/false");
  out = it->template get<bool>();
}

template <class Json, class Enum>
void ReadEnum(const Json& j, const char* key, Enum& out, int last) {
  int v = static_cast<int>(out);
  ReadInt(j, key, v);
  if (v < 0 || v > last) Bad(key, "has the unknown value " + std::to_string(v));
  out = static_cast<Enum>(v);
}

template <class Json>
void ReadBlockData(const Json& j, _roundData& rd) {
  auto it = j.find("blockData");
  if (it == j.end()) return;
  if (!it->is_array()) Bad("blockData", "is not an array");
  const int rows = static_cast<int>(rd.blockData.size());
  const int cols = rows ? static_cast<int>(rd.blockData[0].size()) : 0;
  if (static_cast<int>(it->size()) > rows)
    Bad("blockData", "has more than " + std::to_string(rows) + " rows");
  for (int r = 0; r < static_cast<int>(it->size()); ++r) {
    const Json& line = (*it)[static_cast<size_t>(r)];
    if (!line.is_array()) Bad("blockData", "row " + std::to_string(r) + " is not an array");
    if (static_cast<int>(line.size()) > cols)
      Bad("blockData", "row " + std::to_string(r) + " has more than " + std::to_string(cols) + " cells");
    for (int c = 0; c < static_cast<int>(line.size()); ++c) {
      const Json& cell = line[static_cast<size_t>(c)];
      if (cell.is_null()) continue;
      auto b = std::make_shared<_block>();
      try {
        b->ReadJson(cell);
      } catch (const std::exception& e) {
        Bad("blockData", "cell " + Cell(r, c) + ": " + e.what());
      }
      // The cell decides where a block is.
      b->r = r;
      b->c = c;
      rd.blockData[static_cast<size_t>(r)][static_cast<size_t>(c)] = std::move(b);
    }
  }
}

template <class Json>
void ReadBindData(const Json& j, _roundData& rd) {
  auto it = j.find("bindData");
  if (it == j.end()) return;
  if (!it->is_array()) Bad("bindData", "is not an array");
  for (const Json& pair : *it) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
      Bad("bindData", "holds " + JsonPreview(pair) + ", not a pair of block ids");
    int ids[2] = {0, 0};
    for (size_t k = 0; k < 2; ++k) {
      const bool fits = pair[k].is_number_unsigned()
                            ? pair[k].template get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                            : pair[k].template get<int64_t>() >= INT_MIN &&
                                  pair[k].template get<int64_t>() <= INT_MAX;
      if (!fits) Bad("bindData", "holds " + JsonPreview(pair) + ", not a pair of block ids");
      ids[k] = pair[k].template get<int>();
    }
    rd.bindData.push_back({ids[0], ids[1]});
  }
}

template <class Json>
std::shared_ptr<_roundData> Read(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("a round record is not a JSON object");
  auto rd = std::make_shared<_roundData>();
  ReadInt(j, "score", rd->score);
  ReadInt(j, "lineCount", rd->lineCount);
  ReadInt(j, "phase", rd->phase);
  ReadEnum(j, "gameMode", rd->gameMode, static_cast<int>(GameModel::Normal_15));
  ReadInt(j, "roundGold", rd->roundGold);
  ReadInt(j, "make20", rd->make20);
  ReadInt(j, "starCount", rd->starCount);
  ReadInt(j, "starProgress", rd->starProgress);
  ReadFloat(j, "roundTime", rd->roundTime);
  ReadFloat(j, "maxRoundTime", rd->maxRoundTime);
  ReadFloat(j, "extendTime", rd->extendTime);
  ReadInt(j, "maxNum", rd->maxNum);
  ReadInt(j, "happyDraw", rd->happyDraw);
  ReadBlockData(j, *rd);
  ReadBindData(j, *rd);
  ReadEnum(j, "usingSkill", rd->usingSkill, static_cast<int>(SkillType::Boom));
  ReadFloat(j, "roundDuration", rd->roundDuration);
  ReadInt(j, "giftLine", rd->giftLine);
  ReadInt(j, "reliveTime", rd->reliveTime);
  ReadInt(j, "videoReliveTime", rd->videoReliveTime);
  ReadBool(j, "isOpenGiftBox", rd->isOpenGiftBox);
  return rd;
}

// A time that cannot be: below 0 the nearest sound value is 0; not a number
// or endless has no nearest value, so `standIn` takes its place.
float SoundTime(float value, float standIn) {
  if (std::isnan(value) || value == kInf) return standIn;
  return value < 0 ? 0 : value;
}

// The four times as they may be played on. The line timer's length, when
// unknown, is 0: the screen then leaves its bar alone until the next line
// sets it. The time left on it, when unknown, is the whole length; below 0
// the line is due. The time skill's hold and the round's duration fall to 0.
struct Times {
  float roundTime, maxRoundTime, extendTime, roundDuration;
};
Times SoundTimes(const _roundData& rd) {
  Times t{};
  t.maxRoundTime = SoundTime(rd.maxRoundTime, 0);
  t.roundTime = SoundTime(rd.roundTime, t.maxRoundTime);
  t.extendTime = SoundTime(rd.extendTime, 0);
  t.roundDuration = SoundTime(rd.roundDuration, 0);
  return t;
}

// The phase the board engine would give this maxNum and count of 20s.
int PhaseFor(int maxNum, int make20) {
  return maxNum == _roundData::kTopNum ? std::max(1, make20) * _roundData::kTopNum
                                       : std::max(5, maxNum / 5 * 5);
}

bool SoundPhase(int phase) {
  return phase == 5 || phase == 10 || phase == 15 || (phase > 0 && phase % _roundData::kTopNum == 0);
}
}  // namespace

_roundData::_roundData()
    : blockData(static_cast<size_t>(GameConfig::row),
                std::vector<BlockRef>(static_cast<size_t>(GameConfig::colunm))) {}

json _roundData::ToJson() const {
  const Times sound = SoundTimes(*this);
  // Below 0 is normal in play (a line overdue while a move settles) and
  // means what 0 means; only a time that is not finite is worth a line.
  auto time = [](const char* name, float live, float saved) {
    if (!std::isfinite(live))
      engine::Log::Error(std::string("[roundData] ") + name + " is " + FloatText(live) + "; saved as " +
                         FloatText(saved));
    return FloatValue(saved);
  };
  json j;
  j["score"] = score;
  j["lineCount"] = lineCount;
  j["phase"] = phase;
  j["gameMode"] = static_cast<int>(gameMode);
  j["roundGold"] = roundGold;
  j["make20"] = make20;
  j["starCount"] = starCount;
  j["starProgress"] = starProgress;
  j["roundTime"] = time("roundTime", roundTime, sound.roundTime);
  j["maxRoundTime"] = time("maxRoundTime", maxRoundTime, sound.maxRoundTime);
  j["extendTime"] = time("extendTime", extendTime, sound.extendTime);
  j["maxNum"] = maxNum;
  j["happyDraw"] = happyDraw;
  json grid = json::array();
  for (auto& line : blockData) {
    json cells = json::array();
    for (auto& b : line) cells.push_back(b ? b->ToJson() : json());
    grid.push_back(std::move(cells));
  }
  j["blockData"] = std::move(grid);
  json pairs = json::array();
  for (auto& p : bindData) pairs.push_back(json::array({p[0], p[1]}));
  j["bindData"] = std::move(pairs);
  j["usingSkill"] = static_cast<int>(usingSkill);
  j["roundDuration"] = time("roundDuration", roundDuration, sound.roundDuration);
  j["giftLine"] = giftLine;
  j["reliveTime"] = reliveTime;
  j["videoReliveTime"] = videoReliveTime;
  j["isOpenGiftBox"] = isOpenGiftBox;
  return j;
}

std::shared_ptr<_roundData> _roundData::FromJson(const json& j) { return Read(j); }

std::shared_ptr<_roundData> _roundData::FromJson(const nlohmann::json& j) { return Read(j); }

std::shared_ptr<_roundData> _roundData::FromJsonText(const std::string& text) {
  nlohmann::json j;
  std::string error;
  if (!ParseSavedText(text, j, error)) throw std::runtime_error("a round record is not valid JSON: " + error);
  return Read(j);
}

void _roundData::Validate() {
  // Blocks: one id each, numbers the board can carry.
  std::map<int, const _block*> byId;
  for (const auto& line : blockData)
    for (const BlockRef& b : line) {
      if (!b) continue;
      if (b->id <= 0)
        throw std::runtime_error("round block at " + Cell(b->r, b->c) + " has the id " + std::to_string(b->id) +
                                 ", which no block is given");
      if (auto [it, fresh] = byId.emplace(b->id, b.get()); !fresh)
        throw std::runtime_error("round block id " + std::to_string(b->id) + " is on " +
                                 Cell(it->second->r, it->second->c) + " and on " + Cell(b->r, b->c));
      if ((b->num < 1 || b->num > kTopNum) && b->num != _block::kStarNum)
        throw std::runtime_error("round block at " + Cell(b->r, b->c) + " carries the number " +
                                 std::to_string(b->num) + ", which no block carries");
    }

  // Links: between two neighbours on the board, in groups of at most three.
  std::vector<std::array<int, 2>> pairs;
  for (std::array<int, 2> p : bindData) {
    const std::string name = std::to_string(p[0]) + "_" + std::to_string(p[1]);
    if (p[0] == p[1]) throw std::runtime_error("round link " + name + " links a block to itself");
    for (int id : p)
      if (!byId.count(id))
        throw std::runtime_error("round link " + name + " names block " + std::to_string(id) +
                                 ", which is not on the board");
    const _block* a = byId[p[0]];
    const _block* b = byId[p[1]];
    if (std::abs(a->r - b->r) + std::abs(a->c - b->c) != 1)
      throw std::runtime_error("round link " + name + " joins " + Cell(a->r, a->c) + " and " + Cell(b->r, b->c) +
                               ", which do not touch");
    if (p[0] > p[1]) {
      engine::Log::Warning("[roundData] link " + name + " is written larger id first; turned round");
      std::swap(p[0], p[1]);
    }
    if (std::find(pairs.begin(), pairs.end(), p) != pairs.end()) {
      engine::Log::Warning("[roundData] link " + name + " is written twice; kept once");
      continue;
    }
    pairs.push_back(p);
  }
  bindData = std::move(pairs);
  std::map<int, std::vector<int>> neighbours;
  for (const auto& p : bindData) {
    neighbours[p[0]].push_back(p[1]);
    neighbours[p[1]].push_back(p[0]);
  }
  std::map<int, bool> seen;
  for (const auto& [start, unused] : neighbours) {
    if (seen[start]) continue;
    std::vector<int> group = {start};
    seen[start] = true;
    for (size_t i = 0; i < group.size(); ++i)
      for (int next : neighbours[group[i]])
        if (!seen[next]) {
          seen[next] = true;
          group.push_back(next);
        }
    if (group.size() > 3)
      throw std::runtime_error("round links join block " + std::to_string(start) + " into a group of " +
                               std::to_string(group.size()) + " blocks");
  }

  // Values out of their range: the nearest sound value.
  auto fixInt = [](const char* name, int& field, int sound, const char* why) {
    if (field == sound) return;
    engine::Log::Warning(std::string("[roundData] ") + name + " " + std::to_string(field) + " " + why +
                         "; it becomes " + std::to_string(sound));
    field = sound;
  };
  struct Count {
    const char* name;
    int _roundData::*field;
  };
  for (Count c : {Count{"score", &_roundData::score}, Count{"lineCount", &_roundData::lineCount},
                  Count{"roundGold", &_roundData::roundGold}, Count{"make20", &_roundData::make20},
                  Count{"starCount", &_roundData::starCount}, Count{"starProgress", &_roundData::starProgress},
                  Count{"giftLine", &_roundData::giftLine}, Count{"reliveTime", &_roundData::reliveTime},
                  Count{"videoReliveTime", &_roundData::videoReliveTime}})
    fixInt(c.name, this->*c.field, std::max(0, this->*c.field), "is below 0");
  fixInt("maxNum", maxNum, std::clamp(maxNum, 5, kTopNum), "is outside 5..20");
  if (!SoundPhase(phase)) fixInt("phase", phase, PhaseFor(maxNum, make20), "is not a phase of the game");

  const Times sound = SoundTimes(*this);
  auto fixTime = [](const char* name, float& field, float soundValue) {
    // NaN equals nothing, so compare the bits of what is kept.
    if (!std::isnan(field) && field == soundValue) return;
    engine::Log::Warning(std::string("[roundData] ") + name + " " + FloatText(field) +
                         " is not a time; it becomes " + FloatText(soundValue));
    field = soundValue;
  };
  fixTime("maxRoundTime", maxRoundTime, sound.maxRoundTime);
  fixTime("roundTime", roundTime, sound.roundTime);
  fixTime("extendTime", extendTime, sound.extendTime);
  fixTime("roundDuration", roundDuration, sound.roundDuration);
}

int _roundData::LargestBlockId() const {
  int largest = 0;
  for (const auto& line : blockData)
    for (const BlockRef& b : line)
      if (b) largest = std::max(largest, b->id);
  return largest;
}

int _roundData::RenumberBlocks() {
  std::map<int, int> newId;
  int n = 0;
  for (auto& line : blockData)
    for (BlockRef& b : line)
      if (b) {
        newId[b->id] = ++n;
        b->id = n;
      }
  for (auto& p : bindData) {
    auto a = newId.find(p[0]);
    auto b = newId.find(p[1]);
    const int x = a != newId.end() ? a->second : p[0];
    const int y = b != newId.end() ? b->second : p[1];
    p = {std::min(x, y), std::max(x, y)};
  }
  return n;
}

std::shared_ptr<_roundData> _roundData::Copy() const { return FromJson(ToJson()); }

}  // namespace bm
