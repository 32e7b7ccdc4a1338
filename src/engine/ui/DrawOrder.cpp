/*
 * Flattens a node tree into the list of images and texts in the order they are painted. A
 * depth-first walk hands alpha, touch blocking and clip down by value, so siblings don't affect
 * each other, and files each drawable under its canvas's layer. The layers are then sorted and
 * joined.
 */
#include "engine/ui/DrawOrder.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

struct Layer {
  int sortingOrder;
  int sequence;  // tree order of the canvas, keeps the sort stable
  std::vector<DrawItem> items;
};

struct Walker {
  std::vector<Layer> layers;

  void Visit(Node& n, size_t layerIndex, float alpha, bool blocks, Node* clip) {
    if (!n.activeSelf() || n.isDestroyed()) return;
    if (auto* canvas = n.GetComponent<Canvas>(); canvas && canvas->enabled && canvas->overrideSorting) {
      layers.push_back({canvas->sortingOrder, static_cast<int>(layers.size()), {}});
      // An index rather than a reference, because canvases deeper in the walk push to `layers` and
      // may move its storage.
      layerIndex = layers.size() - 1;
    }
    if (auto* group = n.GetComponent<CanvasGroup>(); group && group->enabled) {
      alpha *= group->alpha;
      blocks = blocks && group->blocksRaycasts;
    }
    if (auto* mask = n.GetComponent<Mask>(); mask && mask->enabled) clip = &n;
    int order = layers[layerIndex].sortingOrder;
    if (auto* img = n.GetComponent<Image>(); img && img->enabled)
      layers[layerIndex].items.push_back(
          {&n, img, nullptr, alpha, blocks, order, img->overMask ? nullptr : clip});
    if (auto* txt = n.GetComponent<Text>(); txt && txt->enabled)
      layers[layerIndex].items.push_back({&n, nullptr, txt, alpha, blocks, order, clip});
    for (auto& ch : n.children()) Visit(*ch, layerIndex, alpha, blocks, clip);
  }
};

}  // namespace

void CollectDrawOrder(Node& root, std::vector<DrawItem>& out) {
  Walker w;
  // Drawables outside every sorting canvas land here at order 0, so a canvas at -1 ends up beneath
  // them and one at 0 above.
  w.layers.push_back({0, 0, {}});
  w.Visit(root, 0, 1.0f, true, nullptr);
  std::stable_sort(w.layers.begin(), w.layers.end(),
                   [](const Layer& a, const Layer& b) { return a.sortingOrder < b.sortingOrder; });
  // Appends, so items already in `out` stay in front.
  for (auto& l : w.layers)
    for (auto& it : l.items) out.push_back(it);
}

}  // namespace engine
