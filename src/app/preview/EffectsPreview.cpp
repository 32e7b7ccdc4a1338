#include "app/preview/EffectsPreview.h"

#include <memory>
#include <string>

#include "app/preview/ArtPreview.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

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
    {"07", 0, 1, 0.0f},  {"05", 0, 3, 0.12f},  {"02", 1, 4, 0.24f},       {"18", 2, 5, 0.06f},
    {"20", 3, 2, 0.18f}, {"star", 2, 4, 0.3f}, {"star boom", 1, 2, 0.1f}, {"animation", -1, -1, 0.2f},
};
constexpr Vec3 kStarButton{240, -620, 0};
constexpr float kPause = 0.35f;  // between two plays of one effect

Vec3 CellCentre(int r, int c) { return {-270.5f + 109.0f * c, -402.5f + 109.0f * r, 0}; }

// The board's edges in the effect layer, where the star beams stop.
constexpr float kLeft = -305, kRight = 305, kUp = 387, kDown = -434;
constexpr float kBeamFlight = 1.0f;
constexpr int kBeamRow = 4, kBeamColumn = 2;
constexpr float kCutLift = 40, kGiftDrop = 60;

// Once, then again after a pause: the way the game replays a pooled effect.
void PlayAgainAfterPause(SkeletonAnimation* fx, const std::string& name, float delay) {
  fx->AddAnimation(0, name, false, delay)->onComplete = [fx, name] {
    // Queued behind the finished entry, whose start the delay counts from.
    auto done = fx->state().GetCurrent(0);
    PlayAgainAfterPause(fx, name, (done ? done->duration : 0) + kPause);
  };
}

SkeletonAnimation* Skeleton(Node* fx, const char* name) {
  auto* skeleton = fx->AddComponent<SkeletonAnimation>();
  return skeleton->SetSkeleton(name) ? skeleton : nullptr;
}

// Four beams from one block to the board's edges, as the star skill casts them, again and again.
bool PlayBeams(Node* items, Node* effects) {
  const Vec3 from = effects->InverseTransformPoint(items->TransformPoint(CellCentre(kBeamRow, kBeamColumn)));
  const struct {
    float turn;
    Vec3 to;
  } beams[] = {
      {90, {kLeft, from.y, 0}}, {-90, {kRight, from.y, 0}}, {0, {from.x, kUp, 0}}, {180, {from.x, kDown, 0}}};
  for (const auto& b : beams) {
    Node* beam = Resources::Instance().Instantiate("Prefab/FX/starSkill", effects);
    if (!beam) return false;
    beam->localPosition = from;
    beam->localRotation = b.turn;
    auto* skeleton = Skeleton(beam, "starSkill");
    if (!skeleton) return false;
    skeleton->SetAnimation(0, "wujiao", true);
    engine::Tween::LocalMove(beam, b.to, kBeamFlight).SetEase(engine::Ease::Linear).SetLoops(-1);
  }
  return true;
}

// The cut at every link of the sample board, 40 above it as the scissors prop plays it.
bool PlayCuts(Node* links, Node* effects) {
  float delay = 0.4f;
  for (const auto& link : links->children()) {
    Node* fx = Resources::Instance().Instantiate("Prefab/FX/cutEffect", effects);
    if (!fx) return false;
    fx->localPosition = effects->InverseTransformPoint(link->parent()->TransformPoint(link->localPosition)) +
                        Vec3(0, kCutLift, 0);
    auto* skeleton = Skeleton(fx, "cutEffect");
    if (!skeleton) return false;
    PlayAgainAfterPause(skeleton, "animation", delay);
    delay += 0.15f;
  }
  return true;
}

// The gift over the first block that wears a gift mark, 60 below it as the round places it.
bool PlayGift(Node* items, Node* effects) {
  for (const auto& block : items->children()) {
    Node* mark = block->Find("gift");
    if (!mark || !mark->activeSelf()) continue;
    Node* fx = effects->CreateChild("gift");
    // Unseen, as the effect templates have it: a parts-only node waiting to start would show a bare box.
    fx->AddComponent<engine::Image>()->color.a = 0;
    fx->localPosition =
        effects->InverseTransformPoint(items->TransformPoint(block->localPosition)) - Vec3(0, kGiftDrop, 0);
    auto* skeleton = Skeleton(fx, "gift");
    if (!skeleton) return false;
    PlayAgainAfterPause(skeleton, "gift", 0.1f);
    return true;
  }
  engine::Log::Error("effects preview: no block of the sample board wears a gift mark");
  return false;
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
  Node* links = panel ? panel->Find("content/linkGroup") : nullptr;
  Node* effects = panel ? panel->Find("effectPanel") : nullptr;
  if (!items || !links || !effects) {
    engine::Log::Error(
        "effects preview: the game view has no content/itemGroup, content/linkGroup or effectPanel");
    return nullptr;
  }
  if (Node* tip = panel->Find("tip")) tip->SetActive(false);
  for (const Effect& e : kEffects) {
    const bool collect = e.row < 0;
    Node* fx = Resources::Instance().Instantiate(collect ? "Prefab/FX/collectStar" : "Prefab/FX/mergeEffect",
                                                 effects);
    if (!fx) return nullptr;
    fx->SetPosition(collect ? panel->TransformPoint(kStarButton)
                            : items->TransformPoint(CellCentre(e.row, e.column)));
    auto* skeleton = fx->AddComponent<SkeletonAnimation>();
    if (!skeleton->SetSkeleton(collect ? "collectStar" : "mergeEffect")) return nullptr;
    PlayAgainAfterPause(skeleton, e.name, e.delay);
  }
  if (!PlayBeams(items, effects) || !PlayCuts(links, effects) || !PlayGift(items, effects)) return nullptr;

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
