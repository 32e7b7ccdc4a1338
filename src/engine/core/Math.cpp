/*
 * Turns hex text into colours, builds and combines 2D affine transforms, and computes gradient
 * noise from a fixed table. The functions keep no state, so equal input gives equal output. In a
 * product the right-hand transform applies first, which is why Node puts parent matrices on the
 * left.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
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
  // strtoul stops at the first character that is no hex digit, so "#12345G" leaves the G over and
  // gives white.
  if (*end != '\0') return {};
  // Six digits carry no alpha, so an opaque one is appended: FF8000 becomes FF8000FF.
  if (len == 6) v = (v << 8) | 0xFF;
  return FromBytes(int((v >> 24) & 0xFF), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

// Scale applies first, then rotation, then translation. With 90 degrees and scale (2, 1), the
// point (1, 0) lands at (0, 2) before the position is added.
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
  // A zero scale on an axis flattens the plane and cannot be undone; the identity comes back
  // instead of a division by zero.
  if (det == 0) return m;
  float inv = 1.0f / det;
  m.a = d * inv;
  m.b = -b * inv;
  m.c = -c * inv;
  m.d = a * inv;
  // The offset goes through the inverted 2x2 part, so a to d must be set first. A scale of 2 with
  // tx 10 inverts to scale 0.5 with tx -5.
  m.tx = -(m.a * tx + m.c * ty);
  m.ty = -(m.b * tx + m.d * ty);
  return m;
}

float Affine::RotationDeg() const { return std::atan2(b, a) * 180.0f / std::numbers::pi_v<float>; }

namespace {
// Ken Perlin's reference permutation.
constexpr unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The masks keep negative coordinates inside the table and make the pattern repeat every 256
// cells.
int Hash(int x, int y) { return kPerm[(kPerm[x & 255] + y) & 255]; }
// Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without a visible
// crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}
}  // namespace

float PerlinNoise(float x, float y) {
  // Floor, not a plain cast, keeps negatives in the right cell: -0.25 belongs to cell -1 with
  // offset 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const int xi = static_cast<int>(fx), yi = static_cast<int>(fy);
  const float dx = x - fx, dy = y - fy;
  const float u = Fade(dx), v = Fade(dy);
  // Blends the lower two corners along x, then the upper two, and finally both results along y. At
  // a whole-number point the offsets and weights are 0, which gives exactly 0.5.
  const float a =
      Grad(Hash(xi, yi), dx, dy) + u * (Grad(Hash(xi + 1, yi), dx - 1, dy) - Grad(Hash(xi, yi), dx, dy));
  const float b = Grad(Hash(xi, yi + 1), dx, dy - 1) +
                  u * (Grad(Hash(xi + 1, yi + 1), dx - 1, dy - 1) - Grad(Hash(xi, yi + 1), dx, dy - 1));
  // The 2D gradient sum stays within about +-1; halved and shifted into 0..1.
  return std::clamp(0.5f + 0.5f * (a + v * (b - a)), 0.0f, 1.0f);
}

}  // namespace engine
