/*
 * Shows the tutorial's closing screen and pays its gift. OnInit looks up the nodes before
 * RegistEvents and OnShow use them, and a missing node only skips its own steps. Whether the gift
 * is paid hangs on the stored tutorial mark, not on a field here, so showing the window again
 * after the mark is set pays nothing. The pulse tween runs under one tag, which OnShow and OnHide
 * both use to stop it.
 */
#include "game/GuideFinishWindow.h"

#include "core/GoldBank.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SystemLocale.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/EventManager.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/RoundExit.h"

namespace bm {
namespace {
constexpr int kOrder = 4;
constexpr const char* kBreathTag = "breath";
}  // namespace

void GuideFinishWindow::OnInit() {
  m_sortingOrder = kOrder;
  playBtn = Find("play");
  context1 = Find("context1");
  if (!playBtn) engine::Log::Error("GuideFinishWindow: the view lacks play; the round cannot go on");
  Window::OnInit();
}

void GuideFinishWindow::RegistEvents() {
  if (playBtn)
    Register(playBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) { OnClickPlay(); };
  Window::RegistEvents();
}

void GuideFinishWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  PopIn(Find("content"));
  engine::Tween::Kill(kBreathTag);
  if (playBtn) {
    // A pulse killed midway can leave the button at, say, 1.07, so each show starts again from 1.
    playBtn->localScale = engine::Vec3::One();
    engine::Sequence::Create()
        .SetId(kBreathTag)
        .SetTarget(playBtn)
        .Append(engine::Tween::Scale(playBtn, kBreathScale, kBreathTime))
        .Append(engine::Tween::Scale(playBtn, 1.0f, kBreathTime))
        .SetLoops(-1);
  }
  AudioManager::instance().PlaySound(SfxType::best);
  if (context1)
    context1->localPosition = {engine::SystemLanguage() == "id" ? kContextXIndonesian : kContextX, 0, 0};
  // The gift goes with the tutorial's done mark, in one transaction: a process killed here
  // restarts either before both (the tutorial again, then its gift) or after both.
  if (!Storage::instance().IsGuide()) {
    // IsGuide() is true while the tutorial is still pending; returning here also skips afterGift.
    engine::Log::Warning("GuideFinishWindow: the tutorial is marked done already; no second gift");
    return;
  }
  GoldBank::GrantTogether(kGift, View() ? View()->position() : engine::Vec3{},
                          [] { Storage::instance().SetGuided(); });
  if (afterGift) afterGift();
}

void GuideFinishWindow::OnHide() {
  // The pulse loops without end, so it has to be killed by tag.
  engine::Tween::Kill(kBreathTag);
  Window::OnHide();
}

void GuideFinishWindow::OnClickPlay() {
  // A click that comes while the window is not shown must not raise HideGuideFinish.
  if (!IsShow()) return;
  WindowManager::instance().CloseWindow(WindowType::GuideFinishWindow);
  EventManager::instance().NotifyUIEvent(UIEventType::HideGuideFinish);
}

}  // namespace bm
