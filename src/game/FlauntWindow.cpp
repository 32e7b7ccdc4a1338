/*
 * Shows one record label with a one-pass skeleton animation and closes itself when that pass ends,
 * or on a timer if it never does. OnShow picks label and animation from the record kind and hooks
 * the track's completion, while OnUpdate adds up unscaled time; both lead to CloseSelf, which asks
 * WindowManager to close the window. OnHide unhooks the track and then announces PopWindowClose.
 */
#include "game/FlauntWindow.h"

#include "data/SoundType.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "frame/EventManager.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
constexpr int kOrder = 4;
}  // namespace

void FlauntWindow::OnInit() {
  m_sortingOrder = kOrder;
  anima = Find<engine::SkeletonAnimation>("anima");
  bestGo = Find("best");
  todayGo = Find("todayBest");
  msgGo = Find("context");
  if (!anima) engine::Log::Warning("FlauntWindow: the view lacks the anima skeleton; it closes on its timer");
  Window::OnInit();
}

void FlauntWindow::OnShow(const EventParam& param) {
  kind = Param::Get<std::string>(param, 0);
  shownFor_ = 0;
  closing_ = false;
  AudioManager::instance().PlaySound(SfxType::best);
  SetShown(bestGo, false);
  SetShown(todayGo, false);
  SetShown(msgGo, false);

  engine::Node* label = nullptr;
  std::string animation;
  if (kind == "best") {
    label = bestGo;
    animation = "animation2";
  } else if (kind == "today") {
    label = todayGo;
    animation = "animation";
  } else {
    engine::Log::Warning("FlauntWindow: unknown record \"" + kind + "\"; closing at once");
    // The close itself waits for the next OnUpdate, so Window::OnShow below still runs first.
    closing_ = true;
  }
  // The callback captures this window, so a track left from an earlier showing is unhooked before
  // it can close the new one.
  if (entry_) entry_->onComplete = nullptr;
  entry_ = nullptr;
  if (anima && !animation.empty()) {
    entry_ = anima->SetAnimation(0, animation, false);
    if (entry_) entry_->onComplete = [this] { CloseSelf(); };
  }
  if (label) {
    SetShown(label, true);
    engine::Tween::KillTarget(label);
    label->localScale = {0, 0, 1};
    engine::Tween::Scale(label, 1.0f, kLabelPop).SetEase(engine::Ease::OutBack).SetTarget(label);
  }
  Window::OnShow(param);
}

void FlauntWindow::OnUpdate() {
  Window::OnUpdate();
  shownFor_ += UnscaledFrameDelta();
  if (closing_ || shownFor_ >= kLongestShow) CloseSelf();
}

void FlauntWindow::OnHide() {
  if (entry_) entry_->onComplete = nullptr;
  entry_ = nullptr;
  Window::OnHide();
  EventManager::instance().NotifyUIEvent(UIEventType::PopWindowClose);
}

void FlauntWindow::CloseSelf() {
  // The completion callback and the timer can both lead here; once the window no longer shows, a
  // second call does nothing.
  if (!IsShow()) return;
  if (entry_) entry_->onComplete = nullptr;
  WindowManager::instance().CloseWindow(WindowType::FlauntWindow);
}

}  // namespace bm
