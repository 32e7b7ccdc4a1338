#pragma once
#include "engine/core/Math.h"
#include "engine/render/Viewport.h"

namespace engine {

class Node;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What a pointer handler is told about the pointer. Screen values are window
// pixels with the origin at the bottom-left and y up, so a finger moving up
// gives a positive delta.y, the same way up as the design space. Node pointers
// are valid during the call only.
struct PointerEventData {
  // Mouse buttons are pointers of their own (kMouseLeft, ...); fingers count from 0.
  static constexpr int kMouseLeft = -1;
  static constexpr int kMouseRight = -2;
  static constexpr int kMouseMiddle = -3;

  int pointerId = kMouseLeft;
  bool isTouch = false;
  PointerButton button = PointerButton::Left;

  Vec2 position;       // screen px
  Vec2 delta;          // screen px since the previous event of this pointer
  Vec2 pressPosition;  // screen px where the pointer went down
  Vec2 designPosition;
  Vec2 designDelta;
  Vec2 pressDesignPosition;

  // Clicks in a row on the same node (a double click is 2).
  int clickCount = 0;
  bool dragging = false;

  Node* pressedNode = nullptr;  // the handler node that took the press
  Node* dragNode = nullptr;     // the handler node being dragged
  Node* hoveredNode = nullptr;  // the handler node the pointer is over
  Node* hitNode = nullptr;      // the topmost touch-catching node under the pointer

  // The window mapping in use, for converting screen motion to design units.
  Viewport viewport;
};

}  // namespace engine
