#pragma once
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "MenuFixture.h"
#include "desktop/DesktopSdk.h"
#include "engine/core/Clock.h"
#include "meta/ChallengeManager.h"
#include "meta/ChallengeWindow.h"
#include "meta/SignManager.h"
#include "meta/SignWindow.h"

namespace bm::test {

// The game in a zone with daylight-saving time, on a clock the test moves by
// hand: days pass without waiting, and the menu runs its daily resets when it
// shows again.
class DailyTest : public MenuTest {
 protected:
  static constexpr const char* kZone = "Europe/Berlin";

  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) oldZone_ = tz;
    setenv("TZ", kZone, 1);
    tzset();
    MenuTest::SetUp();
    // Started again on empty saves and the stepped clock: the first start ran on the
    // system clock, whose day would stay the latest one seen.
    app_.reset();
    ResetWorld();
    StartApp([] { SetLocal(2026, 3, 16, 10, 0); });
    AwaitMenu();
  }
  void TearDown() override {
    MenuTest::TearDown();
    if (oldZone_)
      setenv("TZ", oldZone_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  // The clock at a local wall time of the zone.
  static void SetLocal(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    engine::Clock::SetNowMs(static_cast<int64_t>(std::mktime(&tm)) * 1000);
  }
  // The same wall time on the next local day (23, 24 or 25 real hours later).
  static void NextDay() {
    const std::time_t now = engine::Clock::NowSeconds();
    std::tm tm{};
    localtime_r(&now, &tm);
    SetLocal(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday + 1, tm.tm_hour, tm.tm_min);
  }
  // A new process on the same data folder at the same moment (saves kept).
  void RestartNow() {
    const int64_t now = engine::Clock::NowMs();
    Restart([now] { engine::Clock::SetNowMs(now); });
  }
  // The menu again, as after a round: its daily resets run.
  void ShowMenu() {
    WindowManager::instance().ShowWindow(WindowType::MenuWindow, Param::Make(false));
    Frames(0.3f);
  }
  void ShowWindow(WindowType type, const EventParam& param = {}) {
    WindowManager::instance().ShowWindow(type, param);
    for (int i = 0; i < 10 && !IsShown(type); ++i) Frame();
    Frames(0.3f);
    ASSERT_TRUE(IsShown(type));
  }
  // A video watched to its end.
  void Watch() { Frames(engine::VideoStandIn::seconds + 0.3f); }
  // A video closed by its close button before its end.
  void CloseVideoEarly() {
    Frames(0.3f);
    ASSERT_TRUE(AdManager::instance().IsShowingVideo());
    TapNode(engine::DesktopSdk::Video().closeButton());
    Frames(0.3f);
  }

  static _challengeData& Record() { return GameData::challengeData; }
  static int Gold() { return Player().Gold(); }
  static int ItemCount(int type) {
    return type == static_cast<int>(ItemType::Gold) ? Gold() : Stock(static_cast<ItemType>(type));
  }

 private:
  std::optional<std::string> oldZone_;
};

}  // namespace bm::test
