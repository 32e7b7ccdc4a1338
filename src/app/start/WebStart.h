#pragma once
#include "engine/core/App.h"

namespace bm {

// The game in a browser page: saves go to the browser's storage, a hidden
// page pauses the round, and the page reads Module.menuShown once the menu's
// first frame is drawn (for tests and the page's own splash). Called once the window is open, before the
// start-up.
void StartInPage(engine::App& app);

}  // namespace bm
