#pragma once
#include <functional>
#include <string>

#include "frame/Singleton.h"

namespace bm {

// Reward videos, shown by the publisher SDK through NativeApi. One plays at a
// time; its reward runs once, and only when the SDK reports it watched to the
// end. On a desktop the video is the desktop SDK's VideoStandIn.
class AdManager : public Singleton<AdManager> {
 public:
  // Counts a video watched to the end (tasks, achievements); the app installs it,
  // since those live above this layer.
  std::function<void()> onVideoWatched;
  // Said when a video ends before its reward.
  static constexpr const char* kClosedEarly = "看完视频才能获得奖励";

  // Plays a reward video for the placement; onReward runs after it is watched
  // to the end; closed early, the player is told so. False, with a log line, while another video plays or
  // when none can be shown.
  bool ShowVideo(const std::string& placement, std::function<void()> onReward);
  // From ShowVideo until the SDK says the video went away.
  bool IsShowingVideo() const { return showing_; }

 private:
  std::function<void()> pending_;
  std::string placement_;
  bool showing_ = false;

  void OnVideoEnd(bool watched);
  void OnVideoClosed();
};

}  // namespace bm
