#pragma once
#include <string>

namespace bm {

// BM_REPORT_SAVES=1 with --autoplay: the bot's run prints on stdout, one
// flushed line each, what of the player's record the store could hold, so a
// test that kills the game at any moment knows what a restart must find:
//   "saves: may hold gold G props T C B best S"  before a commit that may carry it
//   "saves: holds gold ..."   read back from the file at the end of a frame that committed
//   "saves: loaded gold ..."  the record as the started game read it
//   "saves: round score S board ROWS" the first round this start showed (rows top first, '/'-joined),
//                            or "saves: round tutorial"
// After a kill the file holds the last "holds" or a "may hold" printed after it.
class SaveReport {
 public:
  // Before any store opens: true when the environment asks for the report.
  static bool InstallIfAsked();
  // Once a frame, outside any store call.
  static void AfterFrame();
  // "gold G props T C B best S" for a saved player record; "" when it does not read.
  static std::string Describe(const std::string& playerText);
};

}  // namespace bm
