#pragma once
#include "engine/core/App.h"
#include "engine/core/Component.h"

namespace engine {

// Skeletal animation stand-in: plays named animations on a track.
class SkeletonAnimation : public Component {
 public:
  static void StepAll(const FrameTime& ft);
};

}  // namespace engine
