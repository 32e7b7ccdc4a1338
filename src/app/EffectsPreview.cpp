#include "app/EffectsPreview.h"

#include <memory>
#include <string>

#include "app/ArtPreview.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace bm {
namespace {

using engine::Node;
using engine::Resources;
using engine::SkeletonAnimation;
using engine::Vec3;

struct Effect {
  const char* name;
  int row, column;  // cell of the sample board it plays over; -1: the star button
  float delay;      // staggered so a single screenshot catches every stage
};
constexpr Effect kEffects[] = {
    {"07", 0, 1, 0.0f},  {"05", 0, 3, 0.12f},   {"02", 1, 4, 0.24f},        {"18", 2, 5, 0.06f},
    {"20", 3, 2, 0.18f}, {"star", 2, 4, 0.3f}, {"star boom", 1, 2, 0.1f}, {"animation", -1, -1, 0.2f},
};
constexpr Vec3 kStarButton{240, -620, 0};
constexpr float kPause = 0.35f;  // between two plays of one effect

Vec3 CellCentre(int r, int c) { return {-270.5f + 109.0f * c, -402.5f + 109.0f * r, 0}; }

// Once, then again after a pause: the way the game replays a pooled effect.
void PlayAgainAfterPause(SkeletonAnimation* fx, const std::string& name, float delay) {
  fx->AddAnimation(0, name, false, delay)->onComplete = [fx, name] {
    // Queued behind the finished entry, whose start the delay counts from.
    auto done = fx->state().GetCurrent(0);
    PlayAgainAfterPause(fx, name, (done ? done->duration : 0) + kPause);
  };
}

}  // namespace

Node* EffectsPreview::Build(Node* root) {
  // The demo runs without the start-up chain, so point effect pictures at the sprites itself.
  SkeletonAnimation::spriteResolver = [](const std::string& name) {
    return Resources::Instance().LoadSprite("Image/" + name);
  };
  Node* canvas = ArtPreview::BuildGame(root);
  if (!canvas) return nullptr;
  Node* panel = canvas->Find("GamePanel");
  Node* items = panel ? panel->Find("content/itemGroup") : nullptr;
  Node* effects = panel ? panel->Find("effectPanel") : nullptr;
  if (!items || !effects) {
    engine::Log::Error("effects preview: the game view has no content/itemGroup or effectPanel");
    return nullptr;
  }
  if (Node* tip = panel->Find("tip")) tip->SetActive(false);
  for (const Effect& e : kEffects) {
    const bool collect = e.row < 0;
    Node* fx = Resources::Instance().Instantiate(collect ? "Prefab/FX/collectStar" : "Prefab/FX/mergeEffect",
                                                 effects);
    if (!fx) return nullptr;
    fx->SetPosition(collect ? panel->TransformPoint(kStarButton) : items->TransformPoint(CellCentre(e.row, e.column)));
    auto* skeleton = fx->AddComponent<SkeletonAnimation>();
    if (!skeleton->SetSkeleton(collect ? "collectStar" : "mergeEffect")) return nullptr;
    PlayAgainAfterPause(skeleton, e.name, e.delay);
  }

  Node* combo = panel->Find("combo");
  auto* word = combo ? combo->Find("title")->GetComponent<SkeletonAnimation>() : nullptr;
  auto* number = combo ? combo->Find("subTitle")->GetComponent<SkeletonAnimation>() : nullptr;
  if (!word || !number) {
    engine::Log::Error("effects preview: the combo banner has no skeletons");
    return nullptr;
  }
  combo->SetActive(true);
  static const char* kWords[] = {"good", "great", "amazing", "perfect", "awesome", "fantastic"};
  auto level = std::make_shared<int>(0);
  auto next = [word, number, level](engine::TrackEntry*) {
    const int k = (*level)++ % 6;
    number->SetAnimation(0, "combo" + std::to_string(k + 3), false);
    word->SetAnimation(0, kWords[k], false);
  };
  word->state().onComplete = [next](engine::TrackEntry& done) { next(&done); };
  next(nullptr);
  return canvas;
}

}  // namespace bm
