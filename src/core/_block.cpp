#include "core/_block.h"

#include <stdexcept>

#include "core/GameData.h"

namespace bm {
namespace {
void ReadInt(const nlohmann::ordered_json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number_integer())
    throw std::runtime_error(std::string("block member \"") + key + "\" is not an integer");
  out = it->get<int>();
}
void ReadBool(const nlohmann::ordered_json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_boolean())
    throw std::runtime_error(std::string("block member \"") + key + "\" is not true/false");
  out = it->get<bool>();
}
}  // namespace

_block::_block() : id(GameData::GetBlockID()) {}

BlockRef _block::copy() const {
  auto b = std::make_shared<_block>();
  b->r = r;
  b->c = c;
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

void _block::ReadJson(const nlohmann::ordered_json& j) {
  if (!j.is_object()) throw std::runtime_error("a block is not an object");
  ReadInt(j, "r", r);
  ReadInt(j, "c", c);
  ReadInt(j, "id", id);
  ReadInt(j, "num", num);
  ReadBool(j, "isGold", isGold);
  ReadBool(j, "isDraw", isDraw);
}

}  // namespace bm
