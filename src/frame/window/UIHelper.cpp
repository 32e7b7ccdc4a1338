/*
 * Looks up nodes, hides them by scale and decides what becomes of a window creation request.
 * CreateWindow gives up during a close-all, shows or hides a window that is already loaded, and
 * passes the rest to PanelManager under the window's bundle name.
 */
#include "frame/window/UIHelper.h"

#include "engine/core/Node.h"
#include "frame/window/PanelManager.h"
#include "frame/window/Window.h"
#include "frame/window/WindowManager.h"

namespace bm {

engine::Node* UIHelper::Find(engine::Node* m_go, const std::string& goName) const {
  if (!m_go) return nullptr;
  return m_go->Find(goName);
}

void UIHelper::SetActive(engine::Node* go, bool isActive) const {
  if (!go) return;
  // Tests the node's own flag, so a node under an inactive parent is still resized, not activated.
  if (go->activeSelf()) {
    go->localScale = isActive ? engine::Vec3::One() : engine::Vec3(0.0001f, 0.0001f, 0.001f);
  } else if (isActive) {
    go->SetActive(true);
    go->localScale = engine::Vec3::One();
  }
}

void UIHelper::CreateWindow(std::shared_ptr<Window> win, WindowFactory::VoidHandle handle, bool isShow,
                            const EventParam& param, WindowFactory::VoidHandle failed) {
  if (!win) return;
  if (WindowManager::instance().m_isCloseingAll) {
    // Left marked, the type would ignore every later request for good.
    WindowFactory::instance().OnStopLoad(win->m_winEnumType);
    // Runs after the type is freed, so the callback already finds it unmarked.
    if (failed) failed({});
    return;
  }
  if (win->IsLoad()) {
    if (isShow)
      win->Show(param);
    else
      win->Hide();
    return;
  }
  PanelManager::instance().CreatePanel(win, win->bundle(), std::move(handle), isShow, param,
                                       std::move(failed));
}

void UIHelper::CreateWindow(std::shared_ptr<Window> win) { CreateWindow(std::move(win), nullptr, true, {}); }

}  // namespace bm
