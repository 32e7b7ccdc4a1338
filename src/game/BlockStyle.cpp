/*
 * Loads face and edge colours per block number from a JSON config in the constructor, then answers
 * lookups from that map. An entry is stored whole or skipped with a warning, and the lookups turn
 * a missing number into a grey fallback, so a missing config still gives usable colours.
 * DressNumber combines the edge lookup with the size rule to style a block's text.
 */
#include "game/BlockStyle.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Text.h"

namespace bm {
namespace {

const engine::Color kFallbackFace = engine::Color::FromBytes(0x5A, 0x5F, 0x73);
const engine::Color kFallbackEdge = engine::Color::FromBytes(0x3F, 0x43, 0x51);

// Accepts only a string of seven characters starting with '#', such as "#5A5F73"; otherwise out
// keeps its old value.
bool ReadHex(const nlohmann::ordered_json& j, const char* key, engine::Color& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  const std::string s = it->get<std::string>();
  if (s.size() != 7 || s[0] != '#') return false;
  out = engine::Color::FromHex(s.c_str());
  return true;
}

}  // namespace

BlockStyle::BlockStyle() {
  const auto json = engine::Resources::Instance().LoadJson("Config/blockStyle");
  if (!json.is_object()) {
    engine::Log::Warning("blockStyle: no block colours, numbers are outlined in grey");
    return;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    int num = 0;
    try {
      num = std::stoi(it.key());
    } catch (const std::exception&) {
      engine::Log::Warning("blockStyle: \"" + it.key() + "\" is not a block number, skipped");
      continue;
    }
    Style style;
    if (!it->is_object() || !ReadHex(*it, "face", style.face) || !ReadHex(*it, "edge", style.edge)) {
      engine::Log::Warning("blockStyle: block " + it.key() +
                           " needs \"face\" and \"edge\" as #RRGGBB, skipped");
      continue;
    }
    styles_[num] = style;
  }
}

engine::Color BlockStyle::Face(int num) const {
  auto it = styles_.find(num);
  return it == styles_.end() ? kFallbackFace : it->second.face;
}

engine::Color BlockStyle::Edge(int num) const {
  auto it = styles_.find(num);
  return it == styles_.end() ? kFallbackEdge : it->second.edge;
}

// Tests only for ten and above, so a star's 100 also gives 46, though DressNumber leaves its text
// empty.
int BlockStyle::NumberSize(int num) { return num >= 10 ? 46 : 52; }

void BlockStyle::DressNumber(engine::Text& text, int num) const {
  text.text = (num <= 0 || num > 20) ? std::string() : std::to_string(num);
  text.fontSize = NumberSize(num);
  text.outlineColor = Edge(num);
}

}  // namespace bm
