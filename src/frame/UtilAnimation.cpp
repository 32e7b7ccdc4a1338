// The squash-and-stretch a node plays to catch the eye (a marker arriving).
#include <functional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/Util.h"

namespace bm {

void Util::Duang(engine::Node* node, std::function<void()> call) {
  if (!node) return;
  using engine::Tween;
  using engine::Vec3;
  Tween::KillTarget(node);
  Vec3 s = node->localScale;
  // Flat view nodes: z goes to 0 at once and stays there.
  auto seq = engine::Sequence::Create()
                 .Append(Tween::Scale(node, Vec3(0.9f * s.x, 1.13f * s.y, 0), 0.06f))
                 .Append(Tween::Scale(node, Vec3(1.05f * s.x, 0.9f * s.y, 0), 0.12f))
                 .Append(Tween::Scale(node, Vec3(0.9f * s.x, 1.05f * s.y, 0), 0.07f))
                 .Append(Tween::Scale(node, Vec3(1.05f * s.x, 0.95f * s.y, 0), 0.07f))
                 .Append(Tween::Scale(node, Vec3(s.x, s.y, 0), 0.07f));
  seq.SetTarget(node);
  if (call) seq.OnComplete(std::move(call));
}

}  // namespace bm
