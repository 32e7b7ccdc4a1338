#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays a clip on a node. Sources share the device's channels; a source keeps
// its channel only while its sound plays, so an idle source costs nothing.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1;  // 0..1
  bool mute = false;

  AudioSource() = default;
  AudioSource(const AudioSource& other);
  AudioSource& operator=(const AudioSource&) = delete;
  ~AudioSource() override;

  // Starts the clip from its beginning (a playing one restarts). A source
  // without a clip, or a silent device, plays nothing.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // The clip is sounding (not paused, not finished, not stopped).
  bool isPlaying() const;
  bool isPaused() const;
  int channel() const { return channel_; }

  // Volume and mute edits reach a sound that is already playing.
  void LateUpdate(float dt) override;
  void OnDestroy() override { Stop(); }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioSource>(*this); }

 private:
  int channel_ = -1;
  bool paused_ = false;
  float appliedVolume_ = -1;
  float EffectiveVolume() const { return mute ? 0.0f : volume; }
};

}  // namespace engine
