#include "meta/SettingWindow.h"

#include "engine/core/Log.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "game/RoundExit.h"
#include "game/SettingSwitches.h"
#include "platform/NativeApi.h"

namespace bm {
namespace {
constexpr int kOrder = 2;
}  // namespace

void SettingWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = Find("content/close");
  contactBtn = Find("content/contact");
  rateBtn = Find("content/rate");
  bgmBtn = Find("content/switch/bgm");
  sfxBtn = Find("content/switch/sfx");
  vibBtn = Find("content/switch/vib");
  logoutBtn = Find("content/logout");
  if (!closeBtn) engine::Log::Error("SettingWindow: the view lacks content/close; it cannot be closed");
  Window::OnInit();
}

void SettingWindow::RegistEvents() {
  if (closeBtn)
    Register(closeBtn)->OnClick = [](engine::Node*, const engine::PointerEventData*) {
      WindowManager::instance().CloseWindow(WindowType::SettingWindow);
    };
  RegistSettingSwitches(*this, bgmBtn, sfxBtn, vibBtn);
  if (logoutBtn)
    Register(logoutBtn)->OnClick = [](engine::Node*, const engine::PointerEventData*) {
      WindowManager::instance().CloseWindow(WindowType::SettingWindow);
      // The SDK answers with its logout notice, on which the menu goes back to the login.
      if (NativeApi* api = NativeApi::Find()) api->TavroSDKLogout();
    };
  Window::RegistEvents();
}

void SettingWindow::OnShow(const EventParam& param) {
  ShowSettingSwitches(bgmBtn, sfxBtn, vibBtn);
  NativeApi* api = NativeApi::Find();
  SetShown(logoutBtn, api && api->HasBridge());
  PopIn(Find("content"));
  Window::OnShow(param);
}

}  // namespace bm
