/*
 * Fills a CommandLine from the argument list by looking each flag up in one of two tables:
 * switches, which set a bool, and flags whose next argument goes through a setter. The setters
 * write straight into the result's fields and answer false for a value they refuse. Parsing stops
 * at the first problem, which is described in the caller's error string, while the fields set so
 * far are still returned.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

namespace bm {
namespace {
// The whole string has to be a decimal number: "12x" stops early at the x, an empty string gives
// an error, and so does a value too big for long long. A leading minus parses, so callers refuse
// negatives themselves.
bool ParseInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  using Setter = std::function<bool(const std::string&)>;
  // The returned setter keeps a reference to a field of cl, so it must not outlive this call.
  auto intFlag = [&](int& target) {
    return Setter([&target](const std::string& v) {
      long long n;
      // The range is checked before the narrowing cast to int.
      if (!ParseInt(v, n) || n < 0 || n > 100000000) return false;
      target = static_cast<int>(n);
      return true;
    });
  };
  auto textFlag = [](std::string& target) {
    return Setter([&target](const std::string& v) {
      target = v;
      return true;
    });
  };
  std::map<std::string, Setter> withValue = {
      {"--screenshot", textFlag(cl.screenshot)},
      {"--frames", intFlag(cl.frames)},
      {"--data-dir", textFlag(cl.dataDir)},
      {"--print-board", textFlag(cl.printBoard)},
      {"--lines", intFlag(cl.lines)},
      {"--simulate", intFlag(cl.simulate)},
      {"--play", textFlag(cl.play)},
      {"--demo", textFlag(cl.demo)},
      {"--float-msg", textFlag(cl.floatMsg)},
      {"--width", intFlag(cl.width)},
      {"--height", intFlag(cl.height)},
      {"--seed",
       [&cl](const std::string& v) {
         long long n;
         // Zero is a seed like any other: Program seeds the generator whenever this field holds a
         // value.
         if (!ParseInt(v, n) || n < 0) return false;
         cl.seed = static_cast<uint64_t>(n);
         return true;
       }},
  };
  std::map<std::string, bool*> switches = {
      {"--help", &cl.help},
      {"-h", &cl.help},
      {"--headless", &cl.headless},
      {"--offscreen", &cl.offscreen},
      {"--software-renderer", &cl.softwareRenderer},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (auto s = switches.find(a); s != switches.end()) {
      *s->second = true;
    } else if (auto w = withValue.find(a); w != withValue.end()) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return cl;
      }
      // Whatever follows is taken as the value, even if it looks like a flag: --play --help sets
      // play to "--help". The ++i also makes the loop skip it and leaves args[i] naming it in the
      // message below.
      if (!w->second(args[++i])) {
        error = "bad value for " + a + ": " + args[i];
        return cl;
      }
    } else {
      error = "unknown flag: " + a;
      return cl;
    }
  }
  // error is untouched on success, so a caller that tests it must pass it in empty.
  return cl;
}

std::string CommandLine::Usage() {
  return "Usage: blockmerge [flags]\n"
         "  --help                 this list\n"
         "  --headless             no window, no drawing (with --print-board or --simulate)\n"
         "  --offscreen            render into an invisible window (SDL offscreen driver)\n"
         "  --software-renderer    use SDL's software renderer\n"
         "  --screenshot FILE      save a PNG after --frames N frames, then quit\n"
         "  --frames N             number of frames to run before stopping\n"
         "  --width W --height H   window size in pixels (default 450 x 1000)\n"
         "  --data-dir DIR         where saves and config.txt go\n"
         "                         (default $XDG_DATA_HOME/blockmerge or ~/.local/share/blockmerge)\n"
         "  --seed N               seed the random generator\n"
         "  --print-board MODE     set up a round of MODE (Guide, Challenge, Normal_5, Normal_10,\n"
         "                         Normal_15) and print the board\n"
         "  --lines K              with --print-board: raise K timed lines first\n"
         "  --simulate MOVES       play MOVES random moves headless (a Normal_5 round, or --play\n"
         "                         MODE), print the result and check the saved round reloads\n"
         "                         equal; saves go to a scratch folder unless --data-dir is given\n"
         "  --play MODE            open the game screen on a round of MODE\n"
         "  --demo NAME            show a demo screen (tweens, effects)\n"
         "  --float-msg TEXT       show a floating message after start-up\n";
}

}  // namespace bm
