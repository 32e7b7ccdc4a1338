/*
 * Turns the argument strings into a CommandLine. Parse looks each argument up in two tables, one
 * of switches and one of setters that take the next argument, and both write straight into the
 * fields of the result. It stops at the first argument it cannot take, and checks which flags go
 * together only after the loop. A non-empty `error` is the sole sign of failure, as the result
 * comes back partly filled. ParseClock reads the --clock value and may also be called by itself.
 */
#include "app/cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>

#include "app/cli/EchoArgument.h"

namespace bm {
namespace {
// Takes the whole string or fails: an empty text, " 12", "+12" and a number beyond long long are
// all refused. `out` may be written even on failure, as "12x" stores 12 before the end check
// fails, so use it only after true.
bool ParseInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Digits at `at`..`at + n` of `s` as a number, or -1 when any is not a digit.
int DigitsAt(const std::string& s, size_t at, size_t n) {
  // There is no length check here; ParseClock calls this only after it has checked the size of the
  // text.
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// The largest number a count flag takes; far beyond any sensible run, and
// small enough that no sum of them overflows.
constexpr long long kMaxCount = 100000000;
}  // namespace

// Tries the two forms in turn: digits alone are a count of ms, anything else must have the shape
// of a local time. `ms` is written only on success, `why` only on failure.
bool CommandLine::ParseClock(const std::string& text, int64_t& ms, std::string& why) {
  // Digits alone are never read as a date: "2024" means 2024 ms after the start of 1970. A minus
  // sign fails this test, so "-5" is refused below as not a time.
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    long long n;
    if (!ParseInt(text, n) || n > kMaxClockMs) {
      why = EchoArgument(text) + " is past the latest clock, " + std::to_string(kMaxClockMs) +
            " (the end of 9999)";
      return false;
    }
    ms = n;
    return true;
  }
  const std::string kShape = "give ms since 1970 (UTC) or a local time YYYY-MM-DDTHH:MM[:SS]";
  // The size is compared first, which keeps the fixed indexes up to 16 inside the text.
  const bool shaped = (text.size() == 16 || text.size() == 19) && text[4] == '-' && text[7] == '-' &&
                      text[10] == 'T' && text[13] == ':' && (text.size() == 16 || text[16] == ':');
  // Year, month, day, hour, minute, second; -1 where a digit is missing.
  int f[6] = {-1, -1, -1, -1, -1, 0};
  if (shaped) {
    const size_t at[6] = {0, 5, 8, 11, 14, 17};
    // The short form has no seconds, so f[5] keeps its 0. In the long form a bad digit puts -1
    // there, and the minimum below catches it like one in the other fields.
    for (int i = 0; i < (text.size() == 19 ? 6 : 5); ++i) f[i] = DigitsAt(text, at[i], i == 0 ? 4 : 2);
  }
  if (!shaped || *std::min_element(f, f + 6) < 0) {
    why = EchoArgument(text) + " is not a time; " + kShape;
    return false;
  }
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
  tm.tm_year = f[0] - 1900;
  tm.tm_mon = f[1] - 1;
  tm.tm_mday = f[2];
  tm.tm_hour = f[3];
  tm.tm_min = f[4];
  tm.tm_sec = f[5];
  // mktime rewrites its argument into a normal date, so the time as typed is kept for the
  // comparison below.
  const std::tm asked = tm;
  tzset();
  // -1 lets mktime work out whether daylight saving holds. With the 0 from tm{}, a summer time in
  // a zone that has it would read back an hour off and be refused.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime rolls a day 31 of June or 25:00 over; a time that does not read back was never on the clock.
  std::tm back{};
  if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &back) || back.tm_year != asked.tm_year ||
      back.tm_mon != asked.tm_mon || back.tm_mday != asked.tm_mday || back.tm_hour != asked.tm_hour ||
      back.tm_min != asked.tm_min || back.tm_sec != asked.tm_sec) {
    const char* zone = std::getenv("TZ");
    why = EchoArgument(text) + " is no time on the local clock" +
          (zone ? " (TZ " + EchoArgument(zone) + ")" : "") + "; " + kShape;
    return false;
  }
  // mktime also takes dates before 1970, which come out negative. The last second of 9999 gives
  // 253402300799000 ms, just within the limit.
  if (t < 0 || static_cast<int64_t>(t) * 1000 > kMaxClockMs) {
    why = EchoArgument(text) + " is not a time from 1970 to the end of 9999";
    return false;
  }
  ms = static_cast<int64_t>(t) * 1000;
  return true;
}

