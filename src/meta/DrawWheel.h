#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameConfig.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace bm {

// What the spin wheel and the happy draw share: the ring of prize slots, the
// idle turn and the landing angle of a spin.
struct DrawWheel {
  static constexpr float kSlotRadius = 180;
  static constexpr float kIdleSpeed = -60;    // degrees a second, clockwise
  static constexpr float kBackTurns = -1080;  // three turns backward before landing

  // Copies of `content`'s hidden child "0", one per slot, named by number,
  // at `kSlotRadius` and `firstAngle + i * step` degrees clockwise from the
  // top, turned to face outward. Empty (logged) without the template.
  static std::vector<engine::Node*> BuildSlots(engine::Node* content, int count, float firstAngle, float step,
                                               const std::string& who);
  // A slot shows the prize's amount in "num" and the picture "prop/<type>" in
  // "icon"; a missing picture leaves the icon as it was.
  static void FillSlot(engine::Node* slot, const GameConfig::Pair& prize, std::weak_ptr<void> life);
  // The prize's picture into `image`, sized to the picture; nothing when there is none.
  static void LoadPrizePicture(engine::Image* image, int type, bool resize, std::weak_ptr<void> life);
  // "+ 50" for gold, "x2" for a prop or a spin.
  static std::string PrizeText(const GameConfig::Pair& prize);
  // One frame of the idle turn, the angle kept within 0..360.
  static void Idle(engine::Node* wheel, float dt);
  // Turns the wheel in `seconds` onto the slot at `slotAngle`, three turns
  // backward and up to half of `spread` degrees off its centre.
  static void Turn(engine::Node* wheel, float slotAngle, float spread, float seconds);
  // Runs `then` after `seconds`, unless `owner` is gone by then.
  static void After(engine::Node* owner, float seconds, std::function<void()> then);
  // A button's picture takes clicks or not.
  static void SetClickable(engine::Node* button, bool on);
  // The wheel's rotation that brings slot angle `slotAngle` under the pointer
  // after three backward turns, off by `jitter` (from -0.5 to 0.5) times `spread`.
  static float LandingAngle(float slotAngle, float spread, float jitter) {
    return slotAngle + kBackTurns + spread * jitter;
  }
};

}  // namespace bm
