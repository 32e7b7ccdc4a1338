#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/tween/TweenControls.h"

namespace engine {

class Node;
class Image;
class Text;
class CanvasGroup;
class Sequence;

// A tween handle and the factories that start tweens. A tween starts playing at
// once on scaled time with the default ease (OutQuad), reads its start value when
// it starts (after any delay), and ends exactly on its end value. Node tweens
// stop silently when the node is destroyed.
//
//   Tween::LocalMoveY(node, y, 0.2f).SetId("fall" + id).OnComplete([=] { Land(); });
class Tween : public TweenControls<Tween> {
 public:
  Tween() = default;
  // A sequence is a tween too, so Append and Insert take either.
  Tween(const Sequence& sequence);  // NOLINT(google-explicit-constructor)

  // Transforms. Move works in world space, the others in the parent's space.
  static Tween Move(Node* node, const Vec3& to, float duration);
  static Tween LocalMove(Node* node, const Vec3& to, float duration);
  static Tween LocalMoveX(Node* node, float x, float duration);
  static Tween LocalMoveY(Node* node, float y, float duration);
  static Tween Scale(Node* node, const Vec3& to, float duration);
  static Tween Scale(Node* node, float to, float duration);  // all three axes
  // Degrees about z; any amount, turns beyond 360 included.
  static Tween LocalRotate(Node* node, float toDegrees, float duration);

  // Out to start + punch and back, bouncing `vibrato` times a second; elasticity
  // 0..1 is how far it swings past the start on the way back. Ends on the start.
  static Tween PunchPosition(Node* node, const Vec3& punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  static Tween PunchScale(Node* node, const Vec3& punch, float duration, int vibrato = 10,
                          float elasticity = 1);
  // Random jolts of up to `strength` around the start, `vibrato` a second, each
  // turning up to `randomness` degrees; snapping rounds to whole units, fadeOut
  // shrinks them towards the end. Ends on the start. Uses engine::Random.
  static Tween ShakePosition(Node* node, float duration, const Vec3& strength, int vibrato = 10,
                             float randomness = 90, bool snapping = false, bool fadeOut = true);
  static Tween ShakeScale(Node* node, float duration, const Vec3& strength, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);

  // Colours (alpha only for Fade) and fill amount.
  static Tween Fade(Image* image, float alpha, float duration);
  static Tween Fade(Text* text, float alpha, float duration);
  static Tween Fade(CanvasGroup* group, float alpha, float duration);
  static Tween Color(Image* image, const engine::Color& to, float duration);
  static Tween Color(Text* text, const engine::Color& to, float duration);
  static Tween Fill(Image* image, float to, float duration);

  // Any value through a getter and a setter (ints are rounded). Give SetTarget a
  // node when the setter touches one, so the tween dies with it.
  static Tween Int(std::function<int()> getter, std::function<void(int)> setter, int to, float duration);
  static Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                     float duration);
  static Tween Vector(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, const Vec3& to,
                      float duration);

  // Kill or count top-level tweens (those not inside a sequence) by id or target.
  // A sequence has no target unless given one: SetTarget(node) on a sequence of
  // node tweens lets KillTarget(node) stop it.
  using TweenControls<Tween>::Kill;
  static int Kill(const std::string& id, bool complete = false);
  static int Kill(const char* id, bool complete = false);
  static int KillTarget(const void* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const std::string& id);
  static bool IsTweening(const char* id);
  static bool IsTweeningTarget(const void* target);

 private:
  explicit Tween(std::shared_ptr<detail::TweenState> state) : TweenControls<Tween>(std::move(state)) {}
  friend class Sequence;
};

}  // namespace engine
