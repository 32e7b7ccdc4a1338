#include "frame/Timer.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace bm {

Timer::Timer() {
  // A clean world (tests) hands out ids from 1 again; a running game never resets.
  static bool idResetRegistered = false;
  if (!idResetRegistered) {
    idResetRegistered = true;
    Singletons::RegisterReset([] { timer::id = 0; });
  }
}

int Timer::AddTimer(float duration, EventManager::voidHandle func, int loopTime) {
  timer t;
  t._id = ++timer::id;
  t.duration = duration;
  t.time = duration;
  t.loopCount = loopTime;
  t.callBack = std::move(func);
  timerList.push_back(std::move(t));
  return timerList.back()._id;
}

void Timer::OnUpdate() {
  engine::App* app = engine::App::Current();
  if (!app || timerList.empty()) return;
  const float dt = app->deltaTime();
  // A reset made between frames has already emptied the list; its flag must not
  // cut short this pass.
  isReset = false;

  // Callbacks may add, clear or reset timers, which moves positions around. Walk the
  // timers that were live when the pass began, newest first, and find each one by id
  // again, so a removal never makes the pass skip a timer, visit one twice, or count
  // a firing against the wrong timer. Timers added meanwhile wait for the next pass.
  std::vector<int> order;
  order.reserve(timerList.size());
  for (auto it = timerList.rbegin(); it != timerList.rend(); ++it) order.push_back(it->_id);

  int hint = static_cast<int>(timerList.size()) - 1;
  for (int id : order) {
    int i = Find(id, hint);
    if (i < 0) continue;
    hint = i - 1;
    timer& t = timerList[i];
    t.time -= dt;
    if (t.time > 0) continue;

    EventManager::voidHandle callBack = t.callBack;  // the list may move during the call
    if (callBack) callBack();
    if (isReset) {
      isReset = false;
      return;
    }
    i = Find(id, i);
    if (i < 0) continue;  // the callback cleared its own timer
    timer& fired = timerList[i];
    if (--fired.loopCount <= 0) {
      timerList.erase(timerList.begin() + i);
    } else {
      fired.time = fired.duration;
    }
    hint = i - 1;
  }
}

void Timer::ResetTimer() {
  engine::Log::Info("ResetTimer");
  timerList.clear();
  isReset = true;
}

void Timer::Clear(int id) {
  int i = Find(id);
  if (i >= 0) timerList.erase(timerList.begin() + i);
}

int Timer::Find(int id, int hint) const {
  const int n = static_cast<int>(timerList.size());
  if (hint >= 0 && hint < n && timerList[hint]._id == id) return hint;
  for (int i = 0; i < n; ++i)
    if (timerList[i]._id == id) return i;
  return -1;
}

}  // namespace bm
