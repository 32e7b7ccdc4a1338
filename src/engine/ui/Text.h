#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

enum class FontFace { Latin = 0, Chinese = 1 };  // Comfortaa for numbers, CJK face for Chinese

// UTF-8 text on a node, laid out in a box of `size` design units.
class Text : public Component {
 public:
  std::string text;
  int fontSize = 28;
  Color color;
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  FontFace face = FontFace::Chinese;
  float outlineWidth = 0;  // design units; 0 = none
  Color outlineColor{0, 0, 0, 1};
  Vec2 size{200, 50};
  bool raycastTarget = false;

  std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }
};

}  // namespace engine
