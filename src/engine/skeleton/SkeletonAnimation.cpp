#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

void SkeletonAnimation::StepAll(const FrameTime&) {}

}  // namespace engine
