#pragma once
#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
}

namespace bm {

// The music, sound and vibration switches outside a round, and the logout.
class SettingWindow : public SingletonWindow<SettingWindow> {
 public:
  engine::Node* closeBtn = nullptr;
  engine::Node* contactBtn = nullptr;  // no contact channel yet: does nothing
  engine::Node* rateBtn = nullptr;     // does nothing; rating is offered after a few rounds
  engine::Node* bgmBtn = nullptr;
  engine::Node* sfxBtn = nullptr;
  engine::Node* vibBtn = nullptr;
  engine::Node* logoutBtn = nullptr;  // shown where a publisher SDK logs the player in

  std::string bundle() const override { return "setting"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;
};

}  // namespace bm
