#pragma once
#include <string>
#include <vector>

#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
}

namespace bm {

// The music, sound and vibration switches outside a round, and the logout.
class SettingWindow : public SingletonWindow<SettingWindow> {
 public:
  engine::Node* closeBtn = nullptr;
  // Where "contact us" leads (a mailto: or https: link; BM_CONTACT_ADDRESS sets it at
  // start-up); while none is set the button is not shown.
  static inline std::string contactAddress;
  static constexpr const char* kLinkRefused = "无法打开链接";

  engine::Node* contactBtn = nullptr;  // opens contactAddress
  engine::Node* rateBtn = nullptr;     // opens the rating window
  engine::Node* bgmBtn = nullptr;
  engine::Node* sfxBtn = nullptr;
  engine::Node* vibBtn = nullptr;
  engine::Node* logoutBtn = nullptr;  // shown where a publisher SDK logs the player in

  std::string bundle() const override { return "setting"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;

 private:
  // The rows the view gives contact, rate and log-out; the buttons shown are
  // centred on them, so a hidden one leaves no gap.
  std::vector<float> buttonRows_;
  void StackButtons();
};

}  // namespace bm
