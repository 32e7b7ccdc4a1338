/*
 * Checks Util's day and time arithmetic, text helpers, MD5, log formatting and the Duang scale
 * effect, mostly by running tables of inputs and expected results. The clock tests fix the time
 * zone with LocalClock and the instant with Clock::SetNowMs, then move time on by stepping an App,
 * so the results do not depend on the machine's zone or date. Log output is read back through a
 * LogCapture, and Duang is driven by stepping frames by hand.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "frame/Util.h"

using namespace bm;

namespace {

// Sets the zone (as the device would) and a manual clock; puts both back afterwards.
class LocalClock {
 public:
  explicit LocalClock(const char* zone) {
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv.
    if (const char* old = std::getenv("TZ")) oldZone_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again; the destructor needs the same call after putting the old
    // value back.
    tzset();
  }
  ~LocalClock() {
    // A variable that was not set has to be removed again, since setting it to an empty text is
    // not the same state.
    if (oldZone_)
      setenv("TZ", oldZone_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    engine::Clock::UseSystemClock();
  }
  // A copy would restore the zone and the clock a second time, possibly in the middle of another
  // test.
  LocalClock(const LocalClock&) = delete;
  LocalClock& operator=(const LocalClock&) = delete;

 private:
  std::optional<std::string> oldZone_;
};

// Each instant is 23:59:30 local time the evening before `day`. The day stamp counts
// the local wall clock from the wall clock of the 1970 epoch in the same zone, so it
// is the Unix time of midnight only where the zone's offset equals its 1970 one.
struct MidnightCase {
  const char* zone;
  const char* day;
  int64_t unixAt235930;
  // Equals nowBefore - 86370, as 23:59:30 is 86370 local seconds after midnight.
  int64_t stampBefore;      // today's stamp at 23:59:30
  int64_t nowBefore;        // Util::Now at 23:59:30
  // Real seconds, so the length of the day counts: 86400 - 30 = 86370 normally, 82800 - 30 = 82770
  // for 23 hours, 90000 - 30 = 89970 for 25 hours.
  int64_t leftAfterMinute;  // seconds to the following midnight at 00:00:30
};

// For Berlin on 2024-10-27 the evening before is an hour ahead of the 1970 offset: 1729979970 +
// 3600 = 1729983570 is Now, and taking off 86370 gives the stamp 1729897200. In the rows with the
// 1970 offset, Now equals the Unix time.
const MidnightCase kMidnights[] = {
    {"UTC", "2024-01-16", 1705363170, 1705276800, 1705363170, 86370},
    {"Asia/Kolkata", "2024-01-16", 1705343370, 1705257000, 1705343370, 86370},
    {"Europe/Berlin", "2024-01-16", 1705359570, 1705273200, 1705359570, 86370},
    {"America/New_York", "2024-01-16", 1705381170, 1705294800, 1705381170, 86370},
    // Clocks go forward at 02:00: the new day has 23 hours.
    {"Europe/Berlin", "2024-03-31", 1711839570, 1711753200, 1711839570, 82770},
    {"America/New_York", "2024-03-10", 1710046770, 1709960400, 1710046770, 82770},
    // Clocks go back at 03:00 (Berlin) and 02:00 (New York): the new day has 25 hours.
    // The evening before is summer time, an hour ahead of the 1970 offset.
    {"Europe/Berlin", "2024-10-27", 1729979970, 1729897200, 1729983570, 89970},
    {"America/New_York", "2024-11-03", 1730606370, 1730523600, 1730609970, 89970},
};

TEST(UtilClock, DayStampAndTimeLeftAroundLocalMidnight) {
  for (const MidnightCase& c : kMidnights) {
    SCOPED_TRACE(testing::Message() << c.zone << ", night before " << c.day);
    LocalClock zone(c.zone);
    engine::App app({.headless = true});
    // The table is in seconds, the clock in milliseconds. From here the clock moves only with
    // app.Step.
    engine::Clock::SetNowMs(c.unixAt235930 * 1000);

    // The same in each row, because the clock changes in the table come some hours after midnight,
    // not in this last half minute.
    EXPECT_EQ(Util::GetTomorrowLeftTime(), 30);
    EXPECT_EQ(Util::GetTodayTimeStamp(), std::to_string(c.stampBefore));
    EXPECT_EQ(Util::Today(), c.stampBefore);
    EXPECT_EQ(Util::Now(), c.nowBefore);
    EXPECT_EQ(Util::Now() - Util::Today(), 86370) << "local seconds since midnight";

    app.Step(60);  // one minute later: 00:00:30 of the new day

    // Holds across clock changes as well, since the stamp counts wall-clock days and not elapsed
    // seconds.
    EXPECT_EQ(Util::Today(), c.stampBefore + 86400) << "stamps of days follow each other by 86400";
    EXPECT_EQ(Util::GetTodayTimeStamp(), std::to_string(c.stampBefore + 86400));
    EXPECT_EQ(Util::Yestoday(), c.stampBefore);
    EXPECT_EQ(Util::Now() - Util::Today(), 30);
    EXPECT_EQ(Util::GetTomorrowLeftTime(), c.leftAfterMinute) << "real seconds until the next midnight";
  }
}

TEST(UtilClock, CountdownToMidnightReachesZeroOnTheShortDay) {
  // The 23-hour day: stepping exactly the time left lands on the next local midnight.
  LocalClock zone("Europe/Berlin");
  engine::App app({.headless = true});
  engine::Clock::SetNowMs(int64_t(1711839630) * 1000);  // 2024-03-31 00:00:30
  const int64_t today = Util::Today();
  const int64_t left = Util::GetTomorrowLeftTime();
  // At 00:00:30 of the 23-hour day 82770 s are left, so this steps 82769 s to 23:59:59. A float
  // holds whole numbers of this size exactly, so nothing is lost in the cast.
  app.Step(static_cast<float>(left - 1));
  EXPECT_EQ(Util::Today(), today);
  EXPECT_EQ(Util::GetTomorrowLeftTime(), 1);
  app.Step(1);
  // Only 82800 real seconds separate the two midnights, yet the stamps differ by 86400. The day
  // that begins here has its full length again.
  EXPECT_EQ(Util::Today(), today + 86400);
  EXPECT_EQ(Util::GetTomorrowLeftTime(), 86400);
}

TEST(UtilClock, SecondsRoundToNearestWithHalvesToEven) {
  struct Case {
    int64_t ms;
    int64_t now;
  };
  // The two exact halves go in different directions: ...0.5 s goes down to the even 0 and ...1.5 s
  // goes up to the even 2. Rounding halves up would give 1 for the first.
  const Case cases[] = {
      {1700000000499, 1700000000}, {1700000000500, 1700000000}, {1700000000501, 1700000001},
      {1700000001500, 1700000002}, {1700000001499, 1700000001}, {1700000001999, 1700000002},
  };
  LocalClock zone("UTC");
  for (const Case& c : cases) {
    engine::Clock::SetNowMs(c.ms);
    EXPECT_EQ(Util::Now(), c.now) << c.ms << " ms";
  }
  // 2023-11-14 22:13:20.500 UTC: 6399.5 s to midnight, a half rounded to even.
  engine::Clock::SetNowMs(1700000000500);
  EXPECT_EQ(Util::GetTomorrowLeftTime(), 6400);
  engine::Clock::SetNowMs(1700000001500);  // 6398.5 s
  // Rounding halves up would give 6399 here.
  EXPECT_EQ(Util::GetTomorrowLeftTime(), 6398);
}

TEST(UtilText, Sec2hhmmss) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  // The hours appear only from 3600 s on and are not folded into days: 90061 = 25 * 3600 + 61
  // gives 25:01:01. The field widens to three digits at 100 hours, and a negative time reads as
  // zero.
  const Case cases[] = {
      {0, "00:00"},        {9, "00:09"},          {75, "01:15"},      {600, "10:00"},
      {3599, "59:59"},     {3600, "01:00:00"},    {3725, "01:02:05"}, {86399, "23:59:59"},
      {90061, "25:01:01"}, {360000, "100:00:00"}, {-5, "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Util::sec2hhmmss(c.seconds), c.text) << c.seconds;
}

TEST(UtilText, MD5OfTheRfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  };
  // Digests are expected as 32 lower-case hex digits. The last text is 80 bytes long and so needs
  // more than one 64-byte block.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Util::MD5(c.text), c.digest) << '"' << c.text << '"';
}

// Every length across the padding's edges (55, 56, 63, 64, 119, 120 bytes...) and
// every byte value, against OpenSSL's digest.
TEST(UtilText, MD5MatchesOpenSslAtEveryLengthAndByte) {
  for (size_t size = 0; size <= 300; ++size) {
    std::string text(size, '\0');
    // 37 shares no factor with 256, so any 256 bytes in a row contain each byte value once, zero
    // included. Adding the size shifts the pattern from one length to the next.
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 37 + size) & 0xff);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // Fatal on failure, since the digest would otherwise be read without having been filled in.
    ASSERT_EQ(EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr), 1);
    std::string expected;
    for (unsigned int i = 0; i < len; ++i) {
      // Two hex digits and the terminator; %02x keeps the leading zero of bytes below 16.
      char two[3];
      std::snprintf(two, sizeof two, "%02x", digest[i]);
      expected += two;
    }
    EXPECT_EQ(Util::MD5(text), expected) << size << " bytes";
  }
}

TEST(UtilText, UpperFirstLetter) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"setting", "Setting"},
      {"Pause", "Pause"},
      {"x", "X"},
      {"goldShortage", "GoldShortage"},
      {"2x", "2x"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // not ASCII: left alone
  };
  for (const Case& c : cases) EXPECT_EQ(Util::UpperFirstLetter(c.in), c.out);

  // Started after the table has run, so the one error counted below belongs to the empty text,
  // which is returned unchanged.
  engine::LogCapture logs;
  EXPECT_EQ(Util::UpperFirstLetter(""), "");
  EXPECT_EQ(logs.Count(engine::LogLevel::Error, "UpperFirstLetter"), 1);
}

TEST(UtilText, IsContainsComparesBothHalvesOfAPair) {
  const std::vector<std::array<int, 2>> pairs = {{1, 2}, {3, 4}};
  EXPECT_FALSE(Util::isContains(std::vector<std::array<int, 2>>{}, {1, 2}));
  EXPECT_TRUE(Util::isContains(pairs, {3, 4}));
  EXPECT_FALSE(Util::isContains(pairs, {1, 4})) << "halves of different pairs";
  EXPECT_FALSE(Util::isContains(pairs, {2, 1}));

  const std::vector<std::vector<int>> loose = {{5}, {5, 6, 7}};
  // Only the first two elements are compared, so {5, 6} matches {5, 6, 7}.
  EXPECT_TRUE(Util::isContains(loose, std::vector<int>{5, 6}));
  // A list with fewer than two elements matches nothing, although an equal {5} is among the
  // candidates.
  EXPECT_FALSE(Util::isContains(loose, std::vector<int>{5}));
}

TEST(UtilLog, LogFormatFillsPlaceholdersWithTextForms) {
  engine::LogCapture logs;
  Util::LogFormat("{0} merged {1} at {2} ({3}) {0} {{x}} {4}",
                  {std::string("7"), 2.5f, engine::Vec3(1, -2.5f, 0), true, 40});
  // The single argument has index 0, so {1} has nothing to fill it and stays in the text.
  Util::LogFormat("missing {1} stays", {1});
  Util::Log("plain");
  // Neither this call nor the LogError after it leaves a line, which is why just three lines are
  // expected below.
  Util::Log("swallowed", 3);
  Util::LogError("使用技能出错 id:{0}", 12);
  std::vector<std::string> lines;
  for (const auto& l : logs.Lines()) {
    EXPECT_EQ(l.level, engine::LogLevel::Info);
    lines.push_back(l.text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"7 merged 2.5 at (1, -2.5, 0) (True) 7 {x} 40",
                                             "missing {1} stays", "plain"}));
}

}  // namespace

TEST(UtilDuang, SquashesThenRestoresAndCallsOnce) {
  engine::App app({.headless = true});
  engine::Node* n = app.root()->CreateChild("item_20");
  // A scale other than 1 shows that the effect works relative to the node's own scale and returns
  // to that.
  n->localScale = {2, 2, 1};
  int calls = 0;
  bm::Util::Duang(n, [&] { ++calls; });
  // At 0.06 s the squash is at 0.9 of the width (2 * 0.9 = 1.8) and 1.13 of the height (2 * 1.13 =
  // 2.26), with z at 0.
  app.Step(0.06f);
  EXPECT_NEAR(n->localScale.x, 1.8f, 1e-4);
  EXPECT_NEAR(n->localScale.y, 2.26f, 1e-4);
  EXPECT_FLOAT_EQ(n->localScale.z, 0);
  // Small steps until the callback comes, at most 40, so that its time is known to within one 0.01
  // s step of the expected 0.39 s.
  for (int i = 0; i < 40 && calls == 0; ++i) app.Step(0.01f);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(app.time(), 0.39, 0.011);
  EXPECT_FLOAT_EQ(n->localScale.x, 2);
  EXPECT_FLOAT_EQ(n->localScale.y, 2);
  app.Step(0.5f);
  EXPECT_EQ(calls, 1);
  // A null node is accepted, and its callback does not run, even after time has passed.
  bm::Util::Duang(nullptr, [&] { ++calls; });
  app.Step(0.5f);
  EXPECT_EQ(calls, 1);
}
