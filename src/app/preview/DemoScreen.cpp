/*
 * Builds demo screens under the scene root and picks one by name. The tween screen is made from
 * two small helpers, one for a coloured box and one for a text label. It stacks a row for each
 * entry of the easing table, then places a looping sequence and a skeleton animation below the
 * rows. The tweens and animations are started while the nodes are built, so nothing here runs per
 * frame.
 */
#include "app/preview/DemoScreen.h"

#include <iterator>

#include "app/cli/EchoArgument.h"
#include "app/preview/EffectsPreview.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bm {
namespace {

using engine::Color;
using engine::Ease;
using engine::Node;
using engine::Vec3;

constexpr Ease kRows[] = {Ease::Linear,     Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutQuad,
                          Ease::InOutCubic, Ease::InBack, Ease::OutBack, Ease::OutBounce, Ease::OutElastic};
// Rows go down from y 640 in steps of 100, so the tenth sits at -260, above the squash box at
// -460. An eleventh easing would land at -360 and crowd it.
constexpr float kTopRow = 640;
constexpr float kRowStep = 100;
constexpr float kTrackLeft = -120;
constexpr float kTrackRight = 300;
constexpr float kRunSeconds = 1.2f;

Node* Rect(Node* parent, const std::string& name, const Vec3& pos, const Vec3& size, const Color& color) {
  Node* n = parent->CreateChild(name);
  n->localPosition = pos;
  auto* image = n->AddComponent<engine::Image>();
  image->size = size;
  image->color = color;
  return n;
}

Node* Label(Node* parent, const std::string& name, const Vec3& pos, const std::string& text) {
  Node* n = parent->CreateChild(name);
  n->localPosition = pos;
  auto* t = n->AddComponent<engine::Text>();
  t->text = text;
  t->face = engine::FontFace::Latin;
  t->fontSize = 26;
  t->alignment = engine::TextAlign::Right;
  t->size = {200, 40};
  return n;
}

}  // namespace

// False can also mean that the effects preview failed to build, not just an unknown name. The art
// names in the message are not handled here, so passing one ends in this error too.
bool DemoScreen::Build(const std::string& name, Node* root) {
  if (name == "tweens") return BuildTweens(root) != nullptr;
  if (name == "effects") return EffectsPreview::Build(root) != nullptr;
  engine::Log::Error("unknown demo " + EchoArgument(name) +
                     " (known: tweens, effects, art, art-overlays, art-popup, art-menu, art-sheet)");
  return false;
}

Node* DemoScreen::BuildTweens(Node* root) {
  Node* canvas = root->CreateChild("Canvas");
  canvas->AddComponent<engine::Canvas>();
  Rect(canvas, "background", {0, 0}, {720, 1600}, Color::FromHex("#151A33"));
  Label(canvas, "title", {0, 740}, "easings")->GetComponent<engine::Text>()->alignment =
      engine::TextAlign::Center;

  Node* rows = canvas->CreateChild("rows");
  int index = 0;
  for (Ease ease : kRows) {
    const std::string name = engine::Easing::Name(ease);
    const float y = kTopRow - kRowStep * index;
    Node* row = rows->CreateChild(name);
    row->localPosition = {0, y};
    Label(row, "label", {-250, 0}, name);
    // Placed by its midpoint, x 90, and 480 wide: the 420 of travel plus 30 at each end, enough to
    // cover half of the 56 wide box.
    Rect(row, "track", {(kTrackLeft + kTrackRight) / 2, 0}, {kTrackRight - kTrackLeft + 60, 6},
         Color::FromHex("#2E3760"));
    // Hues around the wheel so neighbouring rows stand apart.
    const float h = float(index) / float(std::size(kRows));
    // The blend runs from (0.55, 0.85, 1) in the first row to about (0.96, 0.4, 0.46) in the
    // tenth, where h is 0.9.
    Color c{0.55f + 0.45f * h, 0.85f - 0.5f * h, 1.0f - 0.6f * h};
    Node* box = Rect(row, "box", {kTrackLeft, 0}, {56, 56}, c);
    engine::Tween::LocalMoveX(box, kTrackRight, kRunSeconds)
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::Yoyo);
    ++index;
  }

  // A kept sequence: squash and stretch, a short rest, over again.
  Node* squash = Rect(canvas, "squash", {-200, -460}, {110, 110}, Color::FromHex("#FFB347"));
  // One round takes 0.39 s of scaling plus 0.4 s of rest. The last step returns to scale 1, so the
  // next round starts without a jump.
  engine::Sequence::Create()
      .Append(engine::Tween::Scale(squash, Vec3(0.9f, 1.13f, 1), 0.06f))
      .Append(engine::Tween::Scale(squash, Vec3(1.05f, 0.9f, 1), 0.12f))
      .Append(engine::Tween::Scale(squash, Vec3(0.9f, 1.05f, 1), 0.07f))
      .Append(engine::Tween::Scale(squash, Vec3(1.05f, 0.95f, 1), 0.07f))
      .Append(engine::Tween::Scale(squash, Vec3(1, 1, 1), 0.07f))
      .AppendInterval(0.4f)
      .SetLoops(-1)
      .SetId("demoSquash");
  Label(canvas, "squashLabel", {-140, -560}, "sequence");

  Node* sparkle = canvas->CreateChild("sparkle");
  sparkle->localPosition = {200, -460};
  auto* image = sparkle->AddComponent<engine::Image>();
  image->size = {120, 120};
  image->color = Color::FromHex("#FFE066");
  // The demo runs without the start-up chain, so point effect frames at the sprites itself.
  engine::SkeletonAnimation::spriteResolver = [](const std::string& name) {
    return engine::Resources::Instance().LoadSprite("Image/" + name);
  };
  image->color = Color::FromHex("#FFFFFF");
  auto* skeleton = sparkle->AddComponent<engine::SkeletonAnimation>();
  // The burst plays once and the looping idle is queued behind it on the same track. If the
  // skeleton fails to load, the screen is still returned, without the animation.
  if (skeleton->SetSkeleton("sparkle")) {
    skeleton->SetAnimation(0, "burst", false);
    skeleton->AddAnimation(0, "idle", true);
  }
  Label(canvas, "sparkleLabel", {200, -560}, "skeleton");
  return canvas;
}

}  // namespace bm
