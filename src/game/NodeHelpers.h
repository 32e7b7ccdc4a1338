#pragma once
#include <string>

#include "engine/core/App.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/resource/PoolManager.h"
#include "frame/window/WindowFactory.h"
#include "frame/window/WindowType.h"

// Null-safe helpers the game screen's files share: a view may lack a node, and
// a missing node must cost a feature, never the round.
namespace bm {

inline engine::Text* TextOf(engine::Node* n) { return n ? n->GetComponent<engine::Text>() : nullptr; }
inline engine::Image* ImageOf(engine::Node* n) { return n ? n->GetComponent<engine::Image>() : nullptr; }
inline bool Shown(const engine::Node* n) { return n && n->activeSelf(); }
inline void SetShown(engine::Node* n, bool on) {
  if (n) n->SetActive(on);
}
inline void SetText(engine::Text* t, const std::string& value) {
  if (t) t->text = value;
}

// This frame's step in seconds, scaled by the time scale or not; 0 outside a frame loop.
inline float FrameDelta() {
  const engine::App* app = engine::App::Current();
  return app ? app->deltaTime() : 0;
}
inline float UnscaledFrameDelta() {
  const engine::App* app = engine::App::Current();
  return app ? app->unscaledDeltaTime() : 0;
}

// A window of a later part of the game is not there until its class is.
inline bool HasWindow(WindowType type) { return WindowFactory::instance().HasConstructor(type); }

// A node of the pool, under `parent` at `at`, unscaled; null when the pool or the parent is missing.
inline engine::Node* TakeFromPool(const std::string& pool, engine::Node* parent, const engine::Vec3& at) {
  PoolManager& pools = PoolManager::instance();
  if (!parent || !pools.poolList.count(pool)) return nullptr;
  engine::Node* go = pools.Get(pool);
  if (!go) return nullptr;
  go->SetParent(parent);
  go->localScale = engine::Vec3::One();
  go->localPosition = at;
  return go;
}

// The node's skeletal animation; pooled templates carry none, so the first use adds it.
inline engine::SkeletonAnimation* SkeletonOn(engine::Node* go, const std::string& skeleton) {
  if (!go) return nullptr;
  if (auto* anim = go->GetComponent<engine::SkeletonAnimation>()) return anim;
  auto* anim = go->AddComponent<engine::SkeletonAnimation>();
  // Without its file the skeleton would show the bare box of the image it adds: show nothing instead.
  if (!anim->SetSkeleton(skeleton)) anim->color.a = 0;
  return anim;
}

// A point of `from`'s space in `to`'s space.
inline engine::Vec3 Reframe(const engine::Node* from, const engine::Node* to, const engine::Vec3& local) {
  if (!from || !to) return local;
  return to->InverseTransformPoint(from->TransformPoint(local));
}

}  // namespace bm
