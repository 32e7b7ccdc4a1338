#pragma once
#include <functional>
#include <memory>

#include "engine/core/App.h"
#include "platform/SdkBridge.h"

namespace bm {

// Creates the start node "Start" under the scene root and puts Main on it,
// which runs the start-up chain (Awake now, Start before the first frame),
// with the web manager and the SDK bridge beside it. The platform settings
// are read from the data folder first.
engine::Node* StartGame(engine::App& app);

// Makes the publisher SDK the game talks to: the desktop SDK when unset (tests script their own).
inline std::function<std::unique_ptr<SdkBridge>()> makeSdkBridge;

}  // namespace bm
