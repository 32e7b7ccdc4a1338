/*
 * Turns pointer positions and plain numbers into a value inside the range, and lays the fill and
 * handle children out to match. Pointer events pass through SetFromPointer and SetNormalizedValue
 * to Set, which stores the value, calls Refresh and then tells the listener. Refresh works from
 * the current fields and node, so after a direct change to the range, direction or size it has to
 * be called for the children to follow.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

// Equal ends give 0 instead of a division by zero. A range with min above max still works because
// both differences change sign: min 10, max 0, value 4 gives -6 / -10 = 0.6.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN fails every comparison, so the clamp below would not catch it.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, as the range or track may differ since the last layout.
  Refresh();
  if (changed && notify && onValueChanged) onValueChanged(value_);
}

Vec2 Slider::TrackSize() const {
  if (size.x != 0 || size.y != 0) return size;
  if (node())
    if (auto* img = node()->GetComponent<Image>()) return img->size;
  return {0, 0};
}

bool Slider::IsInteractable() const {
  if (!interactable || !node()) return false;
  for (const Node* n = node(); n; n = n->parent())
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled && !g->interactable) return false;
  return true;
}

void Slider::Refresh() {
  if (!node()) return;
  Vec2 track = TrackSize();
  float length = Horizontal() ? track.x : track.y;
  float t = normalizedValue();
  // Track ends in the slider's own space; the fill grows from `start` towards `end`.
  float start = Reversed() ? length * 0.5f : -length * 0.5f;
  float end = -start;
  // With length 200, left to right and t 0.25: start -100, end 100, edge -50. The resized fill
  // then spans 50 and is centred at -75.
  float edge = start + (end - start) * t;

  auto placeAlong = [&](Node* child, float along) {
    Vec3 local = node()->InverseTransformPoint(child->position());
    if (Horizontal())
      local.x = along;
    else
      local.y = along;
    Vec3 world = node()->TransformPoint(local);
    world.z = child->localPosition.z;
    child->SetPosition(world);
  };

  if (Node* fill = fillPath.empty() ? nullptr : node()->Find(fillPath)) {
    if (auto* img = fill->GetComponent<Image>()) {
      if (fillMode == SliderFill::Amount) {
        img->fillAmount = t;
      } else {
        // The fill's size is in its own units; undo any scale between it and the slider.
        Vec3 fs = fill->lossyScale(), ss = node()->lossyScale();
        // A fill scaled 2 inside a slider scaled 1 gives 2, so a span of 50 becomes an image size
        // of 25.
        float rel = Horizontal() ? (ss.x != 0 ? fs.x / ss.x : 1) : (ss.y != 0 ? fs.y / ss.y : 1);
        if (rel == 0) rel = 1;
        float span = std::fabs(edge - start) / std::fabs(rel);
        if (Horizontal())
          img->size.x = span;
        else
          img->size.y = span;
        placeAlong(fill, (start + edge) * 0.5f);
      }
    }
  }
  if (Node* handle = handlePath.empty() ? nullptr : node()->Find(handlePath)) placeAlong(handle, edge);
}

void Slider::SetFromPointer(const PointerEventData& e) {
  if (!IsInteractable() || !node()) return;
  Vec2 track = TrackSize();
  float length = Horizontal() ? track.x : track.y;
  if (length <= 0) return;
  Vec3 local = node()->InverseTransformPoint(e.designPosition);
  float along = Horizontal() ? local.x : local.y;
  // The track is centred on the node: at length 200, a local -50 gives 0.25, or 0.75 when
  // reversed. Points past the ends are clamped in SetNormalizedValue.
  float t = (along + length * 0.5f) / length;
  if (Reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (e.button == PointerButton::Left) SetFromPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (e.button == PointerButton::Left) SetFromPointer(e);
}

}  // namespace engine
