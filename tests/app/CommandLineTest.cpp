/*
 * Feeds argument lists straight to CommandLine::Parse and checks what comes back: the error text,
 * the parsed fields, or the language chosen from them. Most tests walk a table of cases, and each
 * Parse gets its own error string, so no message carries over from one case to the next. An empty
 * error means the arguments were accepted. The clock test also changes the TZ variable, which
 * belongs to the whole process, because a local time can only be turned into an instant through a
 * zone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "support/CleanWorld.h"
#include "support/KeptEnvironment.h"

namespace bm {
namespace {

struct RefusedCase {
  std::vector<std::string> args;
  // Matched with find, so a case may stop before the tail of the message, such as an upper limit
  // it does not want to repeat. It must not be empty, since an empty text is found in every
  // message.
  std::string error;  // a part of the message
};

TEST(CommandLine, RefusesEmptyZeroAndOutOfRangeValues) {
  // Built from the constant, so the expected messages follow the limit when it changes. The next
  // value is one past it, the smallest width that must be refused.
  const std::string kMaxSide = std::to_string(CommandLine::kMaxWindowSide);
  const std::string kBeyondSide = std::to_string(CommandLine::kMaxWindowSide + 1);
  const RefusedCase cases[] = {
      {{"--data-dir", ""}, "--data-dir: the value is empty; give a DIR"},
      {{"--play", ""}, "--play: the value is empty; give a MODE"},
      {{"--screenshot", ""}, "--screenshot: the value is empty; give a FILE"},
      {{"--demo", ""}, "--demo: the value is empty; give a NAME"},
      {{"--headless", "--print-board", ""}, "--print-board: the value is empty; give a MODE"},
      {{"--float-msg", ""}, "--float-msg: the value is empty; give a TEXT"},
      {{"--width", "0"}, "--width: \"0\" is not a whole number from 1 to " + kMaxSide},
      {{"--height", "0"}, "--height: \"0\" is not a whole number from 1 to " + kMaxSide},
      {{"--width", kBeyondSide}, "--width: \"" + kBeyondSide + "\" is not"},
      {{"--height", "-3"}, "--height: \"-3\" is not"},
      {{"--headless", "--simulate", "0"}, "--simulate: \"0\" is not a whole number from 1 to"},
      {{"--frames", "0"}, "--frames: \"0\" is not a whole number from 1 to"},
      {{"--lines", "many"}, "--lines: \"many\" is not a whole number from 0 to"},
      {{"--seed", "-1"}, "--seed: \"-1\" is not a whole number from 0 up"},
      {{"--width"}, "--width needs a value"},
      {{"--wide"}, "unknown flag \"--wide\""},
      {{"--lang", "fr"}, "--lang: \"fr\" is not a language; give zh or en"},
      {{"--lang", "EN"}, "--lang: \"EN\" is not a language"},
      {{"--lang", ""}, "--lang: \"\" is not a language"},
      // Nothing would ever end such a run.
      {{"--headless"}, "--headless has nothing to do"},
      {{"--headless", "--lines", "3", "--play", "Normal_5"}, "--headless has nothing to do"},
      {{"--speed", "0"}, "--speed: \"0\" is not a number from 0.1 to 100"},
      {{"--speed", "fast"}, "--speed: \"fast\" is not a number"},
      {{"--rounds", "0"}, "--rounds: \"0\" is not a whole number from 1 to"},
      {{"--replay", ""}, "--replay: the value is empty; give a FILE"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay go apart"},
      {{"--clock", "5", "--replay", "b"}, "--clock and --replay go apart"},
      {{"--clock", ""}, "--clock: \"\" is not a time"},
      {{"--clock", "noon"}, "--clock: \"noon\" is not a time"},
      {{"--clock", "-5"}, "--clock: \"-5\" is not a time"},
      {{"--clock", "253402300800000"}, "--clock: \"253402300800000\" is past the latest clock"},
      {{"--clock", "99999999999999999999"}, "is past the latest clock"},
      {{"--clock", "2024-06-12 12:00"}, "is not a time"},
      {{"--clock", "2024-06-12T12"}, "is not a time"},
      {{"--clock", "2024-06-12T12:00+08"}, "is not a time"},
      {{"--clock", "2024-6-12T12:00:00"}, "is not a time"},
      {{"--clock", "2024-06-31T12:00"}, "is no time on the local clock"},
      {{"--clock", "2024-13-01T00:00"}, "is no time on the local clock"},
      {{"--clock", "2024-06-12T24:00"}, "is no time on the local clock"},
      {{"--clock", "1969-12-31T23:00"}, "is not a time from 1970"},
  };
  for (const RefusedCase& c : cases) {
    std::string error;
    // The returned CommandLine is dropped: for a refused list only the message counts.
    CommandLine::Parse(c.args, error);
    // EXPECT rather than ASSERT, so one wrong message does not hide the cases after it.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.error << "\ngot: " << error;
  }
}

// The counterpart of the refusals above: 0 is taken for --lines and --seed, while 1 is the lowest
// for --simulate, --frames, --rounds and the window sides. A blank text of one space also passes,
// since only an empty one is refused.
TEST(CommandLine, TakesTheEdgesOfEachRange) {
  const std::vector<std::string> cases[] = {
      {"--headless", "--print-board", "Normal_5", "--lines", "0"},
      {"--headless", "--simulate", "1", "--seed", "0"},
      {"--headless", "--frames", "1"},
      {"--headless", "--autoplay", "--rounds", "1", "--speed", "100"},
      {"--headless", "--replay", "f", "--speed", "0.1"},
      {"--width", "1", "--height", std::to_string(CommandLine::kMaxWindowSide)},
      {"--help", "--headless"},
      {"--play", "Normal_15", "--float-msg", " "},
  };
  for (const auto& args : cases) {
    std::string error;
    CommandLine::Parse(args, error);
    // The failure text reads args[0] and args[1], so each case needs at least two arguments.
    EXPECT_EQ(error, "") << args[0] << " " << args[1];
  }
  std::string error;
  // An empty error alone does not show that a value was stored, so both ends of the window range
  // are read back here.
  CommandLine cl = CommandLine::Parse(
      {"--width", "1", "--height", std::to_string(CommandLine::kMaxWindowSide), "--lines", "0"}, error);
  EXPECT_EQ(cl.width, 1);
  EXPECT_EQ(cl.height, CommandLine::kMaxWindowSide);
}

// A local time reads in the zone TZ names: the same wall time is another instant in another zone.
TEST(CommandLine, TheClockIsMsSince1970OrALocalTime) {
  // 3,600,000 ms.
  constexpr int64_t kHour = 3600 * 1000;
  // The first two rows give plain milliseconds, the others a wall time. Noon in the test zone is
  // kTestClockMs, and noon in UTC comes 8 hours later, so that zone is 8 hours ahead of UTC. New
  // York in June is 4 hours behind UTC, which makes 8 + 4 = 12 hours.
  const struct {
    const char* zone;
    std::string clock;
    int64_t ms;
  } cases[] = {
      {test::kTestTimeZone, "0", 0},
      {test::kTestTimeZone, std::to_string(CommandLine::kMaxClockMs), CommandLine::kMaxClockMs},
      {test::kTestTimeZone, "2024-06-12T12:00", test::kTestClockMs},
      {test::kTestTimeZone, "2024-06-12T12:00:59", test::kTestClockMs + 59000},
      {"UTC0", "2024-06-12T12:00", test::kTestClockMs + 8 * kHour},
      {"UTC0", "1970-01-01T00:00", 0},
      // Summer time: New York is four hours behind UTC in June.
      {"EST5EDT,M3.2.0,M11.1.0", "2024-06-12T12:00", test::kTestClockMs + 12 * kHour},
  };
  // Made before the first setenv and alive until the test ends, so it spans every change to TZ
  // below.
  test::KeptEnvironment kept({"TZ"});
  for (const auto& c : cases) {
    // Must come before Parse, which reads the local time in the zone set at that moment.
    setenv("TZ", c.zone, 1);
    std::string error;
    const CommandLine cl = CommandLine::Parse({"--headless", "--autoplay", "--clock", c.clock}, error);
    ASSERT_EQ(error, "") << c.clock << " in " << c.zone;
    // Has to stop the test on failure: the next line dereferences the optional, which is undefined
    // when it is empty.
    ASSERT_TRUE(cl.clockMs.has_value());
    EXPECT_EQ(*cl.clockMs, c.ms) << c.clock << " in " << c.zone;
  }
  // The hour the clocks skip in spring is no time there.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  std::string error;
  // M3.2.0 is the second Sunday of March, the 10th in 2024. The clocks go from 02:00 straight to
  // 03:00, so 02:30 does not exist that day. The message must also name the zone, as the same text
  // is a good time elsewhere.
  CommandLine::Parse({"--clock", "2024-03-10T02:30"}, error);
  EXPECT_NE(error.find("is no time on the local clock (TZ \"EST5EDT,M3.2.0,M11.1.0\")"), std::string::npos)
      << error;
}

TEST(CommandLine, AnEchoedArgumentCannotStartALineOfItsOwn) {
  const std::string forged = "x\n[error] forged line" + std::string(200, 'y');
  // The same text comes in by three routes: as an unknown argument, as the value of a window side
  // and as the value of --seed.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{forged}, std::vector<std::string>{"--width", forged},
        std::vector<std::string>{"--seed", forged}}) {
    std::string error;
    CommandLine::Parse(args, error);
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The line break must survive as a visible backslash and n, so the reader still sees what was
    // typed.
    EXPECT_NE(error.find("x\\n[error] forged line"), std::string::npos) << error;
    // The argument holds 200 of these letters, so finding 100 in a row would mean that far too
    // much of it was echoed.
    EXPECT_EQ(error.find(std::string(100, 'y')), std::string::npos) << "cut to a sane length: " << error;
  }
}

TEST(CommandLine, LangOverridesTheSystemLanguage) {
  struct Case {
    std::vector<std::string> args;
    std::string system;
    engine::TextLanguage shown;
  };
  // With the flag the system language does not matter. Without it, an unsupported language such as
  // "de" falls back to English, but an empty one to Chinese, so the two fallbacks must stay apart.
  const std::vector<Case> cases = {
      {{"--lang", "en"}, "zh", engine::TextLanguage::English},
      {{"--lang", "zh"}, "en", engine::TextLanguage::Chinese},
      {{}, "zh", engine::TextLanguage::Chinese},
      {{}, "en", engine::TextLanguage::English},
      {{}, "de", engine::TextLanguage::English},
      {{}, "", engine::TextLanguage::Chinese},
  };
  for (const Case& c : cases) {
    std::string error;
    CommandLine cl = CommandLine::Parse(c.args, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(cl.TextLanguageFor(c.system), c.shown) << "system \"" << c.system << "\"";
  }
}

}  // namespace
}  // namespace bm
