/*
 * Keeps window and manager registrations in two lists and calls the matching handlers directly
 * from the raising call. Handlers may raise, register or remove while a raise is running, so
 * removal sets a flag and erasing waits until raising_ is back to 0. Both lists share that
 * counter: a manager raise also postpones the erasing of window registrations.
 */
#include "frame/EventManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "frame/window/Window.h"

namespace bm {

// Removals made while a raise runs only mark the registration, so positions stay
// put for every raise in progress; the outermost raise drops the marked ones.
struct EventManager::RaiseScope {
  EventManager& bus;
  explicit RaiseScope(EventManager& b) : bus(b) { ++bus.raising_; }
  ~RaiseScope() {
    // In a nested raise the inner scope takes the depth from 2 to 1 and erases nothing; the outer
    // one reaches 0 and does. As a destructor it also runs when a handler throws.
    if (--bus.raising_ == 0) bus.Compact();
  }
};

// Refusing a null window here is what lets NotifyUIEvent read the window without checking it.
void EventManager::RegistEvent(UIEventType m_event, Window* m_win, VoidHandle handle) {
  if (!m_win || !handle) {
    engine::Log::Error("RegistEvent " + std::to_string(static_cast<int>(m_event)) +
                       (m_win ? ": empty handler" : ": no window") + ", ignored");
    return;
  }
  uiEventList.push_back({m_event, m_win, std::move(handle)});
}

void EventManager::RegistEventWhileHidden(UIEventType m_event, Window* m_win, VoidHandle handle) {
  const std::size_t before = uiEventList.size();
  RegistEvent(m_event, m_win, std::move(handle));
  // RegistEvent may have refused the registration; without the size check the flag would land on
  // an earlier, unrelated entry.
  if (uiEventList.size() > before) uiEventList.back().whileHidden = true;
}

void EventManager::RemoveEvent(UIEventType m_event) {
  for (auto& e : uiEventList)
    if (e.eventType == m_event) e.removed = true;
  if (raising_ == 0) Compact();
}

void EventManager::RemoveEvent(Window* win) {
  for (auto& e : uiEventList)
    if (e.window == win) e.removed = true;
  if (raising_ == 0) Compact();
}

void EventManager::NotifyUIEvent(UIEventType m_event, const EventParam& param) {
  RaiseScope scope(*this);
  // Only what was registered when the raise began; later appends wait for the next one.
  const std::size_t count = uiEventList.size();
  // Goes by index because a handler that registers can reallocate the vector, which would
  // invalidate iterators.
  for (std::size_t i = 0; i < count; ++i) {
    const UIEvent& e = uiEventList[i];
    // Evaluated just before each call, so a window hidden or an entry removed by an earlier
    // handler is respected.
    if (e.removed || e.eventType != m_event || (!e.window->m_isShow && !e.whileHidden)) continue;
    // A copy: the handler may register more and move the list under us.
    VoidHandle handle = e.handle;
    handle(param);
  }
}

void EventManager::RegistEvent(MgrEventType m_event, VoidHandle handle, int id) {
  if (!handle) {
    engine::Log::Error("RegistEvent " + std::to_string(static_cast<int>(m_event)) +
                       ": empty handler, ignored");
    return;
  }
  mgrEventList.push_back({m_event, std::move(handle), id});
}

void EventManager::RemoveEvent(MgrEventType m_event, int id) {
  for (auto& e : mgrEventList)
    if (e.eventType == m_event && e.id == id) e.removed = true;
  if (raising_ == 0) Compact();
}

void EventManager::NotifyEvent(MgrEventType m_event, const EventParam& param) {
  RaiseScope scope(*this);
  const std::size_t count = mgrEventList.size();
  for (std::size_t i = 0; i < count; ++i) {
    const MgrEvent& e = mgrEventList[i];
    if (e.removed || e.eventType != m_event) continue;
    // Copied for the same reason as in NotifyUIEvent: `e` may dangle once the handler registers
    // something.
    VoidHandle handle = e.handle;
    handle(param);
  }
}

// Skips entries that are marked but not yet erased, so the count is right even during a raise.
int EventManager::CountUIEvents(UIEventType m_event) const {
  return static_cast<int>(std::count_if(uiEventList.begin(), uiEventList.end(), [&](const UIEvent& e) {
    return !e.removed && e.eventType == m_event;
  }));
}

int EventManager::CountMgrEvents(MgrEventType m_event) const {
  return static_cast<int>(std::count_if(mgrEventList.begin(), mgrEventList.end(), [&](const MgrEvent& e) {
    return !e.removed && e.eventType == m_event;
  }));
}

void EventManager::ForgetWindow(Window* win) {
  if (EventManager* bus = TryInstance()) bus->RemoveEvent(win);
}

// Must run only at depth 0: erasing shifts later entries, and a running raise would then skip some
// or read past the end.
void EventManager::Compact() {
  std::erase_if(uiEventList, [](const UIEvent& e) { return e.removed; });
  std::erase_if(mgrEventList, [](const MgrEvent& e) { return e.removed; });
}

}  // namespace bm
