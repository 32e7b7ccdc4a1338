/*
 * Writes the chained setters and playback calls of Tween and Sequence straight into the TweenState
 * that a handle shares with its copies. TweenManager reads the flags set here, such as playing and
 * bornFrame, when it next steps. An empty handle makes these calls do nothing, and Kill, Complete,
 * Pause, Play and Restart also leave a nested tween to its sequence.
 */
#include "engine/tween/TweenControls.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenState.h"

namespace engine {

template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
  if (state_) state_->timeline.ease = ease;
  return self();
}

template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
  if (state_) state_->timeline.delay = seconds > 0 ? seconds : 0;
  return self();
}

// Any negative count is stored as -1, the mark for endless.
template <class Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
  if (state_) {
    state_->timeline.loops = loops < 0 ? -1 : loops;
    state_->timeline.loopType = type;
  }
  return self();
}

template <class Self>
Self& TweenControls<Self>::SetId(const std::string& id) {
  if (state_) state_->id = id;
  return self();
}

template <class Self>
Self& TweenControls<Self>::SetTarget(const Node* node) {
  if (state_) state_->SetTarget(node);
  return self();
}

template <class Self>
Self& TweenControls<Self>::SetTarget(const Component* component) {
  if (state_) state_->SetTarget(component);
  return self();
}

template <class Self>
Self& TweenControls<Self>::SetUnscaled(bool unscaled) {
  if (state_) state_->unscaled = unscaled;
  return self();
}

template <class Self>
Self& TweenControls<Self>::SetAutoKill(bool autoKill) {
  if (state_) state_->autoKill = autoKill;
  return self();
}

template <class Self>
Self& TweenControls<Self>::SetRelative(bool relative) {
  if (state_) state_->relative = relative;
  return self();
}

// Each event holds one callback; setting another replaces the first.
template <class Self>
Self& TweenControls<Self>::OnStart(std::function<void()> callback) {
  if (state_) state_->onStart = std::move(callback);
  return self();
}

template <class Self>
Self& TweenControls<Self>::OnUpdate(std::function<void()> callback) {
  if (state_) state_->onUpdate = std::move(callback);
  return self();
}

template <class Self>
Self& TweenControls<Self>::OnStepComplete(std::function<void()> callback) {
  if (state_) state_->onStepComplete = std::move(callback);
  return self();
}

template <class Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return self();
}

template <class Self>
Self& TweenControls<Self>::OnKill(std::function<void()> callback) {
  if (state_) state_->onKill = std::move(callback);
  return self();
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
  // A nested tween is the sequence's to control.
  if (!state_ || state_->nested) return;
  // Callbacks run by Kill may reset or destroy this handle, so a local reference keeps the state
  // alive until the call returns.
  auto keep = state_;
  keep->Kill(complete);
}

template <class Self>
void TweenControls<Self>::Complete() {
  if (!state_ || state_->nested || state_->killed) return;
  auto keep = state_;
  keep->CompleteNow();
  // When lost is set, a target has vanished, so the state is dropped without the usual Kill.
  // Otherwise the tween ends as in TweenManager::Step, unless a callback has already killed it.
  if (keep->lost)
    keep->Drop();
  else if (keep->complete && !keep->killed) {
    if (keep->autoKill)
      keep->Kill(false);
    else
      keep->playing = false;
  }
}

template <class Self>
void TweenControls<Self>::Pause() {
  if (state_ && !state_->nested) state_->playing = false;
}

// A finished tween stays finished here; Restart is the way to run it again.
template <class Self>
void TweenControls<Self>::Play() {
  if (state_ && !state_->nested && !state_->killed && !state_->complete) state_->playing = true;
}

template <class Self>
void TweenControls<Self>::Restart() {
  if (!state_ || state_->nested || state_->killed) return;
  auto keep = state_;
  keep->Rewind();
  keep->playing = true;
  // Step skips a tween born in the current frame, so a restart begins with the next frame, like a
  // new tween.
  keep->bornFrame = detail::CurrentFrame();
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
  return state_ && state_->IsActive();
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
  return state_ && state_->IsPlaying();
}

template <class Self>
bool TweenControls<Self>::IsComplete() const {
  return state_ && state_->complete;
}

// With a delay of 1 s and two loops of 0.5 s this gives 2, or 0.5 without includeLoops.
template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
  if (!state_) return 0;
  return includeLoops ? static_cast<float>(state_->timeline.TotalDuration()) : state_->timeline.duration;
}

template <class Self>
float TweenControls<Self>::Elapsed() const {
  return state_ ? static_cast<float>(state_->position) : 0;
}

template <class Self>
const std::string& TweenControls<Self>::id() const {
  // Static, because an empty handle still has to return a reference that outlives the call.
  static const std::string none;
  return state_ ? state_->id : none;
}

// The member bodies are visible in this .cpp alone and the header declares both instantiations
// extern, so another handle type needs a line in each place.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

}  // namespace engine
