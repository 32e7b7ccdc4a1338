#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Clips everything under its node to the node's Image (or `size`) rectangle.
// The clip is the axis-aligned box around that rectangle on screen.
class Mask : public Component {
 public:
  bool showMaskGraphic = true;
  Vec2 size{0, 0};  // used when the node has no Image

  std::unique_ptr<Component> Clone() const override { return std::make_unique<Mask>(*this); }
};

}  // namespace engine
