#pragma once
#include <string>

#include "engine/tween/Sequence.h"
#include "frame/window/SingletonWindow.h"

namespace engine {
class CanvasGroup;
class Node;
class Text;
}  // namespace engine

namespace bm {

// A short message in a dark pill that stands still a moment, then rises and fades over
// everything else. Created hidden at start-up and kept; it stays shown, transparent, after a message.
class FloatWindow : public SingletonWindow<FloatWindow> {
 public:
  static constexpr float kHold = 0.8f;      // seconds held whole, so it can be read
  static constexpr float kRise = 200;       // design units
  static constexpr float kDuration = 1.5f;  // seconds of the rise and fade after the hold

  engine::Node* floatGo = nullptr;  // "bg"
  engine::Text* text = nullptr;     // "bg/Text"
  engine::CanvasGroup* canvasGroup = nullptr;
  engine::Sequence floatAnima;  // tagged "float", kept after it completes

  std::string bundle() const override { return "Float"; }
  void OnInit() override;
  // UI event ShowFloatMsg with [text] shows the text, even while this window is hidden.
  void RegistEvents() override;
  // Shows the text and (re)starts the hold, rise and fade.
  void ShowFloatMsg(const std::string& message);
  // Always shown and never in the way: the back key goes to what is under it.
  bool OnBack() override { return false; }
};

}  // namespace bm
