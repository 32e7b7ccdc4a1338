#include "platform/AdManager.h"

#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "platform/NativeApi.h"

namespace bm {

bool AdManager::ShowVideo(const std::string& placement, std::function<void()> onReward) {
  if (showing_) {
    engine::Log::Warning("[AdManager] video " + placement + " refused: video " + placement_ +
                         " is still playing");
    return false;
  }
  NativeApi* api = NativeApi::Find();
  if (!api || !api->HasBridge()) {
    engine::Log::Warning("[AdManager] video " + placement + " refused: there is no SDK to show it");
    return false;
  }
  placement_ = placement;
  pending_ = std::move(onReward);
  showing_ = true;
  api->ShowRewardAd(
      placement,
      [this] {
        // Over before its reward runs: a reward may ask for the next video at once.
        showing_ = false;
        OnVideoEnd(true);
      },
      [this] { OnVideoClosed(); });
  return true;
}

void AdManager::OnVideoClosed() {
  showing_ = false;
  OnVideoEnd(false);
}

void AdManager::OnVideoEnd(bool watched) {
  // Taken and cleared before it runs, so a reward that asks for the next video cannot run twice.
  auto reward = std::move(pending_);
  pending_ = nullptr;
  if (!watched) {
    engine::Log::Info("[AdManager] video " + placement_ + " closed early: no reward");
    // Nothing came of it: the player is told why rather than left guessing.
    EventManager::instance().NotifyUIEvent(UIEventType::ShowFloatMsg, Param::Make(std::string(kClosedEarly)));
    return;
  }
  engine::Log::Info("[AdManager] video " + placement_ + " watched: reward");
  if (onVideoWatched) onVideoWatched();
  if (reward) reward();
}

}  // namespace bm
