#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/resource/Sprite.h"

namespace engine {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

// A picture on a node, drawn centred on the node with `size` design units.
class Image : public Component {
 public:
  std::shared_ptr<Sprite> sprite;  // none: a plain rectangle in `color`
  Color color;                     // tint, multiplied with the picture
  Vec2 size{100, 100};
  float fillAmount = 1;  // 0..1, drawn share of the picture
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal / Vertical: false fills from left / bottom, true from right / top.
  // Radial360: a pie from 12 o'clock, clockwise when false, anticlockwise when true.
  bool fillOrigin = false;
  bool raycastTarget = false;   // catches touches
  bool preserveAspect = false;  // fit the sprite's aspect inside `size`
  // Never moves: drawn once into the renderer's still layer (LayerCache) and
  // reused while it stays the same.
  bool cached = false;
  // Drawn whole past the clip of a Mask above it, as a glow round a clipped
  // picture is; what lies under it keeps the clip.
  bool overMask = false;

  std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }
};

}  // namespace engine
