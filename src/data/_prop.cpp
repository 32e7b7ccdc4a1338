/*
 * Converts one prop stack to and from its saved JSON object, with the kind stored as its integer
 * value beside the count.
 */
#include "data/_prop.h"

#include "data/JsonFields.h"

namespace bm {

nlohmann::ordered_json _prop::ToJson() const {
  nlohmann::ordered_json j;
  j["type"] = static_cast<int>(type);
  j["num"] = num;
  return j;
}

std::string _prop::ReadJson(const nlohmann::json& j, const std::string& where,
                            std::vector<std::string>* mended) {
  JsonFields f(j, where, mended);
  f.Enum("type", type);
  f.Clamped("num", num);
  return f.error();
}

}  // namespace bm
