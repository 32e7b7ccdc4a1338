#pragma once
#include "frame/window/WindowType.h"

namespace engine {
class Node;
}

namespace bm {

// What the bot sees of the screen: shown windows, their nodes, the numbers on them.
bool Shown(WindowType t);
// The node at `path` under the view of window `t`, when it shows; else null.
engine::Node* ShownNode(WindowType t, const char* path);
// The whole number a text node shows; `otherwise` when it shows none (or is not there).
int ShownNumber(WindowType t, const char* path, int otherwise);

}  // namespace bm
