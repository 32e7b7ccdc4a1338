/*
 * Turns factory calls into running tweens: a getter and a setter for the property go into a
 * tweener, Start wraps that in a TweenState and registers it with TweenManager, and Targeted ties
 * the state to the node or component it writes to. The factories read and write no property
 * themselves; the lambdas do that later, as the tween plays. A missing target, getter or setter
 * logs a warning and gives an empty handle, which ignores chained setters. The static kill and
 * query calls forward to the manager.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using detail::TweenState;
using detail::ValueTweener;

// Registers the state before the caller has chained its ease, delay or callbacks. That works even
// inside a tween callback, because a running step covers only the tweens listed when it began. A
// negative duration becomes 0.
std::shared_ptr<TweenState> Start(std::unique_ptr<detail::Tweener> tweener, float duration) {
  auto s = std::make_shared<TweenState>();
  s->tweener = std::move(tweener);
  s->timeline.duration = duration > 0 ? duration : 0;
  TweenManager::Instance().Add(s);
  return s;
}

// Callers have to name T, because they pass lambdas, from which the std::function parameters
// cannot deduce it.
template <class T>
std::shared_ptr<TweenState> StartValue(std::function<T()> get, std::function<void(const T&)> set, T to,
                                       float duration) {
  return Start(std::make_unique<ValueTweener<T>>(std::move(get), std::move(set), to), duration);
}

// True means the pointer is null and the factory has to return before a lambda captures it.
bool Missing(const void* target, const char* what) {
  if (target) return false;
  Log::Warning(std::string("tween: ") + what + " on a missing target");
  return true;
}

// Ties the state to its owner so that TweenManager drops it once the owner is gone. The lambdas
// hold raw pointers, so without this a tween would go on writing to a destroyed object.
template <class Owner>
std::shared_ptr<TweenState> Targeted(std::shared_ptr<TweenState> s, const Owner* owner) {
  s->SetTarget(owner);
  return s;
}

}  // namespace

// Copies the shared pointer, so both handles steer the same state and no second tween is started.
Tween::Tween(const Sequence& sequence) : TweenControls<Tween>(sequence.state()) {}

Tween Tween::Move(Node* node, const Vec3& to, float duration) {
  if (Missing(node, "Move")) return {};
  return Tween(Targeted(StartValue<Vec3>([node] { return node->position(); },
                                         [node](const Vec3& v) { node->SetPosition(v); }, to, duration),
                        node));
}

Tween Tween::LocalMove(Node* node, const Vec3& to, float duration) {
  if (Missing(node, "LocalMove")) return {};
  return Tween(Targeted(StartValue<Vec3>([node] { return node->localPosition; },
                                         [node](const Vec3& v) { node->localPosition = v; }, to, duration),
                        node));
}

// Touches x alone, so it can run beside LocalMoveY on the same node. LocalMove writes the whole
// vector and would overwrite what the other two set.
Tween Tween::LocalMoveX(Node* node, float x, float duration) {
  if (Missing(node, "LocalMoveX")) return {};
  return Tween(Targeted(StartValue<float>([node] { return node->localPosition.x; },
                                          [node](const float& v) { node->localPosition.x = v; }, x, duration),
                        node));
}

Tween Tween::LocalMoveY(Node* node, float y, float duration) {
  if (Missing(node, "LocalMoveY")) return {};
  return Tween(Targeted(StartValue<float>([node] { return node->localPosition.y; },
                                          [node](const float& v) { node->localPosition.y = v; }, y, duration),
                        node));
}

Tween Tween::Scale(Node* node, const Vec3& to, float duration) {
  if (Missing(node, "Scale")) return {};
  return Tween(Targeted(StartValue<Vec3>([node] { return node->localScale; },
                                         [node](const Vec3& v) { node->localScale = v; }, to, duration),
                        node));
}

Tween Tween::Scale(Node* node, float to, float duration) { return Scale(node, Vec3(to, to, to), duration); }

// The angle is an ordinary float with no wrapping at 360: from 350 to 10 the node turns back 340
// degrees, not on by 20.
Tween Tween::LocalRotate(Node* node, float toDegrees, float duration) {
  if (Missing(node, "LocalRotate")) return {};
  return Tween(
      Targeted(StartValue<float>([node] { return node->localRotation; },
                                 [node](const float& v) { node->localRotation = v; }, toDegrees, duration),
               node));
}

Tween Tween::PunchPosition(Node* node, const Vec3& punch, float duration, int vibrato, float elasticity) {
  if (Missing(node, "PunchPosition")) return {};
  // The [=] copies even punch, which arrives by reference, because the tweener keeps this key
  // builder after the factory has returned.
  auto tweener = std::make_unique<detail::OffsetPathTweener>(
      [node] { return node->localPosition; }, [node](const Vec3& v) { node->localPosition = v; },
      [=] { return detail::PunchKeys(punch, duration, vibrato, elasticity); }, false);
  return Tween(Targeted(Start(std::move(tweener), duration), node));
}

// The punch is added to the scale and does not multiply it: 0.2 on a scale of 2 aims for 2.2, not
// 2.4.
Tween Tween::PunchScale(Node* node, const Vec3& punch, float duration, int vibrato, float elasticity) {
  if (Missing(node, "PunchScale")) return {};
  auto tweener = std::make_unique<detail::OffsetPathTweener>(
      [node] { return node->localScale; }, [node](const Vec3& v) { node->localScale = v; },
      [=] { return detail::PunchKeys(punch, duration, vibrato, elasticity); }, false);
  return Tween(Targeted(Start(std::move(tweener), duration), node));
}

Tween Tween::ShakePosition(Node* node, float duration, const Vec3& strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
  if (Missing(node, "ShakePosition")) return {};
  auto tweener = std::make_unique<detail::OffsetPathTweener>(
      [node] { return node->localPosition; }, [node](const Vec3& v) { node->localPosition = v; },
      [=] { return detail::ShakeKeys(strength, duration, vibrato, randomness, fadeOut); }, snapping);
  return Tween(Targeted(Start(std::move(tweener), duration), node));
}

// Offers no snapping and passes false for it, because rounding to whole units would turn a scale
// of 1.1 into 1.
Tween Tween::ShakeScale(Node* node, float duration, const Vec3& strength, int vibrato, float randomness,
                        bool fadeOut) {
  if (Missing(node, "ShakeScale")) return {};
  auto tweener = std::make_unique<detail::OffsetPathTweener>(
      [node] { return node->localScale; }, [node](const Vec3& v) { node->localScale = v; },
      [=] { return detail::ShakeKeys(strength, duration, vibrato, randomness, fadeOut); }, false);
  return Tween(Targeted(Start(std::move(tweener), duration), node));
}

// Changes alpha and leaves the other channels to others. A Color tween on the same image writes
// the whole colour, so if both run, the one stepped later decides the alpha of that frame.
Tween Tween::Fade(Image* image, float alpha, float duration) {
  if (Missing(image, "Fade")) return {};
  return Tween(Targeted(StartValue<float>([image] { return image->color.a; },
                                          [image](const float& v) { image->color.a = v; }, alpha, duration),
                        static_cast<const Component*>(image)));
}

Tween Tween::Fade(Text* text, float alpha, float duration) {
  if (Missing(text, "Fade")) return {};
  return Tween(Targeted(StartValue<float>([text] { return text->color.a; },
                                          [text](const float& v) { text->color.a = v; }, alpha, duration),
                        static_cast<const Component*>(text)));
}

Tween Tween::Fade(CanvasGroup* group, float alpha, float duration) {
  if (Missing(group, "Fade")) return {};
  return Tween(Targeted(StartValue<float>([group] { return group->alpha; },
                                          [group](const float& v) { group->alpha = v; }, alpha, duration),
                        static_cast<const Component*>(group)));
}

Tween Tween::Color(Image* image, const engine::Color& to, float duration) {
  if (Missing(image, "Color")) return {};
  return Tween(
      Targeted(StartValue<engine::Color>([image] { return image->color; },
                                         [image](const engine::Color& v) { image->color = v; }, to, duration),
               static_cast<const Component*>(image)));
}

Tween Tween::Color(Text* text, const engine::Color& to, float duration) {
  if (Missing(text, "Color")) return {};
  return Tween(
      Targeted(StartValue<engine::Color>([text] { return text->color; },
                                         [text](const engine::Color& v) { text->color = v; }, to, duration),
               static_cast<const Component*>(text)));
}

Tween Tween::Fill(Image* image, float to, float duration) {
  if (Missing(image, "Fill")) return {};
  return Tween(Targeted(StartValue<float>([image] { return image->fillAmount; },
                                          [image](const float& v) { image->fillAmount = v; }, to, duration),
                        static_cast<const Component*>(image)));
}

// No target is set here, so KillTarget cannot find this tween, and it does not stop when an object
// its setter uses goes away, until the caller adds SetTarget.
Tween Tween::Int(std::function<int()> getter, std::function<void(int)> setter, int to, float duration) {
  if (!getter || !setter) {
    Log::Warning("tween: Int needs a getter and a setter");
    return {};
  }
  // The lambda adapts a setter that takes int by value to the const int& form StartValue expects.
  return Tween(StartValue<int>(
      std::move(getter), [setter = std::move(setter)](const int& v) { setter(v); }, to, duration));
}

Tween Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                   float duration) {
  if (!getter || !setter) {
    Log::Warning("tween: Float needs a getter and a setter");
    return {};
  }
  return Tween(StartValue<float>(
      std::move(getter), [setter = std::move(setter)](const float& v) { setter(v); }, to, duration));
}

Tween Tween::Vector(std::function<Vec3()> getter, std::function<void(const Vec3&)> setter, const Vec3& to,
                    float duration) {
  if (!getter || !setter) {
    Log::Warning("tween: Vector needs a getter and a setter");
    return {};
  }
  return Tween(StartValue<Vec3>(std::move(getter), std::move(setter), to, duration));
}

// With complete, the tweens' callbacks run inside this call, so they may start or kill other
// tweens before it returns.
int Tween::Kill(const std::string& id, bool complete) {
  return TweenManager::Instance().KillById(id, complete);
}
// Needed beside the std::string overload: a literal would otherwise prefer the conversion to bool
// and pick the inherited Kill(bool). Null is replaced because std::string cannot be built from a
// null pointer.
int Tween::Kill(const char* id, bool complete) { return Kill(std::string(id ? id : ""), complete); }
int Tween::KillTarget(const void* target, bool complete) {
  return TweenManager::Instance().KillByTarget(target, complete);
}
int Tween::KillAll(bool complete) { return TweenManager::Instance().KillAll(complete); }
// Counts tweens that are not killed, so a paused one, or a finished one kept by
// SetAutoKill(false), still gives true.
bool Tween::IsTweening(const std::string& id) { return TweenManager::Instance().CountById(id) > 0; }
bool Tween::IsTweening(const char* id) { return IsTweening(std::string(id ? id : "")); }
bool Tween::IsTweeningTarget(const void* target) {
  return TweenManager::Instance().CountByTarget(target) > 0;
}

}  // namespace engine
