#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace engine {

SkeletonAnimation::SpriteResolver SkeletonAnimation::spriteResolver;

namespace {
// Counts frees, so a walk over a snapshot knows when it must re-check its pointers.
unsigned long long removals = 0;
}  // namespace

std::vector<SkeletonAnimation*>& SkeletonAnimation::Registry() {
  static std::vector<SkeletonAnimation*> all;
  return all;
}

SkeletonAnimation::SkeletonAnimation() { Registry().push_back(this); }

SkeletonAnimation::~SkeletonAnimation() {
  std::erase(Registry(), this);
  ++removals;
}

bool SkeletonAnimation::SetSkeleton(const std::string& name) {
  skeletonName_ = name;
  auto data = SkeletonData::Load(name);
  state_.SetData(data);
  return data != nullptr;
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  skeletonName_ = data ? data->name : std::string();
  state_.SetData(std::move(data));
}

std::string SkeletonAnimation::AnimationName(int track) const {
  auto e = state_.GetCurrent(track);
  return e ? e->animationName : std::string();
}

void SkeletonAnimation::OnDestroy() {
  // The node may stay (the component alone is removed): its parts go with us.
  if (node() && !node()->isDestroyed()) parts_.Destroy();
}

void SkeletonAnimation::Start() {
  if (!startingAnimation.empty() && !state_.GetCurrent(0))
    state_.SetAnimation(0, startingAnimation, startingLoop);
}

std::unique_ptr<Component> SkeletonAnimation::Clone() const {
  auto c = std::make_unique<SkeletonAnimation>();
  c->timeScale = timeScale;
  c->freeze = freeze;
  c->unscaledTime = unscaledTime;
  c->color = color;
  c->startingAnimation = startingAnimation;
  c->startingLoop = startingLoop;
  c->skeletonName_ = skeletonName_;
  c->state_.SetData(state_.data());
  c->state_.timeScale = state_.timeScale;
  c->baseColor_ = baseColor_;
  c->baseCaptured_ = baseCaptured_;
  return c;
}

Image* SkeletonAnimation::EnsureImage() {
  Node* n = node();
  if (!n) return nullptr;
  Image* image = n->GetComponent<Image>();
  if (!image) {
    image = n->AddComponent<Image>();
    if (state_.data() && state_.data()->hasSize) image->size = state_.data()->size;
  }
  if (!baseCaptured_) {
    baseColor_ = image->color;
    baseCaptured_ = true;
  }
  return image;
}

void SkeletonAnimation::ApplyPose() {
  Node* n = node();
  if (!n || isDestroyed()) return;
  // Nothing played yet: no picture of our own (a white square would show).
  if (!state_.HasCurrent() && !n->GetComponent<Image>()) {
    parts_.Hide();
    return;
  }
  const SkeletonPose pose = state_.Pose();
  const TrackEntry* partsEntry = state_.PartsEntry();
  // An effect made of parts needs no picture of its own unless it names one,
  // not even while it waits out its delay.
  const bool partsOnly = state_.PartsEntry(true) && !pose.hasSprite;
  Image* image = partsOnly && !n->GetComponent<Image>() ? nullptr : EnsureImage();
  // Asked once per change of name; a name asked while there is no resolver is asked again later.
  if (image && pose.hasSprite && spriteResolver && pose.sprite != shownSprite_) {
    shownSprite_ = pose.sprite;
    if (auto sprite = spriteResolver(pose.sprite)) image->sprite = std::move(sprite);
  }
  if (pose.hasScale) {
    n->localScale.x = pose.scale.x;
    n->localScale.y = pose.scale.y;
  }
  if (pose.hasRotation) n->localRotation = pose.rotation;
  const float alpha = pose.hasAlpha ? pose.alpha : 1;
  if (image)
    image->color = {baseColor_.r * color.r, baseColor_.g * color.g, baseColor_.b * color.b,
                    baseColor_.a * color.a * alpha};
  parts_.Show(*n, partsEntry, color, alpha);
}

void SkeletonAnimation::StepAll(const FrameTime& ft) {
  // A snapshot: callbacks may add skeletons (they start next frame) or destroy
  // nodes (freed only after this walk, so the pointers stay valid).
  std::vector<SkeletonAnimation*> snapshot = Registry();
  const unsigned long long removalsBefore = removals;
  for (SkeletonAnimation* s : snapshot) {
    auto& live = Registry();
    if (removals != removalsBefore && std::find(live.begin(), live.end(), s) == live.end()) continue;
    if (s->freeze || !s->IsActiveAndEnabled()) continue;
    s->state_.Update((s->unscaledTime ? ft.unscaledDeltaTime : ft.deltaTime) * s->timeScale);
    if (!s->isDestroyed()) s->ApplyPose();
  }
}

}  // namespace engine
