#pragma once
#include "frame/Param.h"

namespace engine {
class Node;
}

namespace bm {

// Leaves the game screen for the main menu, shown with `menuParam`; the caller
// has discarded the round already.
void LeaveRoundToMenu(const EventParam& menuParam = {});

// Scales a popup's panel in from 0.8, the way every popup of the game opens.
void PopIn(engine::Node* panel);

}  // namespace bm
