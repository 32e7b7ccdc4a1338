#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Viewport.h"
#include "engine/ui/DrawOrder.h"

namespace engine {

// A hash of everything that decides how draw items look on screen: where
// they stand, their pictures, texts, colours, fills, alphas and clips. Two
// frames with equal signatures draw the same pixels, so the second need not
// be drawn at all.
class DrawSignature {
 public:
  void Reset() { hash_ = 1469598103934665603ull; }
  // `pixelsPerUnit`: window pixels per design unit.
  void Add(const DrawItem& item, float pixelsPerUnit);
  // How an item looks, whichever node draws it: a copy of a view drawn ahead
  // hashes as the view itself will.
  void AddLook(const DrawItem& item, float pixelsPerUnit);
  // A rectangle in window pixels (a clip, by where it falls).
  void AddArea(int x, int y, int w, int h);
  void Add(const Viewport& viewport);
  // The clip rectangle's inputs: the clip node and the masks above it.
  void AddClip(const Node* clip);
  uint64_t value() const { return hash_; }

  static uint64_t Of(const std::vector<DrawItem>& items, const Viewport& viewport);

 private:
  uint64_t hash_ = 1469598103934665603ull;

  void Mix(uint64_t v);
  void Mix(float v);
  void Mix(const void* p) { Mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
};

}  // namespace engine
