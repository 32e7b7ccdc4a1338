#include "game/DecorationClock.h"

#include "engine/core/App.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace bm {

bool DecorationClock::Resting() {
  const engine::App* app = engine::App::Current();
  return app && app->secondsSinceInput() >= kRestAfter;
}

float DecorationClock::Step(float dt) {
  if (Resting()) {
    pending_ = 0;
    return 0;
  }
  pending_ += dt;
  if (pending_ < kStep * 0.999f) return 0;
  const float due = pending_;
  pending_ = 0;
  return due;
}

void StepLoopWith(engine::SkeletonAnimation* anim, float due, float dt) {
  if (!anim) return;
  const auto entry = anim->state().GetCurrent(0);
  // Held at a scale of 0 its pose stays, so the frame has nothing new to draw.
  anim->timeScale = entry && entry->loop && dt > 0 ? due / dt : 1.0f;
}

}  // namespace bm
