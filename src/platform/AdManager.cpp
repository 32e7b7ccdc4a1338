#include "platform/AdManager.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace bm {

bool AdManager::ShowVideo(const std::string& placement, std::function<void()> onReward) {
  if (video_.IsPlaying()) {
    engine::Log::Warning("[AdManager] video " + placement + " refused: video " + placement_ + " is still playing");
    return false;
  }
  engine::App* app = engine::App::Current();
  if (!app || !app->root()) {
    engine::Log::Warning("[AdManager] video " + placement + " refused: there is no screen to play it on");
    return false;
  }
  placement_ = placement;
  pending_ = std::move(onReward);
  if (!video_.Play(app->root(), [this](bool watched) { OnVideoEnd(watched); })) {
    pending_ = nullptr;
    engine::Log::Warning("[AdManager] video " + placement + " could not start");
    return false;
  }
  return true;
}

void AdManager::OnVideoEnd(bool watched) {
  // Taken and cleared before it runs, so a reward that asks for the next video cannot run twice.
  auto reward = std::move(pending_);
  pending_ = nullptr;
  if (!watched) {
    engine::Log::Info("[AdManager] video " + placement_ + " closed early: no reward");
    return;
  }
  engine::Log::Info("[AdManager] video " + placement_ + " watched: reward");
  if (onVideoWatched) onVideoWatched();
  if (reward) reward();
}

}  // namespace bm
