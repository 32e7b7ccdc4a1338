#pragma once
#include "frame/Param.h"

namespace engine {
class Node;
}

namespace bm {

// Leaves the game screen for the main menu, shown with `menuParam`; the caller
// has discarded the round already.
void LeaveRoundToMenu(const EventParam& menuParam = {});

// Offers the rating window once, when the round that ended was at least the
// kVoteAfterRounds-th: at once on a menu alone, else when the menu's own
// pop-ups have gone (asked every kVoteRetry seconds); true when it is offered.
constexpr int kVoteAfterRounds = 5;
constexpr float kVoteRetry = 0.5f;
constexpr int kVoteRetries = 1 << 20;
bool OfferVote(int roundsPlayed);

// Scales a popup's panel in from 0.8, the way every popup of the game opens.
void PopIn(engine::Node* panel);

}  // namespace bm
