#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ITriggerHandler.h"

namespace engine {

// A 2D trigger area: a box of `size` centred at `offset` on its node, turned
// and scaled with the node. Once per frame (after the late updates) StepAll
// finds the pairs that began or stopped overlapping and tells the
// ITriggerHandler components on both nodes. Boxes that only touch do not overlap.
class Collider : public Component {
 public:
  Vec2 size{100, 100};
  Vec2 offset;
  // Layer 0..31 of this area, and the layers it reacts to (both sides must agree).
  int layer = 0;
  uint32_t collidesWith = 0xFFFFFFFFu;

  Collider();
  Collider(const Collider& other);
  ~Collider() override;
  Collider& operator=(const Collider&) = delete;

  // Corners in the design space, counter-clockwise.
  std::array<Vec3, 4> WorldCorners() const;
  bool Overlaps(const Collider& other) const;
  // Overlapping as of the last StepAll.
  bool IsTouching(const Collider* other) const;
  // Takes part in overlap checks: enabled, not destroyed, node active in the tree.
  bool IsLive() const;

  // Finds started and ended overlaps among all live areas and reports them.
  static void StepAll();

  void OnDestroy() override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Collider>(*this); }

 private:
  int serial_;
  // Where the last StepAll saw it.
  bool wasLive_ = false;
  std::array<Vec3, 4> lastCorners_{};
  int lastLayer_ = 0;
  uint32_t lastCollidesWith_ = 0;
  void Register();
};

}  // namespace engine
