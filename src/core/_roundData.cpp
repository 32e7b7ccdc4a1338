#include "core/_roundData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "core/SavedInt.h"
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
  // Past the float range (1e308) is endless; below it, a zero of its sign.
  if (std::from_chars(buf, end, f).ec == std::errc::result_out_of_range)
    return std::copysign(std::fabs(d) > 1 ? kInf : 0.0f, std::signbit(d) ? -1.0f : 1.0f);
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

// A whole number past the int range reads as the nearest int and is noted in
// `pastRange`, so that it costs only itself.
template <class Json>
void ReadInt(const Json& j, const char* key, int& out, std::map<std::string, std::string>& pastRange) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const nlohmann::json saved(*it);
  long double whole = 0;
  if (!ReadWholeNumber(saved, whole)) Bad(key, "is not a whole number");
  out = static_cast<int>(std::clamp<long double>(whole, INT_MIN, INT_MAX));
  if (out != whole) pastRange[key] = SavedNumberText(saved);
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
  auto it = j.find(key);
  if (it == j.end()) return;
  int v = -1;
  if (!ReadSavedInt(*it, v) || v < 0 || v > last) Bad(key, "has the unknown value " + JsonPreview(*it));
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
    std::array<int, 2> ids{};
    if (!pair.is_array() || pair.size() != 2 || !ReadSavedInt(pair[0], ids[0]) ||
        !ReadSavedInt(pair[1], ids[1]))
      Bad("bindData", "holds " + JsonPreview(pair) + ", not a pair of block ids");
    rd.bindData.push_back(ids);
  }
}

}  // namespace

template <class Json>
std::shared_ptr<_roundData> _roundData::Read(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("a round record is not a JSON object");
  auto rd = std::make_shared<_roundData>();
  auto& past = rd->pastRange_;
  ReadInt(j, "score", rd->score, past);
  ReadInt(j, "lineCount", rd->lineCount, past);
  ReadInt(j, "phase", rd->phase, past);
  ReadEnum(j, "gameMode", rd->gameMode, static_cast<int>(GameModel::Normal_15));
  ReadInt(j, "roundGold", rd->roundGold, past);
  ReadInt(j, "make20", rd->make20, past);
  ReadInt(j, "starCount", rd->starCount, past);
  ReadInt(j, "starProgress", rd->starProgress, past);
  ReadFloat(j, "roundTime", rd->roundTime);
  ReadFloat(j, "maxRoundTime", rd->maxRoundTime);
  ReadFloat(j, "extendTime", rd->extendTime);
  ReadInt(j, "maxNum", rd->maxNum, past);
  ReadInt(j, "happyDraw", rd->happyDraw, past);
  ReadBlockData(j, *rd);
  ReadBindData(j, *rd);
  ReadEnum(j, "usingSkill", rd->usingSkill, static_cast<int>(SkillType::Boom));
  ReadFloat(j, "roundDuration", rd->roundDuration);
  ReadInt(j, "giftLine", rd->giftLine, past);
  ReadInt(j, "reliveTime", rd->reliveTime, past);
  ReadInt(j, "videoReliveTime", rd->videoReliveTime, past);
  ReadBool(j, "isOpenGiftBox", rd->isOpenGiftBox);
  return rd;
}

_roundData::_roundData()
    : blockData(static_cast<size_t>(GameConfig::row),
                std::vector<BlockRef>(static_cast<size_t>(GameConfig::colunm))) {}

_roundData::Times _roundData::SoundTimes() const {
  // Below 0 the nearest sound value is 0; not a number or endless has none,
  // so the stand-in takes its place.
  auto sound = [](float value, float standIn) {
    if (std::isnan(value) || value == kInf) return standIn;
    return value < 0 ? 0 : value;
  };
  Times t{};
  t.maxRoundTime = sound(maxRoundTime, 0);
  t.roundTime = sound(roundTime, t.maxRoundTime);
  t.extendTime = sound(extendTime, 0);
  t.roundDuration = sound(roundDuration, 0);
  return t;
}

void _roundData::KeepTimesSound() {
  const Times sound = SoundTimes();
  auto fix = [](const char* name, float& field, float soundValue) {
    // NaN equals nothing, so it never passes as kept.
    if (!std::isnan(field) && field == soundValue) return;
    engine::Log::Warning(std::string("[roundData] ") + name + " " + FloatText(field) +
                         " is not a time; it becomes " + FloatText(soundValue));
    field = soundValue;
  };
  fix("maxRoundTime", maxRoundTime, sound.maxRoundTime);
  fix("roundTime", roundTime, sound.roundTime);
  fix("extendTime", extendTime, sound.extendTime);
  fix("roundDuration", roundDuration, sound.roundDuration);
}

json _roundData::ToJson() const {
  const Times sound = SoundTimes();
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

std::shared_ptr<_roundData> _roundData::Copy() const { return FromJson(ToJson()); }

}  // namespace bm
