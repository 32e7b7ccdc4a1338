#pragma once
#include "engine/core/App.h"
#include "engine/core/Component.h"

namespace engine {

// Runs resumable routines on a node; every runner is stepped once per frame.
class RoutineRunner : public Component {
 public:
  static void StepAll(const FrameTime& ft);
};

}  // namespace engine
