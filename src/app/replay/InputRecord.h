#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bm {

// A played run as a text file: what it started from, every input event with
// the frame it was handed over in, and how the run ended. Played back on the
// same start, the frames step the same game time and end the same way.
struct InputRecord {
  static constexpr int kVersion = 1;
  // The most frames a record may run without input (an hour of play): a
  // frame past that is damage, and would have the replay run on for ever.
  static constexpr long kMostQuietFrames = 120L * 60 * 60;

  struct Event {
    long frame = 0;
    SDL_Event event{};
  };
  struct End {
    long frames = 0;
    int score = 0;
    int gold = 0;
    std::string board;  // the board picture, rows joined by '/'
  };

  uint64_t seed = 0;
  int64_t clockMs = 0;  // the game's "now" at the first frame
  int viewWidth = 720, viewHeight = 1600;
  bool fresh = true;  // started in an empty data folder
  // The reward video's length in seconds; 0 in a record made before it was noted.
  float videoSeconds = 0;
  std::vector<Event> events;
  End end;

  std::string Write() const;
  // Parses a whole file (CRLF line ends read as LF); on a wrong version,
  // garbage, a cut-off file or frames past kMostQuietFrames from the one
  // before fills `why` and returns false.
  static bool Read(const std::string& text, InputRecord& out, std::string& why);
  // The end of the run now: the live round's board and score, the player's gold.
  static End Now(long frames);
};

}  // namespace bm
