// The game screen's star meter: stars fly to it, six of them bank a star charge,
// and banked charges drain at the end of a round.
#include <algorithm>
#include <memory>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/Timer.h"
#include "frame/audio/AudioManager.h"
#include "game/GameWindow.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
using engine::Node;
using engine::Vec3;

// A collected star hops up, falls back, then flies to just above the star button.
constexpr float kStarHop = 180;
constexpr float kStarHopUp = 0.2f;
constexpr float kStarHopDown = 0.5f;
constexpr float kStarFlight = 0.5f;
constexpr float kStarLanding = 50;
// The collect flash sits a little lower than the landing.
constexpr float kCollectFlash = 45;
constexpr const char* kFillTag = "starProgress";
}  // namespace

Node* GameWindow::StarPart(const std::string& path) const {
  return starSkillGo ? starSkillGo->Find(path) : nullptr;
}

void GameWindow::PlayFlyingStar(const Vec3& position) {
  if (!starSkillGo) return;
  const Vec3 start = Reframe(blockParent, effectParent, position);
  Node* star = TakeFromPool("star", effectParent, start);
  if (!star) return;
  const Vec3 button = Reframe(starSkillGo->parent(), effectParent, starSkillGo->localPosition);
  std::weak_ptr<void> life = star->lifetime();
  engine::Sequence::Create()
      .SetTarget(star)
      .Append(engine::Tween::LocalMoveY(star, start.y + kStarHop, kStarHopUp).SetEase(engine::Ease::OutQuad))
      .Append(engine::Tween::LocalMoveY(star, start.y, kStarHopDown).SetEase(engine::Ease::InQuad))
      .Append(engine::Tween::LocalMove(star, button + Vec3(0, kStarLanding, 0), kStarFlight)
                  .SetEase(engine::Ease::InOutQuad))
      .OnComplete([this, star, life, button] {
        AudioManager::instance().PlaySound(SfxType::getStar);
        GetStarEnergy();
        if (!life.expired() && !star->isDestroyed()) PoolManager::instance().Recycle("star", star);
        Node* flash = TakeFromPool("collectStar", effectParent, button + Vec3(0, kCollectFlash, 0));
        engine::SkeletonAnimation* anim = SkeletonOn(flash, kCollectSkeleton);
        if (!anim) return;
        std::weak_ptr<void> flashLife = flash->lifetime();
        anim->SetAnimation(0, "animation", false)->onComplete = [flash, flashLife] {
          if (!flashLife.expired() && !flash->isDestroyed())
            PoolManager::instance().Recycle("collectStar", flash);
        };
      });
}

void GameWindow::GetStarEnergy() {
  _roundData* rd = GameData::roundData.get();
  if (!rd) return;
  ++rd->starProgress;
  AudioManager::instance().PlaySound(SfxType::getStar);
  RefreshStarShow();
}

void GameWindow::ShowStarCharges(int count) {
  const bool any = count > 0;
  SetShown(StarPart("unlock"), any);
  SetShown(StarPart("star"), any);
  SetShown(StarPart("lock"), !any);
  SetShown(StarPart("lockStar"), !any);
  SetText(TextOf(StarPart("unlock/num/txt")), std::to_string(count));
}

void GameWindow::RefreshStarShow() {
  const _roundData* rd = GameData::roundData.get();
  if (!rd) return;
  ShowStarCharges(rd->starCount);
  engine::Image* fill = ImageOf(StarPart("progress"));
  if (!fill || GameConfig::maxStarProgress <= 0) return;
  // Energy past a full meter waits for the next charge; the ring never overfills.
  const float target = std::clamp(
      static_cast<float>(rd->starProgress) / static_cast<float>(GameConfig::maxStarProgress), 0.0f, 1.0f);
  if (fill->fillAmount == target) return;
  engine::Tween::Kill(kFillTag);
  engine::Tween::Fill(fill, target, kStarFill).SetId(kFillTag).SetTarget(fill->node());
  Timer::instance().AddTimer(
      kStarBank, [this] { BankStarCharge(); }, 1);
}

void GameWindow::BankStarCharge() {
  _roundData* rd = GameData::roundData.get();
  if (!rd || GameConfig::maxStarProgress <= 0 || rd->starProgress < GameConfig::maxStarProgress) return;
  ++rd->starCount;
  // Only a full meter's worth goes: a star that landed while the meter filled is kept.
  rd->starProgress -= GameConfig::maxStarProgress;
  AudioManager::instance().PlaySound(SfxType::starMax);
  engine::Tween::Kill(kFillTag);
  if (engine::Image* fill = ImageOf(StarPart("progress"))) fill->fillAmount = 0;
  Storage::instance().SaveRoundData();
  RefreshStarShow();
  // The first charge ever: the star tutorial, once.
  if (!GameData::isGuide && !Storage::instance().IsGuideStar() && HasWindow(WindowType::SkillUsageWindow))
    ShowStarGuide();
}

engine::Routine GameWindow::PlayStarDisappearAnima(std::function<void()> then) {
  while (GameData::roundData && GameData::roundData->starCount > 0) {
    engine::Tween::Kill(kFillTag);
    if (engine::Image* fill = ImageOf(StarPart("progress")))
      engine::Tween::Fill(fill, 0, kStarDrain).SetId(kFillTag).SetTarget(fill->node());
    co_await engine::WaitSeconds(kStarDrainStep);
    if (!GameData::roundData) break;
    const int left = --GameData::roundData->starCount;
    if (engine::Image* fill = ImageOf(StarPart("progress")); fill && left > 0) fill->fillAmount = 1;
    ShowStarCharges(left);
  }
  if (then) then();
}

}  // namespace bm
