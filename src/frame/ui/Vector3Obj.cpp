/*
 * Reads and writes vectors as JSON objects. The type errors thrown here are nlohmann exceptions,
 * which LayoutData::FromJson catches and turns into its error text.
 */
#include "frame/ui/Vector3Obj.h"

namespace bm {

void from_json(const nlohmann::ordered_json& j, Vector3Obj& v) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a vector is an object with x, y, z", &j);
  v.x = j.value("x", 0.0);
  v.y = j.value("y", 0.0);
  v.z = j.value("z", 0.0);
}

void to_json(nlohmann::ordered_json& j, const Vector3Obj& v) { j = {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

}  // namespace bm
