#pragma once
#include "engine/routine/RoutineRunner.h"

namespace bm {

// A routine runner and nothing else: code that is not a component starts its
// routines on Main::Mono, and each window on its own, so that hiding the
// window stops exactly its routines.
class emptyMono : public engine::RoutineRunner {};

}  // namespace bm
