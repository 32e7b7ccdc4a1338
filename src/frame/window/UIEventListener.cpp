#include "frame/window/UIEventListener.h"

#include "data/SoundType.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/audio/AudioManager.h"

namespace bm {
namespace {
constexpr const char* kClickTag = "clickEft";
constexpr float kPressTime = 0.08f;
constexpr float kPressScale = 1.1f;

// The button whose press effect runs now, so the next press can put it back.
struct PressedButton {
  engine::Node* node = nullptr;
  std::weak_ptr<void> life;
  engine::Vec3 originScale;
};
PressedButton& LastPressed() {
  static PressedButton last;
  return last;
}
}  // namespace

UIEventListener* UIEventListener::Get(engine::Node* go) {
  if (!go) return nullptr;
  if (auto* l = go->GetComponent<UIEventListener>()) return l;
  return go->AddComponent<UIEventListener>();
}

// Taken at once too: input is read before new components start, so a press can
// come before Start.
void UIEventListener::Awake() { originScale = node()->localScale; }
void UIEventListener::Start() { originScale = node()->localScale; }

std::unique_ptr<engine::Component> UIEventListener::Clone() const {
  auto copy = std::make_unique<UIEventListener>();
  copy->isPlayAnima = isPlayAnima;
  return copy;
}

void UIEventListener::Call(const VoidHandle& handle, const engine::PointerEventData* e) {
  if (handle) handle(node(), e);
}

void UIEventListener::OnPointerClick(const engine::PointerEventData& e) {
  if (e.button == engine::PointerButton::Left)
    ClickEffect(e);
  else if (e.button == engine::PointerButton::Right)
    Call(onRightClick, &e);
}

void UIEventListener::ClickEffect(const engine::PointerEventData& e) {
  engine::Node* go = node();
  // A draggable node is never a button, and neither is one whose own picture
  // or text lets touches through.
  if (OnDragEvent) return;
  if (auto* img = go->GetComponent<engine::Image>(); img && !img->raycastTarget) return;
  if (auto* txt = go->GetComponent<engine::Text>(); txt && !txt->raycastTarget) return;
  if (!isPlayAnima) {
    Call(OnClick, &e);
    return;
  }
  // One press effect at a time, game-wide: a second quick click takes over the first.
  engine::Tween::Kill(kClickTag);
  // Stopped half-way, the earlier button would stay enlarged.
  PressedButton& last = LastPressed();
  if (last.node && last.node != go && !last.life.expired() && !last.node->isDestroyed())
    last.node->localScale = last.originScale;
  last = {go, go->lifetime(), originScale};
  go->localScale = originScale;
  // The event's node pointers do not outlive this call.
  engine::PointerEventData later = e;
  later.pressedNode = later.dragNode = later.hoveredNode = later.hitNode = nullptr;
  std::weak_ptr<void> alive = lifetime();
  clickEftSequene = engine::Sequence::Create();
  clickEftSequene.SetId(kClickTag)
      .SetTarget(go)
      .Append(engine::Tween::Scale(go, originScale * kPressScale, kPressTime).SetEase(engine::Ease::InSine))
      .Append(engine::Tween::Scale(go, originScale, kPressTime).SetEase(engine::Ease::InSine))
      .InsertCallback(kClickDelay, [this, alive, later] {
        if (!alive.expired()) Call(OnClick, &later);
      });
  AudioManager::instance().PlaySound(SfxType::click);
}

void UIEventListener::OnPointerDown(const engine::PointerEventData& e) { Call(OnDown, &e); }
void UIEventListener::OnPointerUp(const engine::PointerEventData& e) { Call(OnUp, &e); }
void UIEventListener::OnPointerEnter(const engine::PointerEventData& e) { Call(OnEnter, &e); }
void UIEventListener::OnPointerExit(const engine::PointerEventData& e) { Call(OnExit, &e); }
void UIEventListener::OnBeginDrag(const engine::PointerEventData& e) { Call(OnBeginDragEvent, &e); }
void UIEventListener::OnDrag(const engine::PointerEventData& e) { Call(OnDragEvent, &e); }
void UIEventListener::OnDrop(const engine::PointerEventData& e) { Call(OnDropEvent, &e); }
void UIEventListener::OnCancel(const engine::PointerEventData& e) { Call(OnCancelEvent, &e); }

}  // namespace bm
