#include "game/DecorationClock.h"

#include "engine/skeleton/SkeletonAnimation.h"

namespace bm {

void StepLoopWith(engine::SkeletonAnimation* anim, float due, float dt) {
  if (!anim) return;
  const auto entry = anim->state().GetCurrent(0);
  // Held at a scale of 0 its pose stays, so the frame has nothing new to draw.
  anim->timeScale = entry && entry->loop && dt > 0 ? due / dt : 1.0f;
}

}  // namespace bm
