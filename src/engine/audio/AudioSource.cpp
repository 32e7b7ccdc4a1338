/*
 * Borrows a mixer channel for each Play and passes itself along with the channel number on later
 * calls, so AudioSystem can ignore a source whose channel has since gone to another.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

// The channel, pause state and applied volume keep their defaults, so a copy starts silent and
// never touches the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), loop(other.loop), volume(other.volume), mute(other.mute) {}

AudioSource::~AudioSource() { Stop(); }

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  Mix_Chunk* chunk = clip->chunk();
  if (!chunk) return;
  appliedVolume_ = EffectiveVolume();
  channel_ = AudioSystem::Instance().StartChannel(this, chunk, loop, appliedVolume_);
}

void AudioSource::Stop() {
  if (channel_ >= 0) AudioSystem::Instance().StopChannel(channel_, this);
  channel_ = -1;
  paused_ = false;
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  AudioSystem::Instance().PauseChannel(channel_, this, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  AudioSystem::Instance().PauseChannel(channel_, this, false);
  paused_ = false;
}

// Mix_Playing also counts paused channels, hence paused_; ownership is checked because a finished
// channel may be reused.
bool AudioSource::isPlaying() const {
  auto& audio = AudioSystem::Instance();
  return !paused_ && audio.Owns(channel_, this) && audio.ChannelPlaying(channel_);
}

bool AudioSource::isPaused() const { return paused_ && AudioSystem::Instance().Owns(channel_, this); }

void AudioSource::LateUpdate(float) {
  if (channel_ < 0 || EffectiveVolume() == appliedVolume_) return;
  appliedVolume_ = EffectiveVolume();
  AudioSystem::Instance().SetChannelVolume(channel_, this, appliedVolume_);
}

}  // namespace engine
