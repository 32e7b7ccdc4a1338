#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {

// Transparency (and touch blocking) of a node with everything under it.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  std::unique_ptr<Component> Clone() const override { return std::make_unique<CanvasGroup>(*this); }
};

}  // namespace engine
