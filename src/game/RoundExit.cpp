#include "game/RoundExit.h"

#include "data/Storage.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "frame/Timer.h"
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

namespace {
// The menu's own pop-ups (its chain of activities after a round) go first.
bool PopUpsWait() {
  const WindowManager& windows = WindowManager::instance();
  for (WindowType type : {WindowType::SignWindow, WindowType::ChallengeWindow, WindowType::TaskWindow,
                          WindowType::DrawWindow, WindowType::GameWindow})
    if (windows.isShow(type)) return true;
  return !windows.isShow(WindowType::MenuWindow);
}
int voteWait = -1;  // the timer that waits for the pop-ups, while one does
}  // namespace

bool OfferVote(int roundsPlayed) {
  if (!HasWindow(WindowType::VoteWindow)) return false;
  if (roundsPlayed < kVoteAfterRounds || Storage::instance().IsVoteShow()) return false;
  if (!PopUpsWait()) {
    WindowManager::instance().ShowWindow(WindowType::VoteWindow);
    return true;
  }
  // Its turn comes when the menu is alone again (a new round in between only makes it wait longer).
  if (voteWait >= 0 && Timer::instance().Contains(voteWait)) return true;
  voteWait = Timer::instance().AddTimer(
      kVoteRetry,
      [] {
        if (PopUpsWait() || Storage::instance().IsVoteShow()) return;
        Timer::instance().Clear(voteWait);
        voteWait = -1;
        WindowManager::instance().ShowWindow(WindowType::VoteWindow);
      },
      kVoteRetries);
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
