// The game screen's skills: casting the aimed bomb or star on a touched block,
// and the star's four beams with the blocks they hit.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Collider.h"
#include "frame/Timer.h"
#include "frame/Util.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/WindowManager.h"
#include "game/Block.h"
#include "game/ColliderListener.h"
#include "game/GameWindow.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
using engine::Node;
using engine::Vec3;

constexpr const char* kNotStartedMsg = "拖动方块开始后才能使用技能";
constexpr const char* kNoStarMsg = "集满星星能量才能使用星星技能";
constexpr const char* kStarPool = "starSkill";
// Beams and the effects of the blocks they hit stand this far above the block's centre.
constexpr float kStarLift = 50;
// A beam's sensor: small enough to meet only its own row or column.
constexpr float kSensorSize = 40;

struct Beam {
  float rotation;  // degrees about z
  bool horizontal;
  bool toStart;  // toward the left or the bottom edge
};
constexpr Beam kBeams[] = {{90, true, true}, {-90, true, false}, {0, false, false}, {180, false, true}};

// The sensor rides on the block's centre line, while the beam's picture stands kStarLift above it.
void PlaceSensor(Node* beam, float rotation) {
  auto* sensor = beam->GetComponent<engine::Collider>();
  if (!sensor) sensor = beam->AddComponent<engine::Collider>();
  sensor->size = {kSensorSize, kSensorSize};
  const float a = -rotation * 3.14159265f / 180;
  // (0, -kStarLift) in the beam's own turned frame.
  sensor->offset = {kStarLift * std::sin(a), -kStarLift * std::cos(a)};
  sensor->layer = ColliderListener::kSweepLayer;
  sensor->collidesWith = 1u << ColliderListener::kBlockLayer;
}

}  // namespace

void GameWindow::CastSkill(int id) {
  // Taken once: a second touch of the same cast finds nothing aimed.
  switch (LogicMgr::instance().TakeSkillCast()) {
    case SkillType::Boom:
      CastBoomSkill(id, 3, 0);
      break;
    case SkillType::Star:
      CastStarSkill(id);
      break;
    default:
      Util::LogError("使用技能出错 id:{0}", id);
      break;
  }
}

void GameWindow::OnClickStarBtn() {
  const _roundData* rd = GameData::roundData.get();
  if (GameData::gameState == GameState::WaitToStart) {
    WindowManager::instance().ShowFloatMsg(kNotStartedMsg);
    return;
  }
  // From a lost, paused or busy round the star would restart play.
  if (GameData::gameState != GameState::Running || !rd) return;
  if (rd->starCount <= 0) {
    WindowManager::instance().ShowFloatMsg(kNoStarMsg);
    return;
  }
  HideTipPanel();
  LogicMgr::instance().SetGameState(GameState::UsingProp);
  LogicMgr::instance().SetSkillType(SkillType::Star);
  SetSkillMaskState(true);
}

void GameWindow::CastStarSkill(int center) {
  RefreshStarShow();
  SetSkillMaskState(false);
  LogicMgr& logic = LogicMgr::instance();
  Block* view = logic.GetBlockObj(center);
  if (!view || !view->go || !effectParent) {
    engine::Log::Error("GameWindow: the star was cast on block " + std::to_string(center) +
                       ", which has no view");
    logic.CheckUpdatedPointAfterSkill();
    return;
  }
  const Vec3 c = Reframe(view->go->parent(), effectParent, view->go->localPosition);
  const Vec3 start{c.x, c.y + kStarLift, c.z};
  for (const Beam& beam : kBeams) {
    Node* go = TakeFromPool(kStarPool, effectParent, start);
    if (!go) continue;
    go->localRotation = beam.rotation;
    PlaceSensor(go, beam.rotation);
    if (engine::SkeletonAnimation* anim = SkeletonOn(go, kStarPool)) anim->SetAnimation(0, "wujiao", true);
    const Vec3 end =
        beam.horizontal
            ? Vec3{beam.toStart ? GameConfig::Broder_left : GameConfig::Broder_right, start.y, c.z}
            : Vec3{c.x, beam.toStart ? GameConfig::Broder_down : GameConfig::Broder_up, c.z};
    engine::Tween::LocalMove(go, end, kStarSweep).SetTarget(go);
    starBeams_.push_back(go);
  }
  Timer::instance().AddTimer(
      kStarSweep,
      [this] {
        for (Node* beam : starBeams_) {
          engine::Tween::KillTarget(beam);
          if (!beam->isDestroyed()) PoolManager::instance().Recycle(kStarPool, beam);
        }
        starBeams_.clear();
        LogicMgr::instance().CheckUpdatedPointAfterSkill();
      },
      1);
}

void GameWindow::BlockDestoryByStar(int id, const Vec3& position) {
  const Vec3 fx = Reframe(blockParent, effectParent, position) + Vec3(0, kStarLift, 0);
  DoPlayMergeEffect("star boom", fx.x, fx.y, fx.z);
  if (!GameData::GetBlock(id)) return;
  const int points = LogicMgr::instance().DestoryBlockByStar(id);
  if (points > 0) {
    const Vec3 label = Reframe(blockParent, scoreParent, position) + Vec3(0, kStarLift, 0);
    PlayScoreAnima(points, label.x, label.y, label.z);
    GetScore(points);
  }
  AudioManager::instance().PlaySound(SfxType::getStar);
}

}  // namespace bm
