/*
 * Creates block records and converts them to and from JSON. Both ReadJson overloads run the same
 * template, so sorted and ordered JSON are read by the same rules. Members are assigned one by
 * one, so a throw leaves those read earlier already changed.
 */
#include "core/_block.h"

#include <stdexcept>

#include "core/GameData.h"
#include "core/SavedInt.h"

namespace bm {
namespace {
template <class Json>
void ReadInt(const Json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  // ReadSavedInt writes out only on success, so a refused value leaves the member as it was.
  if (!ReadSavedInt(*it, out))
    throw std::runtime_error(std::string("block member \"") + key + "\" is not a 32-bit integer");
}
template <class Json>
void ReadBool(const Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_boolean())
    throw std::runtime_error(std::string("block member \"") + key + "\" is not true/false");
  out = it->template get<bool>();
}
template <class Json>
void Read(const Json& j, _block& b) {
  if (!j.is_object()) throw std::runtime_error("a block is not an object");
  ReadInt(j, "r", b.r);
  ReadInt(j, "c", b.c);
  ReadInt(j, "id", b.id);
  ReadInt(j, "num", b.num);
  ReadBool(j, "isGold", b.isGold);
  ReadBool(j, "isDraw", b.isDraw);
}
}  // namespace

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

void _block::ReadJson(const nlohmann::ordered_json& j) { Read(j, *this); }

void _block::ReadJson(const nlohmann::json& j) { Read(j, *this); }

}  // namespace bm
