/*
 * Keeps the list of tweens and moves the playing ones forward once per Step. Add appends to the
 * list, Step advances tweens or drops those whose target is gone, and Sweep erases killed and
 * nested entries afterwards. While stepping_ is set the list may grow but must not shrink, because
 * Step indexes into it while callbacks start and kill tweens.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/tween/TweenState.h"

namespace engine {

TweenManager& TweenManager::Instance() {
  static TweenManager m;
  return m;
}

void TweenManager::Add(std::shared_ptr<detail::TweenState> tween) {
  tween->bornFrame = detail::CurrentFrame();
  tweens_.push_back(std::move(tween));
}

void TweenManager::Step(float dt, float unscaledDt) {
  const long frame = detail::CurrentFrame();
  stepping_ = true;
  // Tweens added by callbacks land past `count`; they wait for the next frame anyway.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenState> t = tweens_[i];  // callbacks may drop every other reference
    if (t->killed || t->nested) continue;
    // Tested before the paused check, so a paused tween also goes when its target does.
    if (!t->TargetsAlive()) {
      t->lost = true;
      t->Drop();
      continue;
    }
    if (!t->playing || t->complete) continue;
    // A tween added or restarted in this frame waits for the next one; a negative frame number
    // turns the wait off.
    if (frame >= 0 && t->bornFrame == frame) continue;
    t->Goto(t->position + double(t->unscaled ? unscaledDt : dt));
    if (t->lost) {
      t->Drop();
      continue;
    }
    if (t->complete && !t->killed) {
      if (t->autoKill)
        t->Kill(false);
      else
        t->playing = false;
    }
  }
  stepping_ = false;
  Sweep();
}

void TweenManager::Sweep() {
  // Erasing during a step would shift entries under the index loop; Step sweeps when it is done.
  if (stepping_) return;
  std::erase_if(tweens_, [](const auto& t) { return t->killed || t->nested; });
}

void TweenManager::Clear() {
  for (auto& t : tweens_) t->Drop();
  // Step may still be indexing up to its count, so during a step the entries stay in the list.
  if (!stepping_) tweens_.clear();
}

template <class Match>
int TweenManager::KillMatching(Match match, bool complete) {
  // A copy: completing a tween runs callbacks that may add or kill others.
  std::vector<std::shared_ptr<detail::TweenState>> hits;
  for (auto& t : tweens_)
    if (!t->killed && !t->nested && match(*t)) hits.push_back(t);
  int killed = 0;
  for (auto& t : hits) {
    // Callbacks of an earlier hit may have killed this one, and it is then not counted: if the
    // first of three kills the second, the result is 2.
    if (t->killed) continue;
    t->Kill(complete);
    ++killed;
  }
  Sweep();
  return killed;
}

int TweenManager::KillById(const std::string& id, bool complete) {
  return KillMatching([&](const detail::TweenState& t) { return t.id == id; }, complete);
}

int TweenManager::KillByTarget(const void* target, bool complete) {
  if (!target) return 0;
  return KillMatching([&](const detail::TweenState& t) { return t.target == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillMatching([](const detail::TweenState&) { return true; }, complete);
}

// Paused tweens and finished ones kept without auto-kill count as active too.
int TweenManager::ActiveCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed && !t->nested; }));
}

int TweenManager::CountById(const std::string& id) const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) {
    return !t->killed && !t->nested && t->id == id;
  }));
}

int TweenManager::CountByTarget(const void* target) const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) {
    return !t->killed && !t->nested && t->target == target;
  }));
}

}  // namespace engine
