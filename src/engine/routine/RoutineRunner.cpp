#include "engine/routine/RoutineRunner.h"

namespace engine {

void RoutineRunner::StepAll(const FrameTime&) {}

}  // namespace engine
