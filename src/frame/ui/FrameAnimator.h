#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace bm {

// A flip-book: shows its pictures one after another on the node's image.
// Runs while enabled; a negative frame rate plays backwards.
class FrameAnimator : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::Sprite>> frames;
  float framerate = 20;         // frames per second
  bool ignoreTimeScale = true;  // step on real time
  bool loop = true;
  // Raised each time the play runs off either end.
  std::vector<std::function<void()>> FinishEvent;
  engine::Image* image = nullptr;  // the target, found when the component starts
  int currentFrameIndex = 0;
  float timer = 0;              // time of the last frame step
  float currentFramerate = 20;  // its sign is the stepping direction

  float Framerate() const { return framerate; }
  void Framerate(float value);
  bool IgnoreTimeScale() const { return ignoreTimeScale; }
  void IgnoreTimeScale(bool value) { ignoreTimeScale = value; }
  bool Loop() const { return loop; }
  void Loop(bool value) { loop = value; }

  void Play() { enabled = true; }
  void Pause() { enabled = false; }
  // Disables and rewinds.
  void Stop();
  // Index 0, or the last frame when playing backwards.
  void Reset();

  void Start() override;
  void Update(float dt) override;
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  float Now() const;
  void Step(float now);
  void Show();
};

}  // namespace bm
