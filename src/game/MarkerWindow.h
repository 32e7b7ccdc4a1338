#pragma once
#include "core/GameEnums.h"
#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace bm {

// The milestone of a round: the highest number first reached 10, 15 or 20. The
// round waits under it until "continue".
class MarkerWindow : public SingletonWindow<MarkerWindow> {
 public:
  // Degrees per second the light behind the picture turns (clockwise).
  static constexpr float kLightTurn = -50.0f;

  engine::Text* title = nullptr;
  engine::Node* light = nullptr;
  engine::Node* item_10 = nullptr;
  engine::Node* item_15 = nullptr;
  engine::Node* item_20 = nullptr;
  engine::Node* context_10 = nullptr;
  engine::Node* context_15 = nullptr;
  engine::Node* context_20 = nullptr;
  engine::Node* playOn = nullptr;
  int numType = 10;  // 10, 15 or 20

  std::string bundle() const override { return "Marker"; }
  void OnInit() override;
  void RegistEvents() override;
  // [n]: the milestone reached; pauses the round and shows n's picture and text.
  void OnShow(const EventParam& param) override;
  void OnUpdate() override;
  void OnHide() override;

  // Closes, gives the round back the state it was found in, and takes a 20 off for its coin.
  void OnClickContinue();

 private:
  // The round's state when the window opened; a round paused by something else stays paused.
  GameState found_ = GameState::Running;
  bool holding_ = false;
};

}  // namespace bm
