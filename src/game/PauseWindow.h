#pragma once
#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
}

namespace bm {

// The paused round: the music, sound and vibration switches, a restart, and
// the way back to the menu (asked again by the quit window).
class PauseWindow : public SingletonWindow<PauseWindow> {
 public:
  engine::Node* closeBtn = nullptr;
  engine::Node* restartBtn = nullptr;
  engine::Node* mainBtn = nullptr;
  engine::Node* bgmBtn = nullptr;
  engine::Node* sfxBtn = nullptr;
  engine::Node* vibBtn = nullptr;

  std::string bundle() const override { return "pause"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;

  // Each switch shows its "on" child while the player's setting is on.
  void RefreshBtnState();
  // A fresh round of the same mode; refused while a block is held or moving.
  void OnRestart();
  // Asks through the quit window, then leaves the round; refused while the board is busy.
  void OnMain();
  // Back to the round.
  void OnClickClose();
};

}  // namespace bm
