/*
 * Keeps the live windows in two views of one set: a map for lookup by type and a list in
 * registration order. Requests for a type go to its registered window, or to WindowFactory when
 * there is none, whose result comes back later through callbacks. InsertWindow fills both
 * containers and CloseWindow empties both, so they must change together. The loops that call into
 * windows walk copies, because a window's handler may register or close others meanwhile.
 */
#include "frame/window/WindowManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "frame/Timer.h"
#include "frame/resource/ResourceManager.h"
#include "frame/ui/FloatWindow.h"
#include "frame/window/Window.h"
#include "frame/window/WindowFactory.h"

namespace bm {

void WindowManager::Init(const ResolveFunc& resolve, const RejectFunc& reject) {
  try {
    m_winDic.clear();
    m_winList.clear();
    // A second Init must not wait for a second float window that will never come.
    if (std::find(m_PreLoadWindow.begin(), m_PreLoadWindow.end(), WindowType::FloatWindow) ==
        m_PreLoadWindow.end())
      m_PreLoadWindow.push_back(WindowType::FloatWindow);
    if (m_PreLoadWindow.empty()) {
      if (resolve) resolve();
      return;
    }
    // A window that cannot be made is said and counted as settled: start-up
    // goes on without it rather than waiting for ever.
    auto settled = std::make_shared<size_t>(0);
    // The target is fixed before the first request, and the count lives in a shared_ptr because
    // the callbacks can run after Init has returned. With three windows listed, the third to
    // settle, made or failed, calls resolve.
    const size_t wanted = m_PreLoadWindow.size();
    WindowFactory::VoidHandle counter = [settled, wanted, resolve](const EventParam&) {
      if (++*settled == wanted && resolve) resolve();
    };
    for (WindowType type : std::vector<WindowType>(m_PreLoadWindow)) {
      WindowFactory::VoidHandle failed = [this, type, counter](const EventParam& p) {
        engine::Log::Error("[WindowManager Init] the " + GetWindowTypeName(type) +
                           " could not be made (see above); start-up goes on without it");
        counter(p);
      };
      WindowFactory::instance().CreateWindow(type, counter, false, {}, failed);
    }
  } catch (const std::exception& e) {
    // This catches what is thrown while the requests are being made; a callback that runs after
    // Init has returned is outside the try block.
    engine::Log::Error(std::string("[WindowManager Init] ") + e.what());
    if (reject) reject(e);
  }
}

void WindowManager::ShowWindow(WindowType winType, const EventParam& param) {
  // Shown before its pictures were all made ahead (start pressed at once): the rest now, in this frame.
  ResourceManager::FinishPreparing(winType);
  if (Window* w = GetWindow(winType))
    w->Show(param);
  else
    WindowFactory::instance().CreateWindow(winType, nullptr, true, param);
}

void WindowManager::HideWindow(WindowType winType) {
  if (Window* w = GetWindow(winType)) w->Hide();
}

void WindowManager::CloseWindow(WindowType winType) {
  auto it = m_winDic.find(winType);
  if (it == m_winDic.end()) return;
  // This reference keeps the window alive once both containers drop it. Hide comes first, while
  // the window can still be found by type, and the erase goes by key because Hide may have changed
  // the map and left the iterator stale.
  std::shared_ptr<Window> w = it->second;
  w->Hide();
  std::erase(m_winList, w);
  m_winDic.erase(winType);
  closed_.push_back(std::move(w));
}

Window* WindowManager::GetWindow(WindowType winType) const {
  auto it = m_winDic.find(winType);
  return it == m_winDic.end() ? nullptr : it->second.get();
}

bool WindowManager::isShow(WindowType winType) const {
  Window* w = GetWindow(winType);
  return w && w->IsShow();
}

void WindowManager::HideAllBut(const std::vector<WindowType>& keep) {
  // The flag is up exactly while the loop runs, so code called from Hide can tell a mass hide from
  // a single one.
  m_isCloseingAll = true;
  // A snapshot: a window's OnHide may open or close others.
  auto windows = m_winList;
  for (auto& w : windows) {
    if (std::find(keep.begin(), keep.end(), w->m_winEnumType) != keep.end()) continue;
    if (w->m_wndType == winType::TypeCache || w->m_wndType == winType::TypeNormal) w->Hide();
  }
  m_isCloseingAll = false;
}

void WindowManager::CloseAllWindows() { HideAllBut({}); }

void WindowManager::CloseAllWIndows(const std::vector<WindowType>& types) { HideAllBut(types); }

void WindowManager::HideAllWindows() {
  auto windows = m_winList;
  for (auto& w : windows) w->Hide();
}

void WindowManager::ShowFloatMsg(const std::string& msg) {
  if (auto* w = dynamic_cast<FloatWindow*>(GetWindow(WindowType::FloatWindow))) {
    w->Show();
    w->ShowFloatMsg(msg);
    return;
  }
  WindowFactory::instance().CreateWindow(WindowType::FloatWindow,
                                         [msg](const EventParam&) {
                                           // The message is captured by value since this runs only
                                           // after the view has loaded, when the caller's string
                                           // may be gone.
                                           if (FloatWindow* w = FloatWindow::instance()) w->ShowFloatMsg(msg);
                                         },
                                         true, {});
}

void WindowManager::DispatchBack() {
  std::vector<std::shared_ptr<Window>> shown;
  for (auto& w : m_winList)
    if (w->IsShow()) shown.push_back(w);
  // Orders A 10, B 20, C 20, registered in that sequence, sort to B, C, A; reversing each run of
  // equals then gives C, B, A.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return a->SortingOrder() > b->SortingOrder(); });
  // Of equal orders the later registered draws on top: walk those from the back.
  for (size_t i = 0; i < shown.size();) {
    size_t j = i;
    while (j < shown.size() && shown[j]->SortingOrder() == shown[i]->SortingOrder()) ++j;
    std::reverse(shown.begin() + static_cast<long>(i), shown.begin() + static_cast<long>(j));
    i = j;
  }
  // IsShow is asked again because a window that declined the key may have hidden a later one.
  for (auto& w : shown)
    if (w->IsShow() && w->OnBack()) return;
}

void WindowManager::OnUpdate() {
  if (engine::Input::Instance().BackPressedThisFrame()) DispatchBack();
  // The copy is taken after the back key, so a window registered by that key is updated this
  // frame, while one registered during the loop waits for the next.
  auto windows = m_winList;
  for (auto& w : windows)
    if (w->IsShow()) w->OnUpdate();
  Timer::instance().OnUpdate();
}

void WindowManager::OnLateUpdate() {
  auto windows = m_winList;
  for (auto& w : windows) w->OnLateUpdate();
}

bool WindowManager::InsertWindow(const std::shared_ptr<Window>& win) {
  if (!win) return false;
  WindowType type;
  if (!ParseWindowType(win->m_name, type)) {
    engine::Log::Error("InsertWindow: " + win->m_name + " is not a window type");
    return false;
  }
  // Reports success although the new object is not stored, so true does not mean that this very
  // window is the registered one.
  if (m_winDic.count(type)) return true;
  m_winDic[type] = win;
  m_winList.push_back(win);
  return true;
}

std::string WindowManager::GetWindowTypeName(WindowType winType) const {
  if (Window* w = GetWindow(winType)) return w->m_name;
  return WindowTypeName(winType);
}

}  // namespace bm