// Expects `error` to come in empty: nothing here clears it, and the last two checks run only while
// it is empty. The setters and switches point into `cl`, so the tables must not outlive this call.
CommandLine CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  // A setter fills its field, or returns why the value does not fit.
  using Setter = std::function<std::string(const std::string&)>;
  // Both bounds must fit an int, since the value is cast after the range check; kMaxCount and
  // kMaxWindowSide do.
  auto intFlag = [](int& target, long long least, long long most) {
    return Setter([&target, least, most](const std::string& v) -> std::string {
      long long n;
      if (!ParseInt(v, n) || n < least || n > most)
        return EchoArgument(v) + " is not a whole number from " + std::to_string(least) + " to " +
               std::to_string(most);
      target = static_cast<int>(n);
      return "";
    });
  };
  // An empty value is never meant: left unchecked it would quietly mean "not given".
  auto textFlag = [](std::string& target, const char* what) {
    return Setter([&target, what](const std::string& v) -> std::string {
      if (v.empty()) return std::string("the value is empty; give ") + what;
      target = v;
      return "";
    });
  };
  // A flag given twice keeps its last value. --frames and --simulate start at 1 because 0 stands
  // for "not given" in the headless check below; 0 is also the default of --lines, where it
  // changes nothing.
  std::map<std::string, Setter> withValue = {
      {"--screenshot", textFlag(cl.screenshot, "a FILE")},
      {"--frames", intFlag(cl.frames, 1, kMaxCount)},
      {"--data-dir", textFlag(cl.dataDir, "a DIR")},
      {"--print-board", textFlag(cl.printBoard, "a MODE")},
      {"--lines", intFlag(cl.lines, 0, kMaxCount)},
      {"--simulate", intFlag(cl.simulate, 1, kMaxCount)},
      {"--play", textFlag(cl.play, "a MODE")},
      {"--demo", textFlag(cl.demo, "a NAME")},
      {"--float-msg", textFlag(cl.floatMsg, "a TEXT")},
      {"--lang", Setter([&cl](const std::string& v) -> std::string {
         engine::TextLanguage language;
         if (!engine::Texts::Parse(v, language)) return EchoArgument(v) + " is not a language; give zh or en";
         cl.lang = language;
         return "";
       })},
      {"--width", intFlag(cl.width, 1, kMaxWindowSide)},
      {"--height", intFlag(cl.height, 1, kMaxWindowSide)},
      {"--rounds", intFlag(cl.rounds, 1, kMaxCount)},
      {"--record", textFlag(cl.record, "a FILE")},
      {"--replay", textFlag(cl.replay, "a FILE")},
      {"--speed",
       [&cl](const std::string& v) -> std::string {
         char* end = nullptr;
         const double x = std::strtod(v.c_str(), &end);
         // strtod leaves `end` at the terminator for an empty string too, hence the separate test.
         // The range is written as a negation so that "nan", which fails both comparisons, is
         // refused.
         if (v.empty() || *end != '\0' || !(x >= 0.1 && x <= 100))
           return EchoArgument(v) + " is not a number from 0.1 to 100";
         cl.speed = x;
         return "";
       }},
      {"--clock",
       [&cl](const std::string& v) -> std::string {
         int64_t ms = 0;
         std::string why;
         if (!ParseClock(v, ms, why)) return why;
         cl.clockMs = ms;
         return "";
       }},
      {"--seed",
       [&cl](const std::string& v) -> std::string {
         long long n;
         // The seed is read as a long long, so the largest one taken is 9223372036854775807, half
         // the range of the field.
         if (!ParseInt(v, n) || n < 0) return EchoArgument(v) + " is not a whole number from 0 up";
         cl.seed = static_cast<uint64_t>(n);
         return "";
       }},
  };
  std::map<std::string, bool*> switches = {
      {"--help", &cl.help},
      {"-h", &cl.help},
      {"--headless", &cl.headless},
      {"--offscreen", &cl.offscreen},
      {"--software-renderer", &cl.softwareRenderer},
      {"--autoplay", &cl.autoplay},
  };
  // Switches are looked up first, then flags with a value; a name in neither table ends the parse.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (auto s = switches.find(a); s != switches.end()) {
      *s->second = true;
    } else if (auto w = withValue.find(a); w != withValue.end()) {
      // Must come before the ++i below, which would otherwise step past the last argument.
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return cl;
      }
      // The next argument is taken as the value whatever it looks like: in "--play --help" the
      // mode becomes "--help" and no help is asked for.
      if (std::string why = w->second(args[++i]); !why.empty()) {
        error = a + ": " + why;
        return cl;
      }
    } else {
      error = "unknown flag " + EchoArgument(a);
      return cl;
    }
  }
  // Without a window only a signal could end the frame loop: such a run is a slip.
  if (!cl.help && cl.headless && cl.printBoard.empty() && cl.simulate == 0 && cl.frames == 0 &&
      !cl.autoplay && cl.replay.empty())
    error =
        "--headless has nothing to do: add --print-board MODE, --simulate MOVES, --autoplay, --replay FILE "
        "or --frames N";
  // Testing `error` first keeps the earlier message when several rules are broken.
  if (error.empty() && !cl.record.empty() && !cl.replay.empty())
    error = "--record and --replay go apart: a replay is checked against its file, not written again";
  // clockMs is tested for being set, not for its value, so "--clock 0" counts as given.
  if (error.empty() && cl.clockMs && !cl.replay.empty())
    error = "--clock and --replay go apart: a replay starts on the clock its record names";
  return cl;
}

