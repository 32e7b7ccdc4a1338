#pragma once
#include "frame/Param.h"

namespace engine {
class Node;
}

namespace bm {

// Leaves the game screen for the main menu, shown with `menuParam`; the caller
// has discarded the round already.
void LeaveRoundToMenu(const EventParam& menuParam = {});

// Opens the rating window once, when the round that ended was at least the
// kVoteAfterRounds-th; true when it opened.
constexpr int kVoteAfterRounds = 5;
bool OfferVote(int roundsPlayed);

// Scales a popup's panel in from 0.8, the way every popup of the game opens.
void PopIn(engine::Node* panel);

}  // namespace bm
