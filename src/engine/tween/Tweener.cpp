/*
 * Moves a value along offsets from its captured start, for punches and shakes. PunchKeys and
 * ShakeKeys fill only the inner key points, so the motion begins and ends at the start value, and
 * Apply blends between neighbouring keys.
 */
#include "engine/tween/Tweener.h"

#include <algorithm>
#include <numbers>

#include "engine/core/Random.h"

namespace engine::detail {
namespace {
// At least 2 segments, so there is an inner key and PunchKeys never divides by zero.
int SegmentCount(float duration, int vibrato) { return std::max(2, static_cast<int>(vibrato * duration)); }
}  // namespace

void OffsetPathTweener::Apply(float t) {
  Vec3 offset;
  if (keys_.size() >= 2) {
    const int segments = static_cast<int>(keys_.size()) - 1;
    float x = std::clamp(t, 0.0f, 1.0f) * segments;
    // At t = 1 with 5 keys, x is 4; holding i at 3 keeps keys_[i + 1] in range and lands on the
    // last key.
    int i = std::min(static_cast<int>(x), segments - 1);
    offset = Vec3::Lerp(keys_[i], keys_[i + 1], x - i);
  }
  Vec3 v = from_ + offset;
  if (snapping_) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
  set_(v);
}

std::vector<Vec3> PunchKeys(const Vec3& punch, float duration, int vibrato, float elasticity) {
  const int n = SegmentCount(duration, vibrato);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vec3> keys(n + 1);
  for (int i = 1; i < n; ++i) {
    // For n = 5 this gives 1, 0.75, 0.5, 0.25, so the first swing has full strength.
    float decay = float(n - i) / float(n - 1);
    keys[i] = (i % 2 == 1) ? punch * decay : punch * (-elasticity * decay);
  }
  return keys;
}

std::vector<Vec3> ShakeKeys(const Vec3& strength, float duration, int vibrato, float randomness,
                            bool fadeOut) {
  const int n = SegmentCount(duration, vibrato);
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  std::vector<Vec3> keys(n + 1);
  float angle = Random::Range(0.0f, 360.0f);
  for (int i = 1; i < n; ++i) {
    float decay = fadeOut ? float(n - i) / float(n) : 1.0f;
    if (i > 1) angle = angle - 180 + Random::Range(-randomness, randomness);
    float rad = angle * std::numbers::pi_v<float> / 180;
    keys[i] = {std::cos(rad) * strength.x * decay, std::sin(rad) * strength.y * decay,
               Random::Range(-1.0f, 1.0f) * strength.z * decay};
  }
  return keys;
}

}  // namespace engine::detail
