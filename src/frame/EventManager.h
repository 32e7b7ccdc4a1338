#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/MgrEventType.h"
#include "frame/Param.h"
#include "frame/Singleton.h"
#include "frame/UIEventType.h"

namespace bm {

class Window;

// The game's event bus. UI events reach the handlers of windows that are shown;
// manager events reach every handler of their type. Raising calls the handlers at
// once, in registration order; there is no queue.
//
// A raise walks the registrations that existed when it began. A registration removed
// by a handler is not called later in that raise, and the others are neither skipped
// nor called twice; one added by a handler is first called by the next raise.
class EventManager : public Singleton<EventManager> {
 public:
  using VoidHandle = std::function<void(const EventParam& param)>;
  using voidHandle = std::function<void()>;

  struct UIEvent {
    UIEventType eventType;
    Window* window;
    VoidHandle handle;
    bool removed = false;      // removed during a raise; dropped when the raise ends
    bool whileHidden = false;  // called even while its window is hidden
  };

  struct MgrEvent {
    MgrEventType eventType;
    VoidHandle handle;
    int id;
    bool removed = false;
  };

  // Appends a UI registration; the same triple twice runs the handler twice per raise.
  void RegistEvent(UIEventType m_event, Window* m_win, VoidHandle handle);
  // The same for a window whose handler shows it, so it must hear the event while hidden.
  void RegistEventWhileHidden(UIEventType m_event, Window* m_win, VoidHandle handle);
  // Removes every UI registration of that event, whatever its window.
  void RemoveEvent(UIEventType m_event);
  // Removes every UI registration owned by that window.
  void RemoveEvent(Window* win);
  // Calls the handlers of m_event whose window is shown at the moment of the call
  // (and those registered to hear it while hidden).
  void NotifyUIEvent(UIEventType m_event, const EventParam& param = {});

  // Appends a manager registration for owner `id`.
  void RegistEvent(MgrEventType m_event, VoidHandle handle, int id);
  // Removes every manager registration with that event and that owner.
  void RemoveEvent(MgrEventType m_event, int id);
  // Calls every handler of m_event.
  void NotifyEvent(MgrEventType m_event, const EventParam& param = {});

  // Live registrations of a type (for diagnostics and tests).
  int CountUIEvents(UIEventType m_event) const;
  int CountMgrEvents(MgrEventType m_event) const;

  // Drops a window's registrations if the bus still exists; a window calls it when
  // it is destroyed so no registration points at a freed window.
  static void ForgetWindow(Window* win);

 private:
  std::vector<UIEvent> uiEventList;
  std::vector<MgrEvent> mgrEventList;
  int raising_ = 0;  // depth of raises in progress; removals wait until it is 0

  struct RaiseScope;
  void Compact();
};

}  // namespace bm
