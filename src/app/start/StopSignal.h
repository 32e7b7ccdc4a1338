#pragma once

namespace bm {

// SIGINT and SIGTERM ask the program to stop: every run notices it within a
// frame or a move and leaves the way a closed window does (its loop ends,
// destructors run, the store closes), with the exit status that way gives. A
// second signal ends the program at once, for the case where something does
// not come back to poll.
class StopSignal {
 public:
  // Catches SIGINT and SIGTERM, then lets through those the launcher (see
  // Launcher.cpp) held back while the game loaded. A signal that was ignored
  // when the program started (a background job of a script) stays ignored.
  // Installed before SDL starts, so SDL leaves both signals to us, with or
  // without video; and before any thread, which would inherit the held mask.
  static void Install();
  // True once one of the signals arrived.
  static bool Requested();
  // "SIGINT" or "SIGTERM" once one arrived, for the log; "" before.
  static const char* Name();
};

}  // namespace bm
