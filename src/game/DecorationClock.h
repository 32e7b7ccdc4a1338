#pragma once

namespace engine {
class SkeletonAnimation;
}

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

// Moves a skeletal effect that plays a loop only on a decoration clock's
// steps, by the time held (`due`, from Step); one playing a single pass (an
// opening) moves every frame. `dt`: the frame's step the effect runs on.
void StepLoopWith(engine::SkeletonAnimation* anim, float due, float dt);

}  // namespace bm
