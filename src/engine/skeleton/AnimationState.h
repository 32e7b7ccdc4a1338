#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine {

// Plays a skeleton's animations on numbered tracks; later tracks override what
// earlier ones drive. Knows no node: Update advances time and runs callbacks,
// Pose reads the look. An entry set during a frame starts counting with the
// next frame (its first update shows its first moment).
class AnimationState {
 public:
  float timeScale = 1;
  // Run for every entry on every track, after the entry's own callback.
  std::function<void(TrackEntry&)> onStart, onComplete, onEnd;

  void SetData(std::shared_ptr<const SkeletonData> data) { data_ = std::move(data); }
  const std::shared_ptr<const SkeletonData>& data() const { return data_; }

  // Plays `name` now, replacing the track's current entry and its queue. An
  // unknown name logs an error and plays as a zero-length animation, so its
  // completion still comes (on the next update).
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  // Queues `name` after the track's last entry: with delay <= 0 when that entry's
  // pass ends (plus delay), else `delay` seconds after it starts.
  std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void ClearTrack(int track);
  void ClearTracks();
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }
  // Some track has an entry (playing, holding its end, or waiting to start).
  bool HasCurrent() const;

  void Update(float dt);
  SkeletonPose Pose() const;
  // The entry whose parts show: the last track's that plays an animation with
  // parts; null when none does. With `waiting`, an entry still waiting out
  // its delay counts too.
  const TrackEntry* PartsEntry(bool waiting = false) const;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::deque<std::shared_ptr<TrackEntry>> queue;
  };
  std::vector<Track> tracks_;
  std::shared_ptr<const SkeletonData> data_;

  std::shared_ptr<TrackEntry> MakeEntry(int track, const std::string& name, bool loop);
  Track* TrackAt(int track, bool create);
  void Advance(int track, float delta);
  void End(const std::shared_ptr<TrackEntry>& entry);
  void FireStart(TrackEntry& e);
  void FireComplete(TrackEntry& e);
};

}  // namespace engine
