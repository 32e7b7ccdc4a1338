/*
 * Prepares what the start-up needs and then launches it: the reward video's length from the
 * environment, the handler that credits a watched video to tasks and achievements, and last the
 * node carrying Main.
 */
#include "app/GameStart.h"

#include <cstdlib>
#include <string>

#include "data/AchieveType.h"
#include "desktop/VideoStandIn.h"
#include "engine/core/Log.h"
#include "frame/Main.h"
#include "meta/AchieveManager.h"
#include "meta/TaskManager.h"
#include "platform/AdManager.h"

namespace bm {
namespace {

// BM_VIDEO_SECONDS sets how long the desktop reward video lasts.
void ReadVideoSeconds() {
  const char* env = std::getenv("BM_VIDEO_SECONDS");
  if (!env || !*env) return;
  char* end = nullptr;
  const float seconds = std::strtof(env, &end);
  // Trailing text such as "5s" fails the end check, and NaN fails both comparisons.
  if (end && *end == '\0' && seconds > 0 && seconds <= 60) {
    engine::VideoStandIn::seconds = seconds;
  } else {
    engine::Log::Warning("BM_VIDEO_SECONDS must be a number of seconds from above 0 to 60; keeping " +
                         std::to_string(engine::VideoStandIn::seconds));
  }
}

}  // namespace

engine::Node* StartGame(engine::App& app) {
  ReadVideoSeconds();
  AdManager::instance().onVideoWatched = [] {
    TaskManager::instance().UpdateWatchVideo();
    AchieveManager::instance().UpdateAchieveProgress(AchieveType::WatchVideo, 0);
  };
  // Comes last because adding Main already runs its Awake.
  engine::Node* start = app.root()->CreateChild("Start");
  start->AddComponent<Main>();
  return start;
}

}  // namespace bm
