/*
 * Converts a layout between JSON and LayoutData, with the screen type stored as its number. The
 * vectors go through the from_json and to_json functions of Vector3Obj.
 */
#include "frame/ui/LayoutData.h"

namespace bm {

bool LayoutData::FromJson(const nlohmann::ordered_json& j, LayoutData& out, std::string& error) {
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  try {
    // Filled apart from `out`, so an error halfway leaves the caller's layout whole. Absent
    // members keep their defaults, which means empty lists for pos and scale.
    LayoutData d;
    if (auto it = j.find("screeType"); it != j.end()) {
      int t = it->get<int>();
      if (t < 0 || t > 3) {
        error = "screeType " + std::to_string(t) + " is no screen type";
        return false;
      }
      d.screeType = static_cast<ScreenType>(t);
    }
    if (auto it = j.find("pos"); it != j.end()) d.pos = it->get<std::vector<Vector3Obj>>();
    if (auto it = j.find("scale"); it != j.end()) d.scale = it->get<std::vector<Vector3Obj>>();
    out = std::move(d);
    // A wrong type in any member, including inside a vector, throws and ends in the handler below.
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

nlohmann::ordered_json LayoutData::ToJson() const {
  return {{"screeType", static_cast<int>(screeType)}, {"pos", pos}, {"scale", scale}};
}

}  // namespace bm
