#pragma once
#include <climits>
#include <vector>

#include "frame/EventManager.h"
#include "frame/Singleton.h"

namespace bm {

// The game's single list of delayed and repeating callbacks, counted down once per
// frame on scaled game time. A timer belongs to nobody: it runs until its loops are
// used up, it is cleared by id, or the whole list is reset.
class Timer : public Singleton<Timer> {
 public:
  // Loop count of a timer that repeats until the list is reset.
  static constexpr int kForever = INT_MAX;

  struct timer {
    // The last id handed out; the first timer of the process gets 1.
    static inline int id = 0;
    int _id = 0;
    float duration = 0;  // seconds
    float time = 0;      // seconds left until the next firing
    int loopCount = 0;   // firings left
    EventManager::voidHandle callBack;
  };

  Timer();

  // Appends a timer that first fires `duration` seconds from now and `loopTime` times
  // in all (at least once); returns its id.
  int AddTimer(float duration, EventManager::voidHandle func, int loopTime);
  // One pass over the list with this frame's scaled time: newest timer first, each
  // fires at most once, and the overshoot of a firing is dropped.
  void OnUpdate();
  // Removes every timer; a pass in progress ends after the current callback.
  void ResetTimer();
  // Removes the timer with that id; an unknown id does nothing.
  void Clear(int id);

  int Count() const { return static_cast<int>(timerList.size()); }
  bool Contains(int id) const { return Find(id) >= 0; }

 private:
  std::vector<timer> timerList;  // oldest first
  bool isReset = false;

  int Find(int id, int hint = -1) const;
};

}  // namespace bm
