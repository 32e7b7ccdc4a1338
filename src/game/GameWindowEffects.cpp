// The game screen's merge bursts and their sounds.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/audio/AudioManager.h"
#include "game/Block.h"
#include "game/GameWindow.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
using engine::Node;

// A merged block pops to this scale and back.
constexpr float kPopScale = 1.15f;
constexpr float kPopTime = 0.08f;
constexpr int kHighestNumber = 20;
constexpr const char* kBlastAnimation = "bomb blast";
constexpr const char* kBoardShakeTag = "boardShake";

// "01".."20" for a number, "star" for anything else (two stars merged).
std::string EffectName(int number) {
  if (number < 1 || number > kHighestNumber) return "star";
  // Two digits and the terminator just fit, because the check above caps the number at 20: 7
  // becomes "07".
  char name[3];
  std::snprintf(name, sizeof name, "%02d", number);
  return name;
}

// The block now standing on the merged cell pops.
void PopBlockAt(const engine::Vec3& position) {
  // Turns a position in blockParent's space back into a cell. Rounding picks the nearest one, so
  // an offset of 1.9 or 2.1 block sizes both give 2, where a plain cast would turn 1.9 into 1.
  const int c = static_cast<int>(std::lround((position.x - GameConfig::startX) / GameConfig::blockSize));
  const int r = static_cast<int>(std::lround((position.y - GameConfig::startY) / GameConfig::blockSize));
  BlockRef b = GameData::GetBlock(r, c);
  Block* view = b ? LogicMgr::instance().GetBlockObj(b->id) : nullptr;
  if (!view || !view->go) return;
  const std::string tag = "pop" + std::to_string(b->id);
  engine::Tween::Kill(tag);
  // A pop cut short may leave the block between scales, so the next one starts from full size.
  view->go->localScale = engine::Vec3::One();
  engine::Sequence::Create()
      .SetId(tag)
      .SetTarget(view->go)
      .Append(engine::Tween::Scale(view->go, kPopScale, kPopTime).SetEase(engine::Ease::OutQuad))
      .Append(engine::Tween::Scale(view->go, 1.0f, kPopTime).SetEase(engine::Ease::InQuad));
}
}  // namespace

void GameWindow::PlayMergeEffect(int number, const engine::Vec3& position) {
  const engine::Vec3 at = Reframe(blockParent, effectParent, position);
  DoPlayMergeEffect(EffectName(number), at.x, at.y, at.z);
  // Takes the position as it was passed in, not the reframed one, since cells are measured in the
  // board's space.
  PopBlockAt(position);
  AudioManager::instance().PlaySound(SfxType::merge[static_cast<size_t>(mergeCount)]);
  // Each merge takes the next sound, and the remainder wraps the index to 0 after the last one,
  // which keeps the lookup above in range.
  mergeCount = (mergeCount + 1) % static_cast<int>(SfxType::merge.size());
  if (number == _block::kStarNum) AudioManager::instance().PlaySound(SfxType::starMerge);
}

void GameWindow::PlayBlastEffect(const engine::Vec3& position) {
  const engine::Vec3 at = Reframe(blockParent, effectParent, position);
  DoPlayMergeEffect(kBlastAnimation, at.x, at.y, at.z);
}

void GameWindow::ShakeBoard(float duration, float strength) {
  Node* board = blockParent ? blockParent->parent() : nullptr;
  if (!board) return;
  // A new shake starts from the rest, not from wherever the last one had it.
  StopBoardShake();
  // Must be read after the stop. A position saved in mid-shake would become the new rest, and the
  // board would drift with every overlapping shake, as when a bomb's jolt follows its tremble.
  boardRest_ = board->localPosition;
  boardShaking_ = true;
  engine::Tween::ShakePosition(board, duration, engine::Vec3(strength, strength, 0), 18, 90, false, true)
      .SetId(kBoardShakeTag)
      .OnComplete([this, board] {
        board->localPosition = boardRest_;
        // With the flag down, a later StopBoardShake leaves the board alone instead of moving it
        // to an old rest.
        boardShaking_ = false;
      });
}

void GameWindow::StopBoardShake() {
  Node* board = blockParent ? blockParent->parent() : nullptr;
  if (!board || !boardShaking_) return;
  // Killed before the board is put back, so the tween can't move it again.
  engine::Tween::Kill(kBoardShakeTag);
  board->localPosition = boardRest_;
  boardShaking_ = false;
}

void GameWindow::DoPlayMergeEffect(const std::string& name, float x, float y, float z) {
  Node* fx = TakeFromPool("merge", effectParent, {x, y, z});
  engine::SkeletonAnimation* anim = SkeletonOn(fx, kMergeSkeleton);
  if (!anim) return;
  auto entry = anim->SetAnimation(0, name, false);
  // The node may be destroyed before the animation ends, so the handler tests this first and
  // touches fx only if it still lives.
  std::weak_ptr<void> life = fx->lifetime();
  // A non-looping entry completes once, so its handler goes with it.
  entry->onComplete = [fx, life] {
    if (!life.expired() && !fx->isDestroyed()) PoolManager::instance().Recycle("merge", fx);
  };
}

}  // namespace bm
