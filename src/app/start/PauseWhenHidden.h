#pragma once

namespace bm {

// The game went out of sight (a browser tab hidden, a page closing): a round
// in play pauses under the pause window, as its pause button pauses it. A
// round already paused, waiting to start or over is left as it is.
void PauseWhenHidden();

}  // namespace bm
