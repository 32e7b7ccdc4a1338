/*
 * Folds the inputs of a frame's drawing into one 64-bit value, so that frames can be compared
 * without drawing them. Of mixes the viewport, then each item in draw order, and the clip chain
 * whenever the clip changes. Nodes, sprites and clips are mixed in by address, so values are
 * comparable only within one run of the program.
 */
#include "engine/render/DrawSignature.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace engine {

// Each step depends on the hash so far, so the same values in another order give another result.
void DrawSignature::Mix(uint64_t v) {
  hash_ ^= v + 0x9E3779B97F4A7C15ull + (hash_ << 6) + (hash_ >> 2);
  hash_ *= 1099511628211ull;
}

// Hashes the bit pattern, so 0.0 and -0.0 count as different.
void DrawSignature::Mix(float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  Mix(static_cast<uint64_t>(bits));
}

void DrawSignature::Add(const Viewport& viewport) {
  Mix(static_cast<uint64_t>(viewport.windowWidth) << 32 | static_cast<uint32_t>(viewport.windowHeight));
}

void DrawSignature::Add(const DrawItem& item, float pixelsPerUnit) {
  Mix(item.node);
  AddLook(item, pixelsPerUnit);
  Mix(item.clip);
}

void DrawSignature::AddArea(int x, int y, int w, int h) {
  Mix(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y));
  Mix(static_cast<uint64_t>(static_cast<uint32_t>(w)) << 32 | static_cast<uint32_t>(h));
}

void DrawSignature::AddLook(const DrawItem& item, float pixelsPerUnit) {
  Affine m = item.node->WorldMatrix();
  for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) Mix(v);
  Mix(item.alpha);
  if (const Image* img = item.image) {
    Mix(img->sprite.get());
    for (float v : {img->color.r, img->color.g, img->color.b, img->color.a}) Mix(v);
    // A bar that shrinks by a fraction of a pixel a frame shows the same
    // pixels until its edge crosses one: sizes and fills count in whole pixels.
    const float w = img->size.x * m.ScaleX() * pixelsPerUnit, h = img->size.y * m.ScaleY() * pixelsPerUnit;
    // The length in pixels over which the fill edge travels: a side for straight fills, the
    // perimeter for the others.
    const float along = img->fillMethod == FillMethod::Horizontal ? w
                        : img->fillMethod == FillMethod::Vertical ? h
                                                                  : 2 * (std::fabs(w) + std::fabs(h));
    // On a bar 200 px wide, fills of 0.501 and 0.502 cover 100.2 and 100.4 px; both round to 100
    // and hash alike.
    for (float v : {w, h, std::clamp(img->fillAmount, 0.0f, 1.0f) * along})
      Mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(v))));
    Mix(static_cast<uint64_t>(img->fillMethod) | uint64_t(img->fillOrigin) << 8 |
        uint64_t(img->preserveAspect) << 9);
  }
  if (const Text* t = item.text) {
    for (unsigned char ch : t->text) Mix(static_cast<uint64_t>(ch));
    Mix(static_cast<uint64_t>(t->text.size()));
    for (float v : {t->color.r, t->color.g, t->color.b, t->color.a, t->outlineWidth, t->outlineColor.r,
                    t->outlineColor.g, t->outlineColor.b, t->outlineColor.a, t->size.x, t->size.y})
      Mix(v);
    Mix(static_cast<uint64_t>(t->fontSize) | uint64_t(t->alignment) << 32 | uint64_t(t->face) << 40 |
        uint64_t(t->bold) << 48);
  }
}

void DrawSignature::AddClip(const Node* clip) {
  // A clip follows its node and the masks above it: a moving mask reveals
  // other pixels of items that stand still.
  for (const Node* n = clip; n; n = n->parent()) {
    const Mask* mask = n->GetComponent<Mask>();
    // The clip node itself counts in any case; an ancestor counts only with an enabled mask on an
    // active node.
    if (n != clip && !(mask && mask->enabled && n->activeSelf())) continue;
    Mix(n);
    Affine c = n->WorldMatrix();
    for (float v : {c.a, c.b, c.c, c.d, c.tx, c.ty}) Mix(v);
    if (const Image* img = n->GetComponent<Image>()) {
      Mix(img->size.x);
      Mix(img->size.y);
    }
    if (mask) {
      Mix(mask->size.x);
      Mix(mask->size.y);
      Mix(static_cast<uint64_t>(mask->showMaskGraphic));
    }
  }
}

uint64_t DrawSignature::Of(const std::vector<DrawItem>& items, const Viewport& viewport) {
  DrawSignature s;
  s.Add(viewport);
  const Node* clip = nullptr;
  for (const DrawItem& item : items) {
    s.Add(item, viewport.Scale());
    // Neighbouring items often share a clip, so its chain is walked once per run of them; Add has
    // already mixed in the clip's address for each item.
    if (item.clip && item.clip != clip) s.AddClip(item.clip);
    clip = item.clip;
  }
  return s.value();
}

}  // namespace engine
