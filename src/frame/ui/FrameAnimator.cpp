/*
 * Steps through a list of sprites on a timer and puts the current one on the node's Image. Update
 * decides when a step is due, Step moves the index and handles the ends, and Show writes the
 * sprite. The sign of the rate gives the direction, and its size gives the interval.
 */
#include "frame/ui/FrameAnimator.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace bm {

void FrameAnimator::Framerate(float value) {
  framerate = value;
  currentFramerate = value;
}

void FrameAnimator::Stop() {
  enabled = false;
  Reset();
}

// Only the index and direction change here; the picture on screen stays until the next step.
void FrameAnimator::Reset() {
  currentFramerate = framerate;
  currentFrameIndex = framerate < 0 && !frames.empty() ? static_cast<int>(frames.size()) - 1 : 0;
}

void FrameAnimator::Start() {
  image = node()->GetComponent<engine::Image>();
  currentFramerate = framerate;
}

float FrameAnimator::Now() const {
  engine::App* app = engine::App::Current();
  if (!app) return 0;
  return static_cast<float>(ignoreTimeScale ? app->unscaledTime() : app->time());
}

void FrameAnimator::Update(float) {
  if (frames.empty()) {
    enabled = false;
    return;
  }
  if (framerate == 0) return;
  float now = Now();
  // The interval is 1 / rate without its sign: 20 and -20 both wait 0.05 seconds. One update makes
  // at most one step, so a long frame does not skip pictures.
  if (now - timer > std::fabs(1 / framerate)) Step(now);
}

void FrameAnimator::Step(float now) {
  const int count = static_cast<int>(frames.size());
  int next = currentFrameIndex + (currentFramerate < 0 ? -1 : 1);
  if (next < 0 || next >= count) {
    auto listeners = FinishEvent;  // a listener may change the list
    for (auto& f : listeners)
      if (f) f();
    // Without looping the index stays on the end it reached, and disabling stops further updates.
    // The listeners have already run by then.
    if (!loop) {
      currentFrameIndex = next < 0 ? 0 : count - 1;
      enabled = false;
      return;
    }
  }
  // Wraps in both directions: with 4 frames, 4 becomes 0 and -1 becomes 3.
  currentFrameIndex = ((next % count) + count) % count;
  Show();
  timer = now;
}

void FrameAnimator::Show() {
  if (image) image->sprite = frames[currentFrameIndex];
}

// The listeners and the image pointer are not carried over; the copy finds the image of its own
// node in Start.
std::unique_ptr<engine::Component> FrameAnimator::Clone() const {
  auto copy = std::make_unique<FrameAnimator>();
  copy->frames = frames;
  copy->framerate = framerate;
  copy->ignoreTimeScale = ignoreTimeScale;
  copy->loop = loop;
  copy->currentFramerate = framerate;
  return copy;
}

}  // namespace bm
