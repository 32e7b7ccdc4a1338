/*
 * Plays animations on numbered tracks, each with one current entry and a queue of entries to
 * follow. Update moves each track's time on, and Advance turns that time into start and complete
 * callbacks and switches to the next queued entry when its moment comes. Callbacks may change any
 * track, so Advance checks after each one that its entry is still current. Pose then combines the
 * current entries without changing them.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kEpsilon = 1e-5f;
// Callbacks that keep re-queueing must not hang a frame.
constexpr int kMaxEventsPerUpdate = 64;

long CurrentFrame() { return App::Current() ? App::Current()->frameCount() : -1; }

template <class F, class... Args>
void Call(const F& f, Args&... args) {
  if (!f) return;
  auto copy = f;  // the callback may replace itself
  copy(args...);
}

}  // namespace

// Creating a track also creates the empty ones below it. The pointer is into the vector, so it
// must not be used after anything that may add a track, callbacks included.
AnimationState::Track* AnimationState::TrackAt(int track, bool create) {
  if (track < 0) return nullptr;
  if (track >= static_cast<int>(tracks_.size())) {
    if (!create) return nullptr;
    tracks_.resize(track + 1);
  }
  return &tracks_[track];
}

// An unknown name still gives an entry, with duration 0 and no animation, so callers can set
// callbacks on the result without a null check.
std::shared_ptr<TrackEntry> AnimationState::MakeEntry(int track, const std::string& name, bool loop) {
  auto e = std::make_shared<TrackEntry>();
  e->trackIndex = track;
  e->animationName = name;
  e->loop = loop;
  e->data_ = data_;
  e->animation_ = data_ ? data_->Find(name) : nullptr;
  if (!e->animation_)
    Log::Error("skeleton " + (data_ ? data_->name : std::string("(no data)")) + ": no animation \"" + name +
               "\"");
  e->duration = e->animation_ ? e->animation_->duration : 0;
  e->bornFrame_ = CurrentFrame();
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  auto e = MakeEntry(track, name, loop);
  Track* t = TrackAt(track, true);
  if (!t) {
    Log::Error("skeleton: no track " + std::to_string(track));
    return e;
  }
  for (auto& queued : t->queue) queued->ended_ = true;  // never started, so no end callback
  t->queue.clear();
  // The new entry is in place before the old one's end callbacks run, so they see it as current,
  // and an animation they set is not overwritten.
  auto old = std::exchange(t->current, e);
  if (old) End(old);
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, const std::string& name, bool loop,
                                                         float delay) {
  auto e = MakeEntry(track, name, loop);
  Track* t = TrackAt(track, true);
  if (!t) {
    Log::Error("skeleton: no track " + std::to_string(track));
    return e;
  }
  std::shared_ptr<TrackEntry> last = t->queue.empty() ? t->current : t->queue.back();
  if (!last) {
    t->current = e;
    // On an empty track the delay is a countdown: 0.5 starts the time at -0.5, and the entry
    // starts on reaching 0.
    e->trackTime = -std::max(delay, 0.0f);
    return e;
  }
  // A delay of zero or less counts from the end of the previous entry, or from the end of its
  // present pass if it loops. With a duration of 2 and a track time of 5, that pass ends at (2 +
  // 1) * 2 = 6, so a delay of -0.5 switches at 5.5. A positive delay is itself the switch time on
  // the previous entry's track.
  if (delay <= 0) {
    float d = last->duration;
    float end = d;
    if (last->loop && d > 0) end = (std::floor(std::max(last->trackTime, 0.0f) / d) + 1) * d;
    e->startAt_ = std::max(0.0f, end + delay);
  } else {
    e->startAt_ = delay;
  }
  t->queue.push_back(e);
  return e;
}

void AnimationState::ClearTrack(int track) {
  Track* t = TrackAt(track, false);
  if (!t) return;
  for (auto& queued : t->queue) queued->ended_ = true;
  t->queue.clear();
  auto old = std::exchange(t->current, nullptr);
  if (old) End(old);
}

void AnimationState::ClearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track].current;
}

bool AnimationState::HasCurrent() const {
  for (const Track& t : tracks_)
    if (t.current) return true;
  return false;
}

void AnimationState::End(const std::shared_ptr<TrackEntry>& entry) {
  if (entry->ended_) return;
  // Set before the callbacks, so an end that is triggered again from inside them is not reported
  // twice.
  entry->ended_ = true;
  Call(entry->onEnd);
  Call(onEnd, *entry);
}

void AnimationState::FireStart(TrackEntry& e) {
  Call(e.onStart);
  Call(onStart, e);
}

void AnimationState::FireComplete(TrackEntry& e) {
  Call(e.onComplete);
  Call(onComplete, e);
}

void AnimationState::Update(float dt) {
  const long frame = CurrentFrame();
  for (size_t i = 0; i < tracks_.size(); ++i) {
    std::shared_ptr<TrackEntry> e = tracks_[i].current;
    if (!e) continue;
    float delta = dt * timeScale * e->timeScale;
    // An entry set during this frame shows its first moment before time moves. Advance is still
    // called, so its start callback can fire.
    if (frame >= 0 && e->bornFrame_ == frame) delta = 0;
    Advance(static_cast<int>(i), delta);
  }
}

// Each turn of the loop handles one entry, and a switch goes round again with the leftover time,
// so one long update can pass through several short entries. The local shared pointer keeps the
// entry alive when a callback replaces it.
void AnimationState::Advance(int track, float delta) {
  int events = 0;
  for (;;) {
    std::shared_ptr<TrackEntry> e = tracks_[track].current;
    if (!e) return;
    auto stillCurrent = [&] { return tracks_[track].current == e; };
    const float before = e->trackTime;
    e->trackTime += delta;
    if (!e->started_ && e->trackTime >= 0) {
      e->started_ = true;
      FireStart(*e);
      if (!stillCurrent()) return;
    }
    if (e->trackTime >= 0) {
      const float d = e->duration;
      // The number of passes finished so far, compared with those already reported. A loop of
      // length 1 at time 2.5 has finished 2, so with none reported yet, complete fires twice.
      int passes;
      if (!e->loop)
        passes = e->trackTime >= d - kEpsilon ? 1 : 0;
      else if (d > 0)
        passes = static_cast<int>(std::floor((e->trackTime + kEpsilon) / d));
      else  // a zero-length loop ends a pass on every update
        passes = e->completions_ + (delta > 0 || before < 0 || e->completions_ == 0 ? 1 : 0);
      // Passes beyond the limit are skipped without callbacks: with 100 finished and none
      // reported, the count jumps to 36 and the last 64 fire.
      if (passes - e->completions_ > kMaxEventsPerUpdate) e->completions_ = passes - kMaxEventsPerUpdate;
      while (e->completions_ < passes) {
        ++e->completions_;
        FireComplete(*e);
        if (!stillCurrent()) return;
        if (++events > kMaxEventsPerUpdate) return;
      }
    }
    Track& t = tracks_[track];
    if (t.queue.empty()) return;
    std::shared_ptr<TrackEntry> next = t.queue.front();
    if (e->trackTime < next->startAt_ - kEpsilon) return;
    // The time past the switch carries into the next entry, in its own time scale.
    float overshoot = std::max(0.0f, e->trackTime - next->startAt_);
    // Dividing gives back time before the old entry's scale: 0.4 past the switch at scale 2 is
    // 0.2, which becomes 0.1 for a next entry at scale 0.5. A scale of 0 has no such time and
    // carries nothing over.
    overshoot = e->timeScale != 0 ? overshoot / e->timeScale * next->timeScale : 0;
    t.queue.pop_front();
    t.current = next;
    // -1 matches no real frame, so Update's rule for new entries does not hold this one back.
    next->bornFrame_ = -1;
    End(e);
    // The end callbacks may have put another entry on the track, and the leftover time is not
    // meant for that one.
    if (tracks_[track].current != next) return;
    if (++events > kMaxEventsPerUpdate) return;
    delta = overshoot;
  }
}

float TrackEntry::animationTime() const {
  // A loop wraps (duration 2, time 5 gives 1), while other entries stay on their last moment. A
  // countdown below zero reads as 0.
  float t = loop && duration > 0 ? std::fmod(trackTime, duration) : std::min(trackTime, duration);
  return std::max(t, 0.0f);
}

SkeletonPose AnimationState::Pose() const {
  SkeletonPose pose;
  // Goes from the lowest track up, handing each animation the pose the lower tracks have already
  // been through. Entries still counting down add nothing.
  for (const Track& t : tracks_) {
    const TrackEntry* e = t.current.get();
    if (!e || !e->animation_ || e->trackTime < 0) continue;
    e->animation_->PoseAt(e->animationTime(), pose);
  }
  return pose;
}

const TrackEntry* AnimationState::PartsEntry(bool waiting) const {
  // Searched from the highest track down, so the topmost entry with parts wins. `waiting` also
  // admits entries that are still counting down.
  for (auto t = tracks_.rbegin(); t != tracks_.rend(); ++t) {
    const TrackEntry* e = t->current.get();
    if (e && e->animation_ && (waiting || e->trackTime >= 0) && !e->animation_->parts.empty()) return e;
  }
  return nullptr;
}

}  // namespace engine
