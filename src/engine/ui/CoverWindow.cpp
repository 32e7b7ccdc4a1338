#include "engine/ui/CoverWindow.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"

namespace engine {

void CoverWindow::Start() {
  if (const Image* img = node()->GetComponent<Image>()) base_ = img->size;
}

void CoverWindow::LateUpdate(float) {
  Image* img = node()->GetComponent<Image>();
  const App* app = App::Current();
  if (!img || !app || !app->renderer() || base_.x <= 0 || base_.y <= 0) return;
  const Viewport& vp = app->renderer()->viewport();
  const float s = vp.Scale();
  if (s <= 0) return;
  // The window in design units, against the picture's size on screen.
  const float scale = std::max(node()->WorldMatrix().ScaleX(), 1e-6f);
  const float grow = std::max(
      {1.0f, float(vp.windowWidth) / s / (base_.x * scale), float(vp.windowHeight) / s / (base_.y * scale)});
  const Vec2 size{base_.x * grow, base_.y * grow};
  // Set only when it changes: a new size is a new frame to draw.
  if (img->size.x != size.x || img->size.y != size.y) img->size = size;
}

}  // namespace engine
