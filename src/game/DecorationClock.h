#pragma once

namespace engine {
class SkeletonAnimation;
}

namespace bm {

// A decorative loop (turning rays, a wheel's idle turn, sparkles) moves 30
// times a second: it reads the same, and the screen redraws a quarter as
// often as at the frame cap. Left alone for kRestAfter seconds (no pointer or
// key input), as a phone dims, it rests until the next input. Step it once a
// frame with the frame's step; it answers the seconds to move by now, 0
// between its steps and while it rests.
class DecorationClock {
 public:
  static constexpr float kStep = 1.0f / 30;
  static constexpr double kRestAfter = 30;
  float Step(float dt);
  // Whether decoration rests now (no input for kRestAfter seconds).
  static bool Resting();

 private:
  float pending_ = 0;
};

// Moves a skeletal effect that plays a loop only on a decoration clock's
// steps, by the time held (`due`, from Step); one playing a single pass (an
// opening) moves every frame. `dt`: the frame's step the effect runs on.
void StepLoopWith(engine::SkeletonAnimation* anim, float due, float dt);

}  // namespace bm
