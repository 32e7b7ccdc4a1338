#pragma once

namespace bm {

// A decorative loop (turning rays, a wheel's idle turn) moves 30 times a
// second: it reads the same, and the screen redraws a quarter as often as at
// the frame cap. Step it once a frame with the frame's step; it answers the
// seconds to move by now, 0 between its steps.
class DecorationClock {
 public:
  static constexpr float kStep = 1.0f / 30;
  float Step(float dt) {
    pending_ += dt;
    if (pending_ < kStep * 0.999f) return 0;
    const float due = pending_;
    pending_ = 0;
    return due;
  }

 private:
  float pending_ = 0;
};

}  // namespace bm
