/*
 * Positions and scales a view's nodes to suit the window's shape. Adapter turns the screen size
 * into a ratio, GetCurScreenType picks one or two screen types for it, GetLayoutData loads and if
 * need be blends their files, and Apply writes the result to the nodes. Entries are matched to
 * nodes by index alone, so layoutList and the files must keep the same order.
 */
#include "frame/ui/UILayout.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/resource/Resources.h"
#include "frame/Util.h"

namespace bm {

float UILayout::Ratio(int width, int height) {
  if (height <= 0) return 0;
  // Written with two decimals and read back, so 1080 x 1920 is exactly the 0.56 reference.
  char text[32];
  // 1080 / 1920 is 0.5625, written as "0.56" and read back as the same float as the literal 0.56f.
  // The equality test in GetCurScreenType relies on this.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(width) / height);
  return std::strtof(text, nullptr);
}

void UILayout::ScreenSize(int& width, int& height) {
  width = static_cast<int>(engine::Viewport::kDesignWidth);
  height = static_cast<int>(engine::Viewport::kDesignHeight);
  engine::App* app = engine::App::Current();
  if (!app || !app->renderer() || !app->renderer()->window()) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(app->renderer()->window(), &w, &h);
  // The design size stays in place unless both window sides are positive.
  if (w > 0 && h > 0) {
    width = w;
    height = h;
  }
}

void UILayout::Start() { Adapter(); }

void UILayout::Adapter() {
  int w = screenWidth, h = screenHeight;
  if (w <= 0 || h <= 0) ScreenSize(w, h);
  // The size found is kept, so a later call reuses it instead of asking the window, unless the
  // fields are set back to 0.
  screenWidth = w;
  screenHeight = h;
  GetLayoutData(GetCurScreenType(Ratio(w, h)), [this](const LayoutData& d) { Apply(d); });
}

std::vector<ScreenType> UILayout::GetCurScreenType(float r) const {
  const auto& a = aspectList;
  auto type = [](int i) { return static_cast<ScreenType>(i); };
  if (r < a[0]) return {ScreenType::Mobile_Ios};
  if (r > a[3]) return {ScreenType::Pad_Ios};
  // Exact matches come first because the range tests below are strict on both sides and would miss
  // them.
  for (int i = 0; i < 4; ++i)
    if (r == a[i]) return {type(i)};
  if (isResizeOnPad) {
    if (r > 0.6f) return {ScreenType::Pad_Ios};
    for (int i = 0; i < 2; ++i)
      if (a[i] < r && r < a[i + 1]) return {type(i), type(i + 1)};
    return {};
  }
  for (int i = 0; i < 3; ++i)
    if (a[i] < r && r < a[i + 1]) return {type(i), type(i + 1)};
  return {};
}

std::string UILayout::ViewName() const {
  std::string name = node()->name;
  // Removes every "(Clone)" mark, 7 characters each, so a copied view finds the same layout folder
  // as its original.
  for (size_t at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)"))
    name.erase(at, 7);
  return name;
}

bool UILayout::LoadLayout(ScreenType type, LayoutData& out) const {
  std::string path = "UILayout/" + ViewName() + "/" + ScreenTypeName(type) + "/layout";
  nlohmann::ordered_json j = engine::Resources::Instance().LoadJson(path);
  std::string error;
  // A null result is not logged here; the caller reports the failed layout. A parse error is
  // logged with its path.
  if (j.is_null() || !LayoutData::FromJson(j, out, error)) {
    if (!error.empty()) engine::Log::Error(path + ": " + error);
    return false;
  }
  return true;
}

void UILayout::GetLayoutData(const std::vector<ScreenType>& types,
                             const std::function<void(const LayoutData&)>& action) {
  if (types.empty()) {
    engine::Log::Error(Util::Format("没有合适的适配方案:{0}x{1}", {screenWidth, screenHeight}));
    return;
  }
  if (types.size() == 1) {
    LayoutData d;
    if (!LoadLayout(types[0], d)) {
      engine::Log::Error(node()->name + " layout fail");
      return;
    }
    if (action) action(d);
    return;
  }
  LayoutData d0, d1;
  // Both files are needed for a blend; if either fails, no node is moved.
  if (!LoadLayout(types[0], d0) || !LoadLayout(types[1], d1)) {
    engine::Log::Error(node()->name + " layout fail");
    return;
  }
  int w = screenWidth, h = screenHeight;
  if (w <= 0 || h <= 0) ScreenSize(w, h);
  float r = Ratio(w, h);
  float a0 = aspectList[static_cast<int>(types[0])], a1 = aspectList[static_cast<int>(types[1])];
  // Ratio 0.58 between 0.56 and 0.6 gives t of about 0.5, so x values 100 and 200 blend to about
  // 150. Pairs from GetCurScreenType have a0 < r < a1, which keeps the divisor above zero.
  double t = (r - a0) / (a1 - a0);
  LayoutData mixed;
  mixed.screeType = types[0];
  auto blend = [t](const Vector3Obj& p, const Vector3Obj& q) {
    return Vector3Obj(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t);
  };
  for (size_t k = 0; k < layoutList.size(); ++k) {
    // Once k passes the end of the shorter list nothing more is added, so entry k still belongs to
    // node k.
    if (k < d0.pos.size() && k < d1.pos.size()) mixed.pos.push_back(blend(d0.pos[k], d1.pos[k]));
    if (k < d0.scale.size() && k < d1.scale.size()) mixed.scale.push_back(blend(d0.scale[k], d1.scale[k]));
  }
  if (action) action(mixed);
}

void UILayout::Apply(const LayoutData& data) {
  for (size_t k = 0; k < layoutList.size(); ++k) {
    engine::Node* n = layoutList[k];
    // Skips nodes that were missing in the view or have been destroyed since. A list filled
    // without lives_ gets only the null check.
    if (!n || (k < lives_.size() && lives_[k].expired())) continue;
    // A node without a position entry keeps its scale too.
    if (k >= data.pos.size()) continue;
    n->localPosition = data.pos[k].ToVector3();
    if (k < data.scale.size()) n->localScale = data.scale[k].ToVector3();
  }
}

std::unique_ptr<engine::Component> UILayout::Clone() const {
  // The node list points into the original tree; a copy is set up by its view.
  auto copy = std::make_unique<UILayout>();
  // The screen size is left at 0 x 0, so the copy measures the window itself.
  copy->m_type = m_type;
  copy->aspectList = aspectList;
  copy->isResizeOnPad = isResizeOnPad;
  return copy;
}

}  // namespace bm
