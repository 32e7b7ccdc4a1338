#pragma once
#include <functional>

#include "frame/window/SingletonWindow.h"
#include "game/QuitType.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace bm {

// Asks before the round (with its gains shown) or the whole game is left.
class QuitWindow : public SingletonWindow<QuitWindow> {
 public:
  engine::Text* context = nullptr;
  engine::Node* quitBtn = nullptr;
  engine::Node* playOn = nullptr;
  engine::Node* curGamePanel = nullptr;
  engine::Node* wholeGamePanel = nullptr;
  QuitType quitType = QuitType::Game;
  // Run after a round is quit; none for the application.
  std::function<void()> quitCall;

  std::string bundle() const override { return "Quit"; }
  void OnInit() override;
  void RegistEvents() override;
  // [QuitType] or [QuitType, action run after quitting].
  void OnShow(const EventParam& param) override;
  // Ends the application, or closes and runs quitCall.
  void OnQuit();
  // Back to the round (resumed), or only the popup closes.
  void OnPlayOn();
};

}  // namespace bm
