#pragma once
#include "engine/input/PointerEventData.h"

namespace engine {

// Implemented by components that react to pointers. Input finds the topmost
// touch-catching image or text under the pointer and sends the event to the
// handlers on that node or, if it has none, on its nearest ancestor that has.
// Every handler component on that node gets the event.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;

  virtual void OnPointerDown(const PointerEventData& /*e*/) {}
  virtual void OnPointerUp(const PointerEventData& /*e*/) {}
  // Down and up on the same node without a drag in between.
  virtual void OnPointerClick(const PointerEventData& /*e*/) {}
  virtual void OnPointerEnter(const PointerEventData& /*e*/) {}
  virtual void OnPointerExit(const PointerEventData& /*e*/) {}
  // After the pointer moved past the drag threshold while pressed on this node.
  virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
  // Every motion of a drag; e.delta is the motion (the first one carries the
  // motion since the press, so the deltas add up to the whole way).
  virtual void OnDrag(const PointerEventData& /*e*/) {}
  virtual void OnEndDrag(const PointerEventData& /*e*/) {}
  // A drag was released over this node.
  virtual void OnDrop(const PointerEventData& /*e*/) {}
  // The press was taken away: the node went inactive or away, or the window
  // lost focus. Neither click nor drop follow.
  virtual void OnCancel(const PointerEventData& /*e*/) {}

  // False lets a drag start on the first motion (sliders follow the finger at once).
  virtual bool UseDragThreshold() const { return true; }
};

}  // namespace engine
