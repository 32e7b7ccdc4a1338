#pragma once
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Image;
class Text;

// One drawable of the scene in the order it is drawn (later = on top).
struct DrawItem {
  Node* node = nullptr;
  Image* image = nullptr;  // exactly one of image / text is set
  Text* text = nullptr;
  float alpha = 1;             // product of the CanvasGroup alphas above it
  bool blocksRaycasts = true;  // false when a CanvasGroup above turns touches off
  int sortingOrder = 0;        // of the canvas it belongs to
  Node* clip = nullptr;        // nearest node with a Mask above it (or itself), if any
};

// The one rule for what is drawn over what, shared by drawing and hit testing:
// canvases that override sorting are drawn by sortingOrder (stable, so equal
// orders keep tree order); everything else draws with its canvas, in sibling
// order, a node before its children. Inactive nodes and disabled graphics are left out.
void CollectDrawOrder(Node& root, std::vector<DrawItem>& out);

}  // namespace engine
