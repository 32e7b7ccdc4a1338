#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/IPointerHandler.h"

namespace engine {

class Image;
class Node;
class Text;

// The pieces the desktop SDK's panels are built from in code (they have no view files:
// a phone has its SDK's own screens instead).
namespace panel {

// Runs its action when its node is clicked.
class Click : public Component, public IPointerHandler {
 public:
  explicit Click(std::function<void()> onClick) : onClick_(std::move(onClick)) {}
  void OnPointerClick(const PointerEventData&) override {
    if (onClick_) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

// A colour written as 0xRRGGBB.
Color Hex(unsigned rgb, float alpha = 1);
// An image of the sprite (none: a plain quad) on the node.
Image* AddImage(Node* n, const char* sprite, Vec2 size);
// A child with a text, centred at `at`.
Text* AddText(Node* parent, const char* name, const std::string& value, int fontSize, Vec3 at, Color color,
              Vec2 size);

}  // namespace panel
}  // namespace engine
