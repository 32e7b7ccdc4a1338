#pragma once
#include "engine/core/Component.h"

namespace bm {

// On the scene root of every run with a frame loop: ends the loop after the
// frame in which SIGINT or SIGTERM arrived (see StopSignal).
class QuitOnStopSignal : public engine::Component {
 public:
  void Update(float dt) override;
};

}  // namespace bm
