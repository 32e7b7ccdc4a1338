#pragma once
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine::detail {

// What a single tween changes. Capture reads the start value when the tween
// starts (after its delay); Apply writes the value at eased progress t.
class Tweener {
 public:
  virtual ~Tweener() = default;
  virtual void Capture(bool relative) = 0;
  virtual void Apply(float t) = 0;
};

// Exact at t = 1 (a + (b - a) * 1 can miss b by a rounding step), so a finished
// tween holds its end value exactly.
inline float Mix(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }
inline int Mix(int a, int b, float t) {
  return t == 1 ? b : static_cast<int>(std::lround(double(a) + (double(b) - a) * t));
}
inline Vec3 Mix(const Vec3& a, const Vec3& b, float t) { return t == 1 ? b : Vec3::Lerp(a, b, t); }
inline Color Mix(const Color& a, const Color& b, float t) { return t == 1 ? b : Color::Lerp(a, b, t); }
inline float Add(float a, float b) { return a + b; }
inline int Add(int a, int b) { return a + b; }
inline Vec3 Add(const Vec3& a, const Vec3& b) { return a + b; }
inline Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// From the value read at start to `to` (or to start + `to` when relative).
template <class T>
class ValueTweener : public Tweener {
 public:
  ValueTweener(std::function<T()> get, std::function<void(const T&)> set, T to)
      : get_(std::move(get)), set_(std::move(set)), to_(to) {}
  void Capture(bool relative) override {
    from_ = get_();
    end_ = relative ? Add(from_, to_) : to_;
  }
  void Apply(float t) override { set_(Mix(from_, end_, t)); }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T to_;
  T from_{};
  T end_{};
};

// Start value plus an offset that runs through key points at equal spacing and
// ends back at zero (punch and shake). The keys are made when the tween starts.
class OffsetPathTweener : public Tweener {
 public:
  OffsetPathTweener(std::function<Vec3()> get, std::function<void(const Vec3&)> set,
                    std::function<std::vector<Vec3>()> makeKeys, bool snapping)
      : get_(std::move(get)), set_(std::move(set)), makeKeys_(std::move(makeKeys)), snapping_(snapping) {}
  void Capture(bool) override {
    from_ = get_();
    keys_ = makeKeys_();
  }
  void Apply(float t) override;

 private:
  std::function<Vec3()> get_;
  std::function<void(const Vec3&)> set_;
  std::function<std::vector<Vec3>()> makeKeys_;
  bool snapping_;
  Vec3 from_;
  std::vector<Vec3> keys_;
};

// Key points of a punch: out to `punch`, back past the start by `elasticity`,
// shrinking to zero.
std::vector<Vec3> PunchKeys(const Vec3& punch, float duration, int vibrato, float elasticity);
// Key points of a shake: random directions turning by up to `randomness` degrees
// from the opposite of the last one, shrinking when `fadeOut`.
std::vector<Vec3> ShakeKeys(const Vec3& strength, float duration, int vibrato, float randomness,
                            bool fadeOut);

}  // namespace engine::detail
