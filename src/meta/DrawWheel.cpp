/*
 * Builds and fills the ring of prize slots and moves the wheel, either by a small idle step per
 * frame or by one tween onto a chosen slot. It keeps no state: the current angle lives in the
 * wheel node's localRotation, which both Idle and Turn change, so a caller must stop calling Idle
 * while a turn runs. Pictures arrive later through asynchronous loads guarded by lifetime tokens.
 */
#include "meta/DrawWheel.h"

#include <cmath>

#include "data/ItemType.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bm {

std::vector<engine::Node*> DrawWheel::BuildSlots(engine::Node* content, int count, float firstAngle,
                                                 float step, const std::string& who) {
  std::vector<engine::Node*> slots;
  engine::Node* slotTemplate = content ? content->Find("0") : nullptr;
  if (!slotTemplate) {
    engine::Log::Error(who + ": the wheel has no slot template \"0\"; it shows no prizes");
    return slots;
  }
  // The template stays hidden and only serves for copying; each copy is switched on after it has
  // been placed.
  slotTemplate->SetActive(false);
  for (int i = 0; i < count; ++i) {
    engine::Node* slot = engine::Node::Instantiate(*slotTemplate, content);
    slot->name = std::to_string(i);
    slot->localScale = engine::Vec3::One();
    const float a = firstAngle + step * static_cast<float>(i);
    const float rad = a * static_cast<float>(M_PI) / 180.0f;
    // Sine goes to x and cosine to y, so 0 degrees is the top and angles grow clockwise: at 90
    // degrees the slot sits at x 180, y 0.
    slot->localPosition = {kSlotRadius * std::sin(rad), kSlotRadius * std::cos(rad), 0};
    // Negated because a positive localRotation turns counterclockwise, while the slot angles count
    // clockwise.
    slot->localRotation = -a;
    slot->SetActive(true);
    slots.push_back(slot);
  }
  return slots;
}

void DrawWheel::FillSlot(engine::Node* slot, const GameConfig::Pair& prize, std::weak_ptr<void> life) {
  if (!slot) return;
  if (engine::Node* num = slot->Find("num"))
    if (auto* text = num->GetComponent<engine::Text>()) text->text = std::to_string(prize[1]);
  engine::Node* icon = slot->Find("icon");
  LoadPrizePicture(icon ? icon->GetComponent<engine::Image>() : nullptr, prize[0], false, std::move(life));
}

void DrawWheel::LoadPrizePicture(engine::Image* image, int type, bool resize, std::weak_ptr<void> life) {
  if (!image) return;
  engine::Node* node = image->node();
  std::weak_ptr<void> nodeLife = node->lifetime();
  engine::Resources::Instance().LoadSpriteAsync(
      "Image/prop/" + std::to_string(type),
      [image, resize, life, nodeLife](std::shared_ptr<engine::Sprite> sprite) {
        // The load can finish after the window or the image's node is gone, so both tokens are
        // tested before the raw image pointer is used.
        if (!sprite || life.expired() || nodeLife.expired()) return;
        image->sprite = sprite;
        if (resize) image->size = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
      });
}

std::string DrawWheel::PrizeText(const GameConfig::Pair& prize) {
  // Built in two steps: g++ 12 warns falsely on "x" + std::to_string.
  std::string text = prize[0] == static_cast<int>(ItemType::Gold) ? "+ " : "x";
  text += std::to_string(prize[1]);
  return text;
}

void DrawWheel::Idle(engine::Node* wheel, float dt) {
  if (!wheel) return;
  float angle = std::fmod(wheel->localRotation + kIdleSpeed * dt, 360.0f);
  // fmod keeps the sign of its input, so a step below zero needs a full turn added: 3 degrees
  // minus 6 gives -3, stored as 357.
  if (angle < 0) angle += 360.0f;
  wheel->localRotation = angle;
}

void DrawWheel::Turn(engine::Node* wheel, float slotAngle, float spread, float seconds) {
  if (!wheel) return;
  // For a slot at 45 degrees, a spread of 20 and a jitter of 0.5, the target is 45 - 1080 + 10 =
  // -1025, which is the same position as 55 degrees.
  const float angle = LandingAngle(slotAngle, spread, engine::Random::Range(-0.5f, 0.5f));
  engine::Tween::LocalRotate(wheel, angle, seconds).SetTarget(wheel);
}

void DrawWheel::After(engine::Node* owner, float seconds, std::function<void()> then) {
  engine::Sequence::Create().AppendInterval(seconds).AppendCallback(std::move(then)).SetTarget(owner);
}

void DrawWheel::SetClickable(engine::Node* button, bool on) {
  if (!button) return;
  // Only the raycast flag changes, so the button stays visible while it ignores clicks.
  if (auto* image = button->GetComponent<engine::Image>()) image->raycastTarget = on;
}

}  // namespace bm
