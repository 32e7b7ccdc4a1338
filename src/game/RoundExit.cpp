/*
 * Holds the steps shared around the end of a round: swapping the game screen for the menu,
 * deciding on the rating window, and popping a panel in.
 */
#include "game/RoundExit.h"

#include "data/Storage.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
constexpr float kPopFrom = 0.8f;
constexpr float kPopTime = 0.25f;
}  // namespace

void LeaveRoundToMenu(const EventParam& menuParam) {
  WindowManager::instance().CloseWindow(WindowType::GameWindow);
  WindowManager::instance().ShowWindow(WindowType::MenuWindow, menuParam);
}

bool OfferVote(int roundsPlayed) {
  if (!HasWindow(WindowType::VoteWindow)) return false;
  // With the threshold at 5, a fourth round is refused and a fifth passes unless storage says the
  // vote was shown.
  if (roundsPlayed < kVoteAfterRounds || Storage::instance().IsVoteShow()) return false;
  WindowManager::instance().ShowWindow(WindowType::VoteWindow);
  return true;
}

void PopIn(engine::Node* panel) {
  if (!panel) return;
  // Ends a scaling still running from an earlier opening, which would otherwise fight the new one.
  engine::Tween::KillTarget(panel);
  panel->localScale = {kPopFrom, kPopFrom, 1};
  engine::Tween::Scale(panel, 1.0f, kPopTime).SetEase(engine::Ease::OutBack).SetTarget(panel);
}

}  // namespace bm
