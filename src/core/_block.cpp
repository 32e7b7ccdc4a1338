#include "core/_block.h"

#include <stdexcept>

#include "core/GameData.h"
#include "data/JsonFields.h"

namespace bm {

_block::_block() : id(GameData::GetBlockID()) {}

BlockRef _block::copy() const {
  auto b = std::make_shared<_block>();
  b->r = r;
  b->c = c;
  // Overwrites the id the constructor has just drawn; the drawn number is left as a gap in the
  // sequence.
  b->id = id;
  b->num = num;
  b->isGold = isGold;
  b->isDraw = isDraw;
  return b;
}

nlohmann::ordered_json _block::ToJson() const {
  nlohmann::ordered_json j;
  j["r"] = r;
  j["c"] = c;
  j["id"] = id;
  j["num"] = num;
  j["isGold"] = isGold;
  j["isDraw"] = isDraw;
  return j;
}

void _block::ReadJson(const nlohmann::ordered_json& j, const std::string& where) {
  ReadJson(nlohmann::json(j), where);
}

void _block::ReadJson(const nlohmann::json& j, const std::string& where) {
  JsonFields f(j, where);
  // A cell's place and id are what links and moves go by: no nearer number may stand in.
  f.Int("r", r);
  f.Int("c", c);
  f.Int("id", id);
  f.Int("num", num);
  f.Bool("isGold", isGold);
  f.Bool("isDraw", isDraw);
  if (!f.ok()) throw std::runtime_error(f.error());
}

}  // namespace bm
