#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/IPointerHandler.h"
#include "engine/tween/Sequence.h"

namespace bm {

// The input listener of every button and draggable node: pointer events go to
// the handlers that are set, and a left click plays the button press effect
// with its sound before the click handler runs.
class UIEventListener : public engine::Component, public engine::IPointerHandler {
 public:
  // Called with the listener's node and the event (none for a cancel without pointer data).
  using VoidHandle = std::function<void(engine::Node* go, const engine::PointerEventData* eventData)>;

  VoidHandle OnClick, OnDown, OnUp, onRightClick, OnEnter, OnExit, OnDragEvent, OnBeginDragEvent,
      OnCancelEvent, OnDropEvent;
  engine::Sequence clickEftSequene;  // the running press effect
  bool isPlayAnima = true;           // false: OnClick at once, no effect, no sound
  engine::Vec3 originScale = engine::Vec3::One();

  // The node's listener, added first if it has none; null for no node.
  static UIEventListener* Get(engine::Node* go);

  // Seconds into the press effect at which OnClick runs.
  static constexpr float kClickDelay = 0.1f;

  void Awake() override;
  void Start() override;
  // A copy listens to nothing until its handlers are set.
  std::unique_ptr<engine::Component> Clone() const override;

  void OnPointerClick(const engine::PointerEventData& e) override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnPointerEnter(const engine::PointerEventData& e) override;
  void OnPointerExit(const engine::PointerEventData& e) override;
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnDrop(const engine::PointerEventData& e) override;
  void OnCancel(const engine::PointerEventData& e) override;

 private:
  void ClickEffect(const engine::PointerEventData& e);
  void Call(const VoidHandle& handle, const engine::PointerEventData* e);
};

}  // namespace bm
