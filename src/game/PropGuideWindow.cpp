/*
 * Presents a newly unlocked prop, then flies it to its target when the player presses start.
 * OnShow undoes what the last showing left behind and requests the icon; the click starts the
 * tweens, the end of the move calls OnLanded, and that raises UnlockProp and sets the timer that
 * closes the window. The flying flag lets one showing start a single flight, and the stored
 * request id lets a pending icon load be cancelled.
 */
#include "game/PropGuideWindow.h"

#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/EventManager.h"
#include "frame/Timer.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
constexpr int kOrder = 4;
constexpr const char* kAnimation = "animation";

int Index(ItemType type) { return static_cast<int>(type); }
// The bound 3 matches the sizes of targetList and propDetail. The type is cast from a raw int
// parameter, so this check must pass before either array is indexed: a 3 would read past their
// end.
bool IsProp(ItemType type) { return Index(type) >= 0 && Index(type) < 3; }
}  // namespace

void PropGuideWindow::OnInit() {
  m_sortingOrder = kOrder;
  hidePanel = Find("frame");
  titleTxt = Find<engine::Text>("frame/title/txt");
  sureBtn = Find("frame/start");
  lightGo = Find("frame/light");
  propGo = Find("prop");
  propIcon = Find<engine::Image>("prop/icon");
  starAnima = SkeletonOn(Find("prop/effect"), "propStar");
  unlockAnima = SkeletonOn(Find("unlockEft"), "propUnlock");
  propContext = Find<engine::Text>("content");
  // The child names 0, 1 and 2 are the ItemType values, because TargetOf indexes this list by
  // type.
  for (size_t i = 0; i < targetList.size(); ++i) targetList[i] = Find("targetProp/" + std::to_string(i));
  if (!sureBtn || !propGo) engine::Log::Error("PropGuideWindow: the view lacks frame/start or prop");
  Window::OnInit();
}

void PropGuideWindow::RegistEvents() {
  if (sureBtn)
    Register(sureBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) { OnClickSureBtn(); };
  Window::RegistEvents();
}

void PropGuideWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  itemType = static_cast<ItemType>(Param::Get<int>(param, 0, 0));
  flying_ = false;
  SetShown(hidePanel, true);
  if (propGo) {
    // Killed before the reset, since a tween still running would overwrite the position and scale
    // set here. A completed flight leaves the prop at its target with scale 0.9.
    engine::Tween::KillTarget(propGo);
    propGo->localPosition = {0, 0, 0};
    propGo->localScale = {kShowScale, kShowScale, 1};
  }
  // Hidden until the new picture arrives, so the previous prop's icon is not seen under this
  // prop's name.
  SetShown(propIcon ? propIcon->node() : nullptr, false);
  SetShown(sureBtn, true);
  if (starAnima) starAnima->SetAnimation(0, kAnimation, true);
  SetShown(unlockAnima ? unlockAnima->node() : nullptr, false);
  AudioManager::instance().PlaySound(SfxType::best);
  SetText(titleTxt, GameConfig::GetContext(PropNameKey(itemType)));
  // A missing picture leaves the icon hidden.
  engine::Resources::Instance().Cancel(iconRequest_);
  iconRequest_ = engine::Resources::Instance().LoadSpriteAsync(
      "Image/prop/" + std::to_string(Index(itemType)), [this](std::shared_ptr<engine::Sprite> sprite) {
        // Cleared ahead of the early return, so a failed load leaves no stale id for OnShow or
        // OnHide to cancel.
        iconRequest_ = 0;
        if (!sprite || !propIcon) return;
        propIcon->sprite = sprite;
        propIcon->size = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
        SetShown(propIcon->node(), true);
      });
  SetShown(propContext ? propContext->node() : nullptr, true);
  SetText(propContext,
          IsProp(itemType) ? engine::Texts::Show(propDetail[static_cast<size_t>(Index(itemType))]) : "");
}

void PropGuideWindow::OnUpdate() {
  Window::OnUpdate();
  const float due = lightClock.Step(FrameDelta());
  // Turns by the time the clock reports as due, not by the frame's own step: 1/30 s due gives -6
  // degrees, and a frame with nothing due leaves the light still.
  if (lightGo && due > 0) lightGo->localRotation += kLightTurn * due;
  StepLoopWith(starAnima, due, FrameDelta());
}

void PropGuideWindow::OnHide() {
  engine::Resources::Instance().Cancel(iconRequest_);
  iconRequest_ = 0;
  // Stops a flight in progress, whose completion would otherwise call OnLanded after the window is
  // hidden.
  if (propGo) engine::Tween::KillTarget(propGo);
  Window::OnHide();
}

engine::Vec3 PropGuideWindow::TargetOf(ItemType type) const {
  engine::Node* target = IsProp(type) ? targetList[static_cast<size_t>(Index(type))] : nullptr;
  // An unknown type or a missing node still yields a point, close to where the prop starts, so the
  // move completes and OnLanded still runs.
  return target ? target->localPosition : engine::Vec3{1, 1, 1};
}

void PropGuideWindow::OnClickSureBtn() {
  // The unlock and its pieces were saved together when it fell due; this only shows them arrive.
  if (flying_ || !propGo) return;
  flying_ = true;
  SetShown(hidePanel, false);
  SetShown(propContext ? propContext->node() : nullptr, false);
  // Both tweens are tied to propGo, so one KillTarget stops them together. They last equally long,
  // and only the move carries the completion, so OnLanded is called once.
  engine::Tween::Scale(propGo, kLandScale, kFlight).SetTarget(propGo);
  engine::Tween::LocalMove(propGo, TargetOf(itemType), kFlight).SetTarget(propGo).OnComplete([this] {
    OnLanded();
  });
}

void PropGuideWindow::OnLanded() {
  SetShown(propIcon ? propIcon->node() : nullptr, false);
  if (unlockAnima) {
    SetShown(unlockAnima->node(), true);
    unlockAnima->node()->localPosition = TargetOf(itemType);
    unlockAnima->SetAnimation(0, kAnimation, false);
  }
  EventManager::instance().NotifyUIEvent(UIEventType::UnlockProp, Param::Make(Index(itemType)));
  AudioManager::instance().PlaySound(SfxType::getStar);
  // Counted from the landing: with one second of flight before it, the window closes about two
  // seconds after the click.
  Timer::instance().AddTimer(
      kCloseDelay, [] { WindowManager::instance().CloseWindow(WindowType::PropGuideWindow); }, 1);
}

}  // namespace bm
