#include "core/_roundData.h"

#include <cstdio>
#include <stdexcept>

#include "data/GameConfig.h"

namespace bm {
namespace {
using json = nlohmann::ordered_json;

// A float widened to double dumps as 0.20000000298023224; six significant
// digits is all a float holds, so write the shortest text of those.
json FloatValue(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(f));
  return std::strtod(buf, nullptr);
}

[[noreturn]] void Bad(const std::string& member, const std::string& why) {
  throw std::runtime_error("round member \"" + member + "\" " + why);
}

void ReadInt(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number_integer()) Bad(key, "is not an integer");
  out = it->get<int>();
}

void ReadFloat(const json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number()) Bad(key, "is not a number");
  out = it->get<float>();
}

void ReadBool(const json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_boolean()) Bad(key, "is not true/false");
  out = it->get<bool>();
}

template <class Enum>
void ReadEnum(const json& j, const char* key, Enum& out, int last) {
  int v = static_cast<int>(out);
  ReadInt(j, key, v);
  if (v < 0 || v > last) Bad(key, "has the unknown value " + std::to_string(v));
  out = static_cast<Enum>(v);
}

void ReadBlockData(const json& j, _roundData& rd) {
  auto it = j.find("blockData");
  if (it == j.end()) return;
  if (!it->is_array()) Bad("blockData", "is not an array");
  const int rows = static_cast<int>(rd.blockData.size());
  const int cols = rows ? static_cast<int>(rd.blockData[0].size()) : 0;
  if (static_cast<int>(it->size()) > rows)
    Bad("blockData", "has more than " + std::to_string(rows) + " rows");
  for (int r = 0; r < static_cast<int>(it->size()); ++r) {
    const json& line = (*it)[r];
    if (!line.is_array()) Bad("blockData", "row " + std::to_string(r) + " is not an array");
    if (static_cast<int>(line.size()) > cols)
      Bad("blockData", "row " + std::to_string(r) + " has more than " + std::to_string(cols) + " cells");
    for (int c = 0; c < static_cast<int>(line.size()); ++c) {
      if (line[c].is_null()) continue;
      auto b = std::make_shared<_block>();
      try {
        b->ReadJson(line[c]);
      } catch (const std::exception& e) {
        Bad("blockData", "cell " + std::to_string(r) + "," + std::to_string(c) + ": " + e.what());
      }
      // The cell decides where a block is.
      b->r = r;
      b->c = c;
      rd.blockData[r][c] = std::move(b);
    }
  }
}

void ReadBindData(const json& j, _roundData& rd) {
  auto it = j.find("bindData");
  if (it == j.end()) return;
  if (!it->is_array()) Bad("bindData", "is not an array");
  for (const json& pair : *it) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
      Bad("bindData", "holds " + pair.dump() + ", not a pair of block ids");
    rd.bindData.push_back({pair[0].get<int>(), pair[1].get<int>()});
  }
}
}  // namespace

_roundData::_roundData()
    : blockData(static_cast<size_t>(GameConfig::row),
                std::vector<BlockRef>(static_cast<size_t>(GameConfig::colunm))) {}

json _roundData::ToJson() const {
  json j;
  j["score"] = score;
  j["lineCount"] = lineCount;
  j["phase"] = phase;
  j["gameMode"] = static_cast<int>(gameMode);
  j["roundGold"] = roundGold;
  j["make20"] = make20;
  j["starCount"] = starCount;
  j["starProgress"] = starProgress;
  j["roundTime"] = FloatValue(roundTime);
  j["maxRoundTime"] = FloatValue(maxRoundTime);
  j["extendTime"] = FloatValue(extendTime);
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
  j["roundDuration"] = FloatValue(roundDuration);
  j["giftLine"] = giftLine;
  j["reliveTime"] = reliveTime;
  j["videoReliveTime"] = videoReliveTime;
  j["isOpenGiftBox"] = isOpenGiftBox;
  return j;
}

std::shared_ptr<_roundData> _roundData::FromJson(const json& j) {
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

std::shared_ptr<_roundData> _roundData::FromJsonText(const std::string& text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("a round record is not valid JSON: ") + e.what());
  }
  return FromJson(j);
}

std::shared_ptr<_roundData> _roundData::Copy() const { return FromJson(ToJson()); }

}  // namespace bm
