#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {

// A drawing layer. Canvases that override sorting draw by `sortingOrder`
// (higher on top); a canvas that does not override draws with its parent's.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;

  std::unique_ptr<Component> Clone() const override { return std::make_unique<Canvas>(*this); }
};

}  // namespace engine
