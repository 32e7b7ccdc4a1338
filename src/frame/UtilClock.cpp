// The day clock: local seconds, day stamps and the time left to local midnight.
#include <cstdint>
#include <ctime>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "frame/Util.h"

namespace bm {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Milliseconds to whole seconds, halves to even.
int64_t RoundMsToSeconds(int64_t ms) {
  int64_t q = FloorDiv(ms, 1000);
  int64_t r = ms - q * 1000;
  if (r > 500 || (r == 500 && (q & 1) != 0)) ++q;
  return q;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t WallDays(const std::tm& tm) {
  return DaysFromCivil(int64_t(tm.tm_year) + 1900, unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday));
}

// Seconds of the wall clock counted as if it were UTC.
int64_t WallSeconds(const std::tm& tm) {
  return WallDays(tm) * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

std::tm LocalTm(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The clock reading taken once per call, with the zone rules read fresh (the
// device may change zone while the game runs; tests change TZ).
struct LocalNow {
  int64_t unixMs;
  int64_t unixSeconds;  // floor of unixMs
  std::tm tm;           // local date-time of unixSeconds
  int64_t epochLocal;   // wall seconds of 1970-01-01 00:00 UTC in this zone
};

LocalNow ReadLocalNow() {
  tzset();
  LocalNow n;
  n.unixMs = engine::Clock::NowMs();
  n.unixSeconds = FloorDiv(n.unixMs, 1000);
  n.tm = LocalTm(n.unixSeconds);
  n.epochLocal = WallSeconds(LocalTm(0));
  return n;
}

int64_t TodayLocalSeconds(const LocalNow& n) { return WallDays(n.tm) * 86400 - n.epochLocal; }

}  // namespace

int64_t Util::Now() {
  LocalNow n = ReadLocalNow();
  const int64_t wallMs = WallSeconds(n.tm) * 1000 + (n.unixMs - n.unixSeconds * 1000);
  return RoundMsToSeconds(wallMs - n.epochLocal * 1000);
}

std::string Util::GetTodayTimeStamp() { return std::to_string(Today()); }

int64_t Util::Today() { return TodayLocalSeconds(ReadLocalNow()); }

int64_t Util::Yestoday() { return Today() - 86400; }

int64_t Util::GetTomorrowLeftTime() {
  LocalNow n = ReadLocalNow();
  // The real instant of the next local midnight, so the countdown ends on time
  // also on the days the clocks change.
  std::tm next = n.tm;
  next.tm_mday += 1;
  next.tm_hour = next.tm_min = next.tm_sec = 0;
  next.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&next);
  if (midnight == static_cast<std::time_t>(-1)) {
    engine::Log::Error("GetTomorrowLeftTime: local midnight cannot be computed");
    return 0;
  }
  return RoundMsToSeconds(static_cast<int64_t>(midnight) * 1000 - n.unixMs);
}

}  // namespace bm
