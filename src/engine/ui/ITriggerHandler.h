#pragma once

namespace engine {

class Collider;

// Implemented by components beside a Collider that want to hear when another
// trigger area starts or stops overlapping it.
class ITriggerHandler {
 public:
  virtual ~ITriggerHandler() = default;
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
};

}  // namespace engine
