#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Texts.h"

namespace bm {

// Everything the command line can ask for.
struct CommandLine {
  bool help = false;
  bool headless = false;
  bool offscreen = false;
  bool softwareRenderer = false;
  std::string screenshot;  // save a PNG after `frames` frames, then quit
  int frames = 0;          // with --screenshot, or to stop after N frames
  std::string dataDir;
  std::optional<uint64_t> seed;
  // --clock: the game's "now" at the start, in ms since 1970 (UTC); it then
  // moves only with the frames. Unset: the wall clock.
  std::optional<int64_t> clockMs;
  std::string printBoard;                    // a GameModel name
  int lines = 0;                             // with --print-board: timed lines raised after the first fill
  int simulate = 0;                          // with --headless: random moves to play
  std::string play;                          // open the game screen on a round of this mode
  std::string demo;                          // a demo screen by name
  std::string floatMsg;                      // a floating message to show after start-up
  std::optional<engine::TextLanguage> lang;  // --lang; unset follows the system
  bool autoplay = false;                     // a bot plays whole rounds through the input
  int rounds = 3;                            // with --autoplay
  double speed = 1;                          // with --autoplay in a window: times real speed
  std::string record;                        // write the run's input to this file
  std::string replay;                        // play a recorded run back and check its end
  int width = 450;
  int height = 1000;

  // The largest window side --width and --height take.
  static constexpr int kMaxWindowSide = 16384;
  // The latest --clock: the end of the year 9999.
  static constexpr int64_t kMaxClockMs = 253402300799999;

  // Parses argv. Fills `error` (arguments in it quoted and escaped) on an
  // unknown flag, a missing, empty or out-of-range value, or a headless run
  // with nothing to do.
  // The language texts are shown in: --lang when given, else the one the
  // system language (as engine::SystemLanguage gives it) asks for.
  engine::TextLanguage TextLanguageFor(const std::string& systemLanguage) const {
    return lang ? *lang : engine::Texts::ForSystem(systemLanguage);
  }

  // A --clock value: ms since 1970 (UTC), or a local time
  // YYYY-MM-DDTHH:MM[:SS] read in the time zone TZ names now. False (with
  // the reason in `why`) for anything else, or a local time the zone skips.
  static bool ParseClock(const std::string& text, int64_t& ms, std::string& why);

  static CommandLine Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
};

}  // namespace bm
