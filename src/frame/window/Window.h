#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/UIEventType.h"
#include "frame/window/WindowType.h"

namespace engine {
class Canvas;
}  // namespace engine

namespace bm {

class emptyMono;
class UIEventListener;

// Base of every screen and popup: a window object paired with a view node under
// "Canvas". The factory builds it, the panel manager loads its view and calls
// OnLoad, the window manager shows, hides and updates it.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Takes the window's registrations off the bus, so none points at a freed window.
  virtual ~Window();

  engine::Canvas* m_panel = nullptr;  // the view's canvas, which carries the sorting order
  WindowType m_winEnumType = WindowType::MenuWindow;
  bool m_isInit = false;
  engine::Node* m_gameObject = nullptr;  // the view node
  bool m_isShow = false;
  emptyMono* m_mono = nullptr;  // the window's routines; hiding stops them
  bool m_isLoad = false;
  winType m_wndType = winType::TypeNormal;
  int m_sortingOrder = 0;  // set by the window class in OnInit before the base OnInit
  std::string m_name;      // the class's name, which is also its WindowType member's name
  // Found nodes by the instance id of the node searched under, then by name.
  struct CachedNode {
    engine::Node* node = nullptr;
    std::weak_ptr<void> life;
  };
  std::map<int, std::map<std::string, CachedNode>> m_cache_go;

  // Refreshes the content; overrides call the base.
  virtual void OnShow(const EventParam& param);
  // Once per window object: the view's canvas and routine runner, its sorting
  // order, then RegistEvents. Overrides set m_sortingOrder, find their nodes
  // and then call the base.
  virtual void OnInit();
  // UI events and button listeners.
  virtual void RegistEvents();
  // Every frame while shown.
  virtual void OnUpdate();
  // Every frame after all updates, shown or not.
  virtual void OnLateUpdate();
  // Stops the window's routines; overrides call the base.
  virtual void OnHide();
  // Escape or the back key, offered to the shown windows from the top down
  // until one takes it. This one presses backBtn when it has one and takes the
  // key either way, so nothing behind a pop-up acts on it; a window that lets
  // the key through returns false.
  virtual bool OnBack();
  // What the back key presses: the window's close, continue or later button.
  engine::Node* backBtn = nullptr;
  virtual std::string resUrl() const { return ""; }
  // The view bundle; every window class returns its own.
  virtual std::string bundle() const { return ""; }
  virtual int resType() const { return 1; }

  // Activates the view, marks the window shown and runs OnShow.
  void Show(const EventParam& param = {});
  // Stops the routines, deactivates the view, marks it hidden and runs OnHide.
  // A failure leaves the window unloaded (later requests for it do nothing).
  void Hide();
  void Close() { Hide(); }
  // The view has arrived: canvas, scale and position, OnInit once, UI layer.
  void OnLoad();

  bool IsShow() const { return m_isShow; }
  bool IsLoad() const { return m_isLoad; }
  int SortingOrder() const { return m_sortingOrder; }
  void SortingOrder(int order) { m_sortingOrder = order; }
  const std::string& Name() const { return m_name; }
  // The view node, or null once it is gone.
  engine::Node* View() const;

  // The node's input listener, added if missing.
  UIEventListener* Register(engine::Node* go);
  // A click on `go` runs `handle`; a missing node (a view without that button) registers nothing.
  void OnClick(engine::Node* go, std::function<void()> handle);

  // Node lookup below the view, remembered per parent: a name found once under
  // any parent is answered from the cache before the view is searched.
  engine::Node* Find(const std::string& goName);
  // `goName` below `go`, remembered under `go`.
  engine::Node* Find(engine::Node* go, const std::string& goName);
  // `goName` below the view's node at `parentName`.
  engine::Node* Find(const std::string& parentName, const std::string& goName);
  // The same lookups answering a component of the found node, or null.
  template <class T>
  T* Find(const std::string& goName) {
    return ComponentOf<T>(Find(goName));
  }
  template <class T>
  T* Find(engine::Node* go, const std::string& goName) {
    return ComponentOf<T>(Find(go, goName));
  }
  template <class T>
  T* Find(const std::string& parentName, const std::string& goName) {
    return ComponentOf<T>(Find(parentName, goName));
  }

  // Hides or shows a node by scale (UIHelper::SetActive).
  void SetActive(engine::Node* go, bool isActive);

  // Registers `handle` for `type` on the bus, owned by this window.
  void RegistEvent(UIEventType type, EventManager::VoidHandle handle);
  // Removes every window's registrations of `type` from the bus.
  void RemoveEvent(UIEventType type);
  // Removes this window's registrations from the bus and forgets them here.
  void RemoveEvents();

  // The event types this window registered, in order.
  std::vector<UIEventType> m_eventList;

 private:
  std::weak_ptr<void> viewLife_;
  friend class PanelManager;
  void AttachView(engine::Node* view);
  void StopRoutines();
  engine::Node* Cached(int parentId, const std::string& goName);
  void Remember(int parentId, const std::string& goName, engine::Node* node);

  template <class T>
  static T* ComponentOf(engine::Node* n) {
    return n ? n->GetComponent<T>() : nullptr;
  }
};

}  // namespace bm
