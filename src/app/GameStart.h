#pragma once
#include "engine/core/App.h"

namespace bm {

// Creates the start node "Start" under the scene root and puts Main on it,
// which runs the start-up chain (Awake now, Start before the first frame).
engine::Node* StartGame(engine::App& app);

}  // namespace bm
