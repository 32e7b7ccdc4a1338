#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/IPointerHandler.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// How the fill child shows the value: its Image stretched along the track
// (Resize) or its Image's fillAmount set to the normalised value (Amount).
enum class SliderFill { Resize = 0, Amount = 1 };

// A value between minValue and maxValue shown by a fill child and a handle
// child laid along a track; pressing or dragging on it sets the value while
// it is interactable.
class Slider : public Component, public IPointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  SliderFill fillMode = SliderFill::Resize;
  // The track in the node's own units; zero takes the size of the node's Image.
  Vec2 size{0, 0};
  // Paths below the slider's node; a missing child is simply not driven.
  std::string fillPath = "fill";
  std::string handlePath = "handle";
  // Called with the new value whenever SetValue (or the pointer) changes it.
  std::function<void(float)> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0..1 across the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // Lays the fill and handle out for the current value.
  void Refresh();
  // Interactable here and in every CanvasGroup above.
  bool IsInteractable() const;
  Vec2 TrackSize() const;

  void Start() override { Refresh(); }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool UseDragThreshold() const override { return false; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Slider>(*this); }

 private:
  float value_ = 0;
  void Set(float v, bool notify);
  void SetFromPointer(const PointerEventData& e);
  bool Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  }
  bool Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }
};

}  // namespace engine
