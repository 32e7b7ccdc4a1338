#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

// One animation played on a track of an AnimationState. Hold it by the
// shared_ptr that SetAnimation and AddAnimation return.
class TrackEntry {
 public:
  int trackIndex = 0;
  std::string animationName;
  bool loop = false;
  float timeScale = 1;
  float trackTime = 0;  // seconds played (below 0 while a queued start waits)
  float duration = 0;   // length of one pass of the animation

  // Entry callbacks run before the state's callbacks of the same kind.
  std::function<void()> onStart;     // the first update it plays in
  std::function<void()> onComplete;  // the end of every pass (once for a non-looping entry)
  std::function<void()> onEnd;       // replaced or cleared off its track

  // How many passes have ended.
  int completedPasses() const { return completions_; }
  bool isComplete() const { return completions_ > 0; }
  // Null for a name the skeleton does not have.
  const SkeletonData::Animation* animation() const { return animation_; }
  const std::shared_ptr<const SkeletonData>& data() const { return data_; }
  // Where in its animation the entry stands: a loop wraps, a single pass holds its end.
  float animationTime() const;

 private:
  friend class AnimationState;
  std::shared_ptr<const SkeletonData> data_;            // keeps animation_ alive
  const SkeletonData::Animation* animation_ = nullptr;  // null: unknown name, plays as zero length
  float startAt_ = 0;  // when queued: the previous entry's track time at which this one starts
  long bornFrame_ = -1;
  int completions_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace engine
