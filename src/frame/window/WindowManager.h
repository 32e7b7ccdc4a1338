#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/LoadCallbacks.h"
#include "frame/Param.h"
#include "frame/Singleton.h"
#include "frame/window/WindowType.h"

namespace bm {

class Window;

// The registry of live windows: shows, hides and closes them by type and gives
// them their per-frame calls.
class WindowManager : public Singleton<WindowManager> {
 public:
  // Created hidden at start-up.
  std::vector<WindowType> m_PreLoadWindow;
  std::map<WindowType, std::shared_ptr<Window>> m_winDic;
  std::vector<std::shared_ptr<Window>> m_winList;  // registration order
  bool m_isCloseingAll = false;

  // Empties the registry and creates every preloaded window hidden; resolve
  // runs once all of them have loaded (at once when there are none).
  void Init(const ResolveFunc& resolve, const RejectFunc& reject = nullptr);

  // Shows the registered window (OnShow runs again if it is shown already), else creates it shown.
  void ShowWindow(WindowType winType, const EventParam& param = {});
  void HideWindow(WindowType winType);
  // Hides the window and forgets it; the next request builds a new one.
  void CloseWindow(WindowType winType);
  Window* GetWindow(WindowType winType) const;
  bool isShow(WindowType winType) const;
  // Hides every registered window; they stay registered.
  void CloseAllWindows();
  // Hides every registered window except those of the given types (all when empty).
  void CloseAllWIndows(const std::vector<WindowType>& types);
  void HideAllWindows();
  // A short message that rises and fades on the float window.
  void ShowFloatMsg(const std::string& msg);

  // The back key first (see Window::OnBack), then every shown window's update
  // in registration order, then one timer pass.
  void OnUpdate();
  // Every registered window's late update, shown or not.
  void OnLateUpdate();

  // Registers a window under the type named like its class; a type already
  // registered keeps its first window. False (logged) for a name that is no type.
  bool InsertWindow(const std::shared_ptr<Window>& win);
  // The registered window's class name, else the member's name.
  std::string GetWindowTypeName(WindowType winType) const;

 private:
  // Closed windows stay alive: timers and tweens they started may still name them.
  std::vector<std::shared_ptr<Window>> closed_;
  void HideAllBut(const std::vector<WindowType>& keep);
  // Offers the back key to the shown windows, highest sorting order first
  // (of equals, the one registered last); the first that takes it ends it.
  void DispatchBack();
};

}  // namespace bm
