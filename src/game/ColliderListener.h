#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/ITriggerHandler.h"

namespace bm {

// Sits on every block node beside its trigger area: when the star skill's
// sweep (a node named "starSkill") enters the area, the block reports itself
// to the game screen with StarSkillEft [block id, local position] and hides.
class ColliderListener : public engine::Component, public engine::ITriggerHandler {
 public:
  static constexpr const char* kSweepName = "starSkill";
  // Collider layers: blocks never meet each other, so block pairs are never tested.
  static constexpr int kBlockLayer = 1;
  static constexpr int kSweepLayer = 2;

  void OnTriggerEnter(engine::Collider* other) override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<ColliderListener>(); }
};

}  // namespace bm