// The limits and defaults in this text are typed by hand: 16384, 450 x 1000, 3 rounds and 0.1 to
// 100 must follow the fields, the constants and the setters when those change.
std::string CommandLine::Usage() {
  return "Usage: blockmerge [flags]\n"
         "  --help                 this list\n"
         "  --headless             no window, no drawing; needs --print-board, --simulate, --autoplay,\n"
         "                         --replay or --frames\n"
         "  --offscreen            render into an invisible window (SDL offscreen driver)\n"
         "  --software-renderer    use SDL's software renderer\n"
         "  --screenshot FILE      save a PNG after --frames N frames, then quit\n"
         "  --frames N             number of frames to run before stopping (1 or more)\n"
         "  --width W --height H   window size in pixels, 1 to 16384 (default 450 x 1000)\n"
         "  --data-dir DIR         where saves and config.txt go; a file there is refused (exit 1)\n"
         "                         (default $XDG_DATA_HOME/blockmerge or ~/.local/share/blockmerge)\n"
         "  --seed N               seed the random generator\n"
         "  --clock T              start the game's clock at T (ms since 1970 UTC, or a local\n"
         "                         time YYYY-MM-DDTHH:MM[:SS]); it then moves only with the frames\n"
         "  --print-board MODE     set up a round of MODE (Guide, Challenge, Normal_5, Normal_10,\n"
         "                         Normal_15) and print the board; saved rounds and records\n"
         "                         stay as they are\n"
         "  --lines K              with --print-board: raise K timed lines first\n"
         "  --simulate MOVES       play MOVES random moves headless (a Normal_5 round, or --play\n"
         "                         MODE), print the result and check the saved round reloads\n"
         "                         equal; saves go to a scratch folder unless --data-dir is given.\n"
         "                         A saved unfinished round there is resumed; with --play a new\n"
         "                         round of MODE replaces it. Either is said on the first line\n"
         "  --play MODE            open the game screen on a new round of MODE (Guide: the\n"
         "                         tutorial, then a Normal_5 round on its board)\n"
         "  --demo NAME            show a demo screen (tweens, effects, art, art-overlays,\n"
         "                         art-popup, art-menu, art-sheet)\n"
         "  --float-msg TEXT       show a floating message after start-up\n"
         "  --lang zh|en           the language of the texts (default: Chinese on a Chinese\n"
         "                         system or one that names no language, English otherwise)\n"
         "  --autoplay             a bot plays whole rounds from the menu through the input\n"
         "                         (a scratch folder unless --data-dir); prints its counts\n"
         "  --rounds N             with --autoplay: rounds to play (default 3)\n"
         "  --speed X              with --autoplay in a window: X times real speed (0.1 to 100)\n"
         "  --record FILE          write the seed, the clock and every input event with its frame\n"
         "                         to FILE; a FILE that cannot be written is refused (exit 2)\n"
         "  --replay FILE          play FILE back and check it ends on the same board, score and\n"
         "                         gold (exit 1 if not); a damaged file is refused with exit 2\n"
         "No flag takes an empty value.\n"
         "Exit status: 0 done, 1 failed, 2 bad command line or mode. SIGINT and SIGTERM end\n"
         "any run within a frame or a move, as closing the window does.\n";
}

}  // namespace bm
