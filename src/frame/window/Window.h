#pragma once
#include <string>
#include <vector>

#include "frame/EventManager.h"
#include "frame/UIEventType.h"

namespace bm {

// Base of every screen and popup. (The window framework grows around this.)
class Window {
 public:
  // Takes the window's registrations off the bus, so none points at a freed window.
  virtual ~Window();

  bool m_isShow = false;
  bool m_isInit = false;
  bool m_isLoad = false;
  int m_sortingOrder = 0;
  std::string m_name;

  // Registers `handle` for `type` on the bus, owned by this window.
  void RegistEvent(UIEventType type, EventManager::VoidHandle handle);
  // Removes every window's registrations of `type` from the bus.
  void RemoveEvent(UIEventType type);
  // Removes this window's registrations from the bus and forgets them here.
  void RemoveEvents();

  // The event types this window registered, in order.
  std::vector<UIEventType> m_eventList;
};

}  // namespace bm
