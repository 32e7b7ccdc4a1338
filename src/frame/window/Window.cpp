#include "frame/window/Window.h"

#include <algorithm>

namespace bm {

Window::~Window() { EventManager::ForgetWindow(this); }

void Window::RegistEvent(UIEventType type, EventManager::VoidHandle handle) {
  EventManager::instance().RegistEvent(type, this, std::move(handle));
  m_eventList.push_back(type);
}

void Window::RemoveEvent(UIEventType type) {
  EventManager::instance().RemoveEvent(type);
  std::erase(m_eventList, type);
}

void Window::RemoveEvents() {
  EventManager::instance().RemoveEvent(this);
  m_eventList.clear();
}

}  // namespace bm
