#pragma once
#include <ostream>

namespace bm {

// The start of every headless tool: the configuration, then the built-in views
// and pictures checked and the saved data loaded inside its completion, as the
// game's own start-up does. False (with a line on `err`) when one of them did
// not load.
bool LoadConfigAndSaves(std::ostream& err);

}  // namespace bm
