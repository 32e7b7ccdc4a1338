#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/resource/Sprite.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonParts.h"

namespace engine {

class Image;

// Skeletal animation stand-in: plays named animations of a SkeletonData on
// tracks and shows them on its node: the sprite and colour of the node's Image
// (one is added if the node has none), and the node's local scale (x, y) and
// rotation. Only what the playing animation drives is written, so a skeleton
// without a rotation curve can be turned by game code. An animation with parts
// shows them as child nodes drawn in order above the node's own picture. Stepped once per frame
// (after tweens) on scaled time while the node is active.
class SkeletonAnimation : public Component {
 public:
  using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string&)>;
  // Turns a sprite name of the data into a sprite; set by the resource layer.
  // While it is null (or answers null) the image keeps its sprite.
  static SpriteResolver spriteResolver;

  float timeScale = 1;
  bool freeze = false;        // not stepped at all while true
  bool unscaledTime = false;  // step on wall time instead of game time
  Color color;                // tint; multiplied with the image's own colour and the animated alpha
  // Played on track 0 when the component starts, unless something plays already.
  std::string startingAnimation;
  bool startingLoop = false;

  SkeletonAnimation();
  ~SkeletonAnimation() override;

  // Loads "FX/<name>.json"; false (with a logged error) when it cannot be read.
  bool SetSkeleton(const std::string& name);
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  const std::string& skeletonName() const { return skeletonName_; }

  AnimationState& state() { return state_; }
  const AnimationState& state() const { return state_; }
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop) {
    return state_.SetAnimation(track, name, loop);
  }
  std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop, float delay = 0) {
    return state_.AddAnimation(track, name, loop, delay);
  }
  void ClearTrack(int track) { state_.ClearTrack(track); }
  void ClearTracks() { state_.ClearTracks(); }
  // Name of the animation playing on the track, "" when none.
  std::string AnimationName(int track = 0) const;

  // Writes the current pose to the node now (StepAll does it every frame).
  void ApplyPose();

  void Start() override;
  void OnDestroy() override;
  // The copy shares the data and settings and plays nothing until told (or its starting animation).
  std::unique_ptr<Component> Clone() const override;

  static void StepAll(const FrameTime& ft);

 private:
  AnimationState state_;
  SkeletonParts parts_;
  std::string skeletonName_;
  std::string shownSprite_;
  Color baseColor_;
  bool baseCaptured_ = false;

  Image* EnsureImage();
  static std::vector<SkeletonAnimation*>& Registry();
};

}  // namespace engine
