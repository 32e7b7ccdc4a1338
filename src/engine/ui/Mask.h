#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {

// Clips everything under its node to the node's Image (or `size`) rectangle.
class Mask : public Component {
 public:
  bool showMaskGraphic = true;

  std::unique_ptr<Component> Clone() const override { return std::make_unique<Mask>(*this); }
};

}  // namespace engine
