#include "core/_roundData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "data/GameConfig.h"
#include "data/JsonFields.h"
#include "data/SavedInt.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"

namespace bm {
namespace {
using json = nlohmann::ordered_json;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A float widened to double dumps as 0.20000000298023224; the shortest text
// that reads back to the same float is what the float holds.
json FloatValue(float f) { return std::strtod(engine::ShortestText(f).c_str(), nullptr); }

// The saved double back to the float it was written from: through its
// shortest text, so the decimal is rounded once, straight to a float.
float ToFloat(double d) {
  if (std::isnan(d)) return kNaN;
  if (std::isinf(d)) return d > 0 ? kInf : -kInf;
  const std::string text = engine::ShortestText(d);
  float f = 0;
  // Past the float range (1e308) is endless; below it, a zero of its sign.
  if (!engine::FloatFromText(text.data(), text.data() + text.size(), f))
    return std::copysign(std::fabs(d) > 1 ? kInf : 0.0f, std::signbit(d) ? -1.0f : 1.0f);
  return f;
}

std::string FloatText(float f) { return engine::ShortestText(f); }

// A whole number past the int range reads as the nearest int and is noted in
// `pastRange`, so that it costs only itself.
void ReadCount(JsonFields& f, const char* key, int& out, std::map<std::string, std::string>& pastRange) {
  f.Clamped(key, out, INT_MIN, INT_MAX);
  const nlohmann::json* saved = f.Find(key);
  long double whole = 0;
  if (saved && ReadWholeNumber(*saved, whole) && whole != out) pastRange[key] = SavedNumberText(*saved);
}

void ReadFloat(JsonFields& f, const char* key, float& out) {
  const nlohmann::json* saved = f.Find(key);
  if (!saved) return;
  // An older build wrote a time that was not a number as null.
  if (saved->is_null())
    out = kNaN;
  else if (saved->is_number())
    out = ToFloat(saved->get<double>());
  else
    f.Fail(f.Path(key), "a number", *saved);
}

template <class Enum>
void ReadEnum(JsonFields& f, const char* key, Enum& out, int last) {
  int v = static_cast<int>(out);
  f.Int(key, v);
  if (v < 0 || v > last)
    f.Fail(f.Path(key) + " has the unknown value " + std::to_string(v));
  else
    out = static_cast<Enum>(v);
}

void ReadBlockData(JsonFields& f, _roundData& rd) {
  const nlohmann::json* grid = f.Find("blockData");
  if (!grid) return;
  const std::string path = f.Path("blockData");
  if (!grid->is_array()) return f.Fail(path, "an array", *grid);
  const size_t rows = rd.blockData.size();
  const size_t cols = rows ? rd.blockData[0].size() : 0;
  if (grid->size() > rows) return f.Fail(path + " has more than " + std::to_string(rows) + " rows");
  for (size_t r = 0; r < grid->size(); ++r) {
    const nlohmann::json& line = (*grid)[r];
    const std::string row = path + "[" + std::to_string(r) + "]";
    if (!line.is_array()) return f.Fail(row, "an array", line);
    if (line.size() > cols) return f.Fail(row + " has more than " + std::to_string(cols) + " cells");
    for (size_t c = 0; c < line.size(); ++c) {
      if (line[c].is_null()) continue;
      auto b = std::make_shared<_block>();
      try {
        b->ReadJson(line[c], row + "[" + std::to_string(c) + "]");
      } catch (const std::exception& e) {
        return f.Fail(e.what());
      }
      // The cell decides where a block is.
      b->r = static_cast<int>(r);
      b->c = static_cast<int>(c);
      rd.blockData[r][c] = std::move(b);
    }
  }
}

void ReadBindData(JsonFields& f, _roundData& rd) {
  const nlohmann::json* pairs = f.Find("bindData");
  if (!pairs) return;
  if (!pairs->is_array()) return f.Fail(f.Path("bindData"), "an array", *pairs);
  for (const nlohmann::json& pair : *pairs) {
    std::array<int, 2> ids{};
    if (!pair.is_array() || pair.size() != 2 || !ReadSavedInt(pair[0], ids[0]) ||
        !ReadSavedInt(pair[1], ids[1]))
      return f.Fail(f.Path("bindData"), "pairs of block ids", pair);
    rd.bindData.push_back(ids);
  }
}

}  // namespace

std::shared_ptr<_roundData> _roundData::Read(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("a round record is not a JSON object");
  auto rd = std::make_shared<_roundData>();
  auto& past = rd->pastRange_;
  JsonFields f(j, "round");
  ReadCount(f, "score", rd->score, past);
  ReadCount(f, "lineCount", rd->lineCount, past);
  ReadCount(f, "phase", rd->phase, past);
  ReadEnum(f, "gameMode", rd->gameMode, static_cast<int>(GameModel::Normal_15));
  ReadCount(f, "roundGold", rd->roundGold, past);
  ReadCount(f, "make20", rd->make20, past);
  ReadCount(f, "starCount", rd->starCount, past);
  ReadCount(f, "starProgress", rd->starProgress, past);
  ReadFloat(f, "roundTime", rd->roundTime);
  ReadFloat(f, "maxRoundTime", rd->maxRoundTime);
  ReadFloat(f, "extendTime", rd->extendTime);
  ReadCount(f, "maxNum", rd->maxNum, past);
  ReadCount(f, "happyDraw", rd->happyDraw, past);
  ReadBlockData(f, *rd);
  ReadBindData(f, *rd);
  ReadEnum(f, "usingSkill", rd->usingSkill, static_cast<int>(SkillType::Boom));
  ReadFloat(f, "roundDuration", rd->roundDuration);
  ReadCount(f, "giftLine", rd->giftLine, past);
  ReadCount(f, "reliveTime", rd->reliveTime, past);
  ReadCount(f, "videoReliveTime", rd->videoReliveTime, past);
  f.Bool("isOpenGiftBox", rd->isOpenGiftBox);
  if (!f.ok()) throw std::runtime_error(f.error());
  return rd;
}

// Every row gets the same width and every cell a null reference. ReadBlockData takes its limits
// from these sizes.
_roundData::_roundData()
    : blockData(static_cast<size_t>(GameConfig::row),
                std::vector<BlockRef>(static_cast<size_t>(GameConfig::colunm))) {}

_roundData::Times _roundData::SoundTimes() const {
  // Below 0 the nearest sound value is 0; not a number or endless has none,
  // so the stand-in takes its place.
  auto sound = [](float value, float standIn) {
    // Minus infinity is not caught here; it is below 0 and becomes 0 on the next line.
    if (std::isnan(value) || value == kInf) return standIn;
    return value < 0 ? 0 : value;
  };
  Times t{};
  // Must be worked out before roundTime, which falls back on it: a length of 30 with an unknown
  // time left gives 30, and with both unknown each becomes 0.
  t.maxRoundTime = sound(maxRoundTime, 0);
  t.roundTime = sound(roundTime, t.maxRoundTime);
  t.extendTime = sound(extendTime, 0);
  t.roundDuration = sound(roundDuration, 0);
  return t;
}

// All sound values are computed before a field changes. A sound value maps to itself, so a second
// call changes nothing and logs nothing.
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

// ordered_json keeps keys in the order they are inserted, so the order of the assignments below is
// the order in the saved text.
json _roundData::ToJson() const {
  const Times sound = SoundTimes();
  // Below 0 is normal in play (a line overdue while a move settles) and
  // means what 0 means; only a time that is not finite is worth a line.
  auto time = [](const char* name, float live, float saved) {
    if (!std::isfinite(live))
      engine::Log::Error(std::string("[roundData] ") + name + " is " + FloatText(live) + "; saved as " +
                         FloatText(saved));
    // A live -0.3 arrives here as 0 and is written without a log line.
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
    // An empty cell is written as null instead of being left out, because the position in the
    // array is what gives a block its column on reading.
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

std::shared_ptr<_roundData> _roundData::FromJson(const json& j) { return Read(nlohmann::json(j)); }

std::shared_ptr<_roundData> _roundData::FromJson(const nlohmann::json& j) { return Read(j); }

// Parses into the sorted JSON type, which loses the order of the keys. Read finds members by name,
// so the order does not matter.
std::shared_ptr<_roundData> _roundData::FromJsonText(const std::string& text) {
  nlohmann::json j;
  std::string error;
  if (!ParseSavedText(text, j, error)) throw std::runtime_error("a round record is not valid JSON: " + error);
  return Read(j);
}

// Not always an exact twin: a roundTime of -0.3 is 0 in the copy, and one that is not finite is
// logged and replaced. Blocks keep their ids but are new records, so changing one does not touch
// the original. It can throw as any read does, for instance on an enum value out of range.
std::shared_ptr<_roundData> _roundData::Copy() const { return FromJson(ToJson()); }

}  // namespace bm
