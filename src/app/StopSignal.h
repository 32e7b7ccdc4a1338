#pragma once

namespace bm {

// SIGINT and SIGTERM ask the program to stop: every run notices it within a
// frame or a move, ends cleanly (destructors run, the store closes) and exits
// with 128 + the signal's number (130 for SIGINT, 143 for SIGTERM), as a shell
// reports a process the signal ended. A second signal ends the program at once,
// for the case where something does not come back to poll.
class StopSignal {
 public:
  // Catches SIGINT and SIGTERM. A signal that was ignored when the program
  // started (a background job of a script) stays ignored. Installed before
  // SDL starts, so SDL leaves both signals to us, with or without video.
  static void Install();
  // True once one of the signals arrived.
  static bool Requested();
  // 128 + the signal that arrived; 0 when none did.
  static int ExitStatus();
};

}  // namespace bm
