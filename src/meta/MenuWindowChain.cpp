// The menu's red tips and the activities it pops up after a round.
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "engine/core/Log.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "meta/AchieveManager.h"
#include "meta/ChallengeManager.h"
#include "meta/DrawManager.h"
#include "meta/MenuWindow.h"
#include "meta/SignManager.h"
#include "meta/TaskManager.h"

namespace bm {
namespace {

struct ChainLink {
  WindowType type;
  // A member pointer, so one constant table serves whatever functions the menu's redTips holds at
  // the time.
  std::function<bool()> MenuWindow::ActivityTips::*tip;
  bool passesContinuation;  // the spin wheel is opened bare, as the last link
};
constexpr int kLinks = 4;
// Row order is pop-up order. A link opened without a continuation ends the chain, so DrawWindow
// has to stay last.
const ChainLink kChain[kLinks] = {
    {WindowType::SignWindow, &MenuWindow::ActivityTips::sign, true},
    {WindowType::ChallengeWindow, &MenuWindow::ActivityTips::challenge, true},
    {WindowType::TaskWindow, &MenuWindow::ActivityTips::task, true},
    {WindowType::DrawWindow, &MenuWindow::ActivityTips::draw, false},
};

// Calling an empty std::function throws, so an unset tip counts as no.
bool Ask(const std::function<bool()>& tip) { return tip && tip(); }

}  // namespace

// The lambdas are matched to sign, challenge, task and draw by position alone; all four share one
// type, so a swap would still compile.
MenuWindow::ActivityTips MenuWindow::ManagerTips() {
  return {[] { return SignManager::instance().isRedTip(); },
          [] { return ChallengeManager::instance().IsRed(); },
          [] { return TaskManager::instance().IsRed() || AchieveManager::instance().IsRed(); },
          [] { return DrawManager::instance().isRedTip(); }};
}

void MenuWindow::RefreshRedTip() {
  auto red = [](engine::Node* btn, bool on) { SetShown(btn ? btn->Find("red") : nullptr, on); };
  red(drawBtn, Ask(redTips.draw));
  red(signBtn, Ask(redTips.sign));
  red(taskBtn, Ask(redTips.task));
  red(challengeBtn, Ask(redTips.challenge));
}

// A saved round suppresses the pop-ups. With playTime 1, the first logged-in showing opens the
// sign-in whether or not it has a tip; from 2 on the chain runs.
void MenuWindow::PopUpWindow() {
  if (LogicMgr::instance().CheckHasHistoryData()) return;
  const int played = GameData::playData.playTime;
  if (m_openTime == 0 && played == 1 && HasWindow(WindowType::SignWindow))
    WindowManager::instance().ShowWindow(WindowType::SignWindow);
  if (played <= 1) return;
  PopChain(0);
}

// Opens at most one window a call and asks the tips afresh each time. With tips on task and draw
// alone, PopChain(0) passes steps 0 and 1 and opens TaskWindow with a continuation to PopChain(3),
// which opens DrawWindow.
void MenuWindow::PopChain(int step) {
  for (; step < kLinks; ++step) {
    const ChainLink& link = kChain[step];
    if (!Ask(redTips.*link.tip)) continue;
    // An activity not in the game yet passes its turn on, as one without a tip does.
    if (!HasWindow(link.type)) {
      engine::Log::Info("MenuWindow: " + WindowTypeName(link.type) +
                        " has something to collect but is not in the game yet");
      continue;
    }
    if (!link.passesContinuation) {
      WindowManager::instance().ShowWindow(link.type);
      return;
    }
    std::function<void()> next = [this, step] { PopChain(step + 1); };
    WindowManager::instance().ShowWindow(link.type, Param::Make(next));
    return;
  }
}

}  // namespace bm
