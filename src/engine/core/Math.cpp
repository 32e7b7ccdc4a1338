#include "engine/core/Math.h"

#include <cstdlib>
#include <cstring>
#include <numbers>

namespace engine {

Color Color::FromHex(const char* hex) {
  if (!hex || hex[0] != '#') return {};
  size_t len = std::strlen(hex + 1);
  if (len != 6 && len != 8) return {};
  char* end = nullptr;
  unsigned long v = std::strtoul(hex + 1, &end, 16);
  if (*end != '\0') return {};
  if (len == 6) v = (v << 8) | 0xFF;
  return FromBytes(int((v >> 24) & 0xFF), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

Affine Affine::FromTRS(const Vec3& pos, float rotationDeg, const Vec3& scale) {
  float rad = rotationDeg * std::numbers::pi_v<float> / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  Affine m;
  m.a = cs * scale.x;
  m.b = sn * scale.x;
  m.c = -sn * scale.y;
  m.d = cs * scale.y;
  m.tx = pos.x;
  m.ty = pos.y;
  return m;
}

Affine Affine::operator*(const Affine& o) const {
  Affine m;
  m.a = a * o.a + c * o.b;
  m.b = b * o.a + d * o.b;
  m.c = a * o.c + c * o.d;
  m.d = b * o.c + d * o.d;
  m.tx = a * o.tx + c * o.ty + tx;
  m.ty = b * o.tx + d * o.ty + ty;
  return m;
}

Affine Affine::Inverse() const {
  float det = a * d - b * c;
  Affine m;
  if (det == 0) return m;
  float inv = 1.0f / det;
  m.a = d * inv;
  m.b = -b * inv;
  m.c = -c * inv;
  m.d = a * inv;
  m.tx = -(m.a * tx + m.c * ty);
  m.ty = -(m.b * tx + m.d * ty);
  return m;
}

float Affine::RotationDeg() const { return std::atan2(b, a) * 180.0f / std::numbers::pi_v<float>; }

}  // namespace engine
