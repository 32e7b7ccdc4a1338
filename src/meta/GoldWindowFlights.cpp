// The two coin flights of the gold display: AddGold scatters the coins around
// their start and flies them to the icon; AddGoldOnArea bursts them out, then
// collects them.
#include <cmath>
#include <numbers>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "data/SoundType.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/Timer.h"
#include "frame/audio/AudioManager.h"
#include "frame/resource/PoolManager.h"
#include "meta/GoldWindow.h"

namespace bm {
namespace {
using engine::Node;
using engine::Vec3;

// Noise sampled away from the lattice, so neighbouring draws differ.
constexpr float kNoiseRow = 0.5f;
constexpr int kNoiseSpan = 9999;
}  // namespace

Node* GoldWindow::TakeCoin(const Flight& flight) {
  Node* coin = PoolManager::instance().Get(kPool);
  if (!coin) return nullptr;
  // As a child of this display the coin shares the local space of the icon and of the converted
  // start point.
  coin->SetParent(node(), false);
  // Set on each take, since a pooled coin may still carry the scale of its last flight.
  const float scale = flight.preGoldValue == kBigCoin ? kBigCoinScale : 1.0f;
  coin->localScale = Vec3{scale, scale, 1};
  return coin;
}

void GoldWindow::Land(const std::shared_ptr<Flight>& flight, Node* coin, bool onArea) {
  // Recycled before the stopped test, so coins of a stopped flight go back to the pool too.
  PoolManager::instance().Recycle(kPool, coin);
  if (flight->stopped) return;
  ++flight->collectNum;
  // With 100 gold before and a 23 gold AddGold grant, the label runs 105, 110, 115, and the fourth
  // coin shows the stored total instead of 120.
  flight->curGold += flight->preGoldValue;
  const bool last = flight->collectNum >= flight->num;
  if (!last) {
    ShowLabel(flight->curGold);
    return;
  }
  // The last coin shows what is stored, whatever the coins added up to.
  RefreshGold();
  flight->stopped = true;
  std::erase(flights_, flight);
  if (flights_.empty()) SortAbove(false);
  auto then = std::exchange(flight->grant->then, nullptr);
  if (!then) return;
  if (onArea)
    Timer::instance().AddTimer(kThenDelay, then, 1);
  else
    then();
}

// Sends off one coin per frame. The flight is taken by value because the routine goes on after its
// caller has returned, and its copy keeps the flight alive.
engine::Routine GoldWindow::FlyToIcon(std::shared_ptr<Flight> flight) {
  const Vec3 start = node()->InverseTransformPoint(flight->grant->from);
  AudioManager::instance().PlaySound(SfxType::gold);
  for (int i = 0; i < flight->num; ++i) {
    if (Node* coin = TakeCoin(*flight)) {
      const float p1 =
          engine::PerlinNoise(static_cast<float>(engine::Random::Range(1, kNoiseSpan)), kNoiseRow);
      const float p2 =
          engine::PerlinNoise(kNoiseRow, static_cast<float>(engine::Random::Range(1, kNoiseSpan)));
      // Maps noise from 0..1 to -offset..offset around the start: with an offset of 80, a value of
      // 0.25 gives (0.5 - 1) * 80 = -40.
      coin->localPosition = start + Vec3{(2 * p1 - 1) * offset, (2 * p2 - 1) * offset, 0};
      const Vec3 to = goldIcon ? goldIcon->localPosition : Vec3{};
      engine::Sequence::Create()
          .SetId(kFlyTag)
          .SetTarget(coin)
          .Append(engine::Tween::LocalMove(coin, to, kFlyTime))
          .AppendCallback([this, flight, coin] { Land(flight, coin, false); });
    } else {
      // No coin to show: it lands at once, so the flight still ends.
      Land(flight, nullptr, false);
    }
    co_await engine::NextFrame();
  }
}

engine::Routine GoldWindow::BurstAndCollect(std::shared_ptr<Flight> flight) {
  const Vec3 start = node()->InverseTransformPoint(flight->grant->from);
  for (int i = 0; i < flight->num; ++i) {
    Node* coin = TakeCoin(*flight);
    // A null is stored as well, so the collecting loop still counts that coin and the flight can
    // reach its full number.
    flight->goldList.push_back(coin);
    if (coin) {
      coin->localPosition = start;
      const float a = static_cast<float>(engine::Random::Range(0, 359)) * std::numbers::pi_v<float> / 180;
      const float b = static_cast<float>(engine::Random::Range(0, kSpreadRadius - 1));
      const float r = static_cast<float>(engine::Random::Range(0, kSpreadRadius - 1));
      // The two axes draw separate radii: an angle of 30 degrees with b = 100 and r = 60 lands at
      // about (50, 52) from the start.
      engine::Tween::LocalMove(coin, start + Vec3{std::sin(a) * b, std::cos(a) * r, 0}, kSpreadTime)
          .SetTarget(coin);
    }
    co_await engine::NextFrame();
  }
  // Gives the last coin time to finish its burst before the first one is collected.
  co_await engine::WaitSeconds(kSpreadTime);
  AudioManager::instance().PlaySound(SfxType::gold);
  const Vec3 to = goldIcon ? goldIcon->localPosition : Vec3{};
  for (Node* coin : flight->goldList) {
    if (coin && !coin->isDestroyed()) {
      // A burst still running would pull the coin's position against the new flight.
      engine::Tween::KillTarget(coin);
      engine::Sequence::Create()
          .SetId(kFlyTag)
          .SetTarget(coin)
          .Append(engine::Tween::LocalMove(coin, to, kCollectTime))
          .AppendCallback([this, flight, coin] { Land(flight, coin, true); });
    } else {
      // A coin that is missing or was destroyed meanwhile counts as landed, otherwise the
      // completion would never come.
      Land(flight, nullptr, true);
    }
    co_await engine::NextFrame();
  }
}

}  // namespace bm
