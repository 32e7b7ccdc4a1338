#pragma once
#include <functional>
#include <string>

#include "desktop/VideoStandIn.h"
#include "frame/Singleton.h"

namespace bm {

// Reward videos. One plays at a time; its reward runs once, and only when the
// video was watched to the end. On a desktop the video is VideoStandIn.
class AdManager : public Singleton<AdManager> {
 public:
  // Counts a video watched to the end (tasks, achievements); the app installs it,
  // since those live above this layer.
  std::function<void()> onVideoWatched;

  // Plays a reward video for the placement; onReward runs after it is watched
  // to the end. False, with a log line, while another video plays or when none can be shown.
  bool ShowVideo(const std::string& placement, std::function<void()> onReward);
  bool IsShowingVideo() const { return video_.IsPlaying(); }
  // The desktop video (tests press its close button and read its countdown).
  engine::VideoStandIn& standIn() { return video_; }

 private:
  std::function<void()> pending_;
  std::string placement_;
  engine::VideoStandIn video_;

  void OnVideoEnd(bool watched);
};

}  // namespace bm
