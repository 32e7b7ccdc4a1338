#pragma once
#include <cstdint>

namespace bm {

// What renews with the local day: the free spin, the sign-in day, the login day,
// the daily challenge and the tasks. GameData::SeeToday decides whether a day
// counts; each renewal then checks its own day, so running this twice renews once.
namespace DailyRenewal {

// Runs every renewal that is due, as the menu does at each showing. False when
// the clock stands behind the latest day seen, which renews nothing.
bool Run();
// Run, once the calendar has passed the latest day seen: the day changed while
// the game ran. Asked for where a day's things are shown or counted (the daily
// windows, the wheel's countdown, task and challenge counts). True when it renewed;
// the red tips are told then.
bool IfDayTurned();

// What an open daily window keeps to follow a midnight that passes while it stands:
// about once a second it asks IfDayTurned, and tells when the counted day moved on
// since the window last showed it (renewed there or anywhere else).
class DayWatch {
 public:
  // The day counted now is the one shown.
  void Seen();
  // True once per day that turned since Seen; the window then shows the new day.
  bool Step(float dt);

 private:
  float tick_ = 0;
  int64_t day_ = 0;
};

}  // namespace DailyRenewal
}  // namespace bm
