/*
 * Runs the settings panel: its switches, contact link, rating and logout. OnInit records the
 * heights the view gives the three lower buttons, OnShow decides which of them apply, and
 * StackButtons then places those around the recorded middle. The switches are wired and refreshed
 * by shared helpers, while logging out only asks the SDK and leaves the return to the login to the
 * menu.
 */
#include "meta/SettingWindow.h"

#include "engine/core/LinkOpener.h"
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
  backBtn = closeBtn;
  contactBtn = Find("content/contact");
  rateBtn = Find("content/rate");
  bgmBtn = Find("content/switch/bgm");
  sfxBtn = Find("content/switch/sfx");
  vibBtn = Find("content/switch/vib");
  logoutBtn = Find("content/logout");
  // Read once, before StackButtons moves anything; later positions would no longer be the view's
  // own. A missing button leaves fewer than three rows, and stacking is then skipped.
  for (engine::Node* b : {contactBtn, rateBtn, logoutBtn})
    if (b) buttonRows_.push_back(b->localPosition.y);
  if (!closeBtn) engine::Log::Error("SettingWindow: the view lacks content/close; it cannot be closed");
  Window::OnInit();
}

void SettingWindow::RegistEvents() {
  if (closeBtn)
    Register(closeBtn)->OnClick = [](engine::Node*, const engine::PointerEventData*) {
      WindowManager::instance().CloseWindow(WindowType::SettingWindow);
    };
  if (contactBtn)
    Register(contactBtn)->OnClick = [](engine::Node*, const engine::PointerEventData*) {
      if (!contactAddress.empty() && !engine::LinkOpener::Open(contactAddress))
        WindowManager::instance().ShowFloatMsg(kLinkRefused);
    };
  if (rateBtn)
    Register(rateBtn)->OnClick = [](engine::Node*, const engine::PointerEventData*) {
      WindowManager::instance().ShowWindow(WindowType::VoteWindow);
    };
  RegistSettingSwitches(*this, bgmBtn, sfxBtn, vibBtn);
  if (logoutBtn)
    Register(logoutBtn)->OnClick = [](engine::Node*, const engine::PointerEventData*) {
      // The handler captures nothing, so it can go on to the SDK after its own window is closed.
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
  SetShown(contactBtn, !contactAddress.empty());
  // Comes after the SetShown calls because it picks the buttons by their active state.
  StackButtons();
  PopIn(Find("content"));
  Window::OnShow(param);
}

void SettingWindow::StackButtons() {
  std::vector<engine::Node*> shown;
  for (engine::Node* b : {contactBtn, rateBtn, logoutBtn})
    if (b && b->activeSelf()) shown.push_back(b);
  if (shown.empty() || buttonRows_.size() < 3) return;
  // The step keeps its sign and is taken from the first two rows, so the view's rows are assumed
  // evenly spaced.
  const float step = buttonRows_[1] - buttonRows_[0];
  const float middle = (buttonRows_.front() + buttonRows_.back()) / 2;
  // With rows at 100, 0 and -100 the step is -100 and the middle 0: two buttons land at 50 and
  // -50, one at 0, and three keep their own rows.
  const float first = middle - step * static_cast<float>(shown.size() - 1) / 2;
  for (size_t i = 0; i < shown.size(); ++i) shown[i]->localPosition.y = first + step * static_cast<float>(i);
}

}  // namespace bm
