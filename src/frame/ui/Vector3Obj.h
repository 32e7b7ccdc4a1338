#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace bm {

// A position or scale as the layout files write it: {"x", "y", "z"}.
class Vector3Obj {
 public:
  double x = 0, y = 0, z = 0;

  Vector3Obj() = default;
  Vector3Obj(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  Vector3Obj(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit Vector3Obj(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}

  engine::Vec3 ToVector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  bool operator==(const Vector3Obj&) const = default;
};

// Reads {"x", "y", "z"}, a missing member as 0; throws nlohmann's type error for a non-number.
void from_json(const nlohmann::ordered_json& j, Vector3Obj& v);
void to_json(nlohmann::ordered_json& j, const Vector3Obj& v);

}  // namespace bm
