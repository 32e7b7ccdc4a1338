/*
 * Builds the images and texts that make up a panel, handing back raw pointers so the caller can
 * adjust colour or touch handling afterwards; the node keeps ownership of its components.
 */
#include "desktop/PanelParts.h"

#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::panel {

// Shifts out one byte per channel and scales it to 0..1: 0xFFD166 gives 255, 209 and 102, so about
// 1, 0.82 and 0.4.
Color Hex(unsigned rgb, float alpha) {
  return Color(static_cast<float>((rgb >> 16) & 0xFF) / 255, static_cast<float>((rgb >> 8) & 0xFF) / 255,
               static_cast<float>(rgb & 0xFF) / 255, alpha);
}

Image* AddImage(Node* n, const char* sprite, Vec2 size) {
  auto* image = n->AddComponent<Image>();
  if (sprite) image->sprite = Resources::Instance().LoadSprite(sprite);
  image->size = size;
  return image;
}

Text* AddText(Node* parent, const char* name, const std::string& value, int fontSize, Vec3 at, Color color,
              Vec2 size) {
  Node* n = parent->CreateChild(name);
  n->localPosition = at;
  auto* text = n->AddComponent<Text>();
  text->text = value;
  text->fontSize = fontSize;
  text->color = color;
  text->size = size;
  return text;
}

}  // namespace engine::panel
