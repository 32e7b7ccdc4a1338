/*
 * Opens the sound device on demand and hands its mixer channels to audio sources, next to one
 * music stream. StartChannel picks a channel and notes the owner in owners_; later stop, volume
 * and pause calls act only while that entry still names the caller. Nothing clears the entry when
 * a sound ends by itself, so it stays until the channel is stopped or given to another source.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Maps 0..1 to the mixer's 0..128, clamping first: 0.5 gives 64, and 1.5 gives 128.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

AudioSystem& AudioSystem::Instance() {
  static AudioSystem a;
  return a;
}

AudioSystem::~AudioSystem() { Shutdown(); }

bool AudioSystem::Init() {
  // A failed attempt is remembered as well, so a silent game does not retry or warn again with
  // each sound.
  if (tried_) return open_;
  tried_ = true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("Audio unavailable, playing silent: ") + SDL_GetError());
      return false;
    }
    startedSubsystem_ = true;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // The subsystem stays up until Shutdown: quitting it here waits on the
    // driver's device-watching thread (about 100 ms with ALSA and no device),
    // and it costs nothing while silent.
    Log::Warning(std::string("Audio unavailable, playing silent: no sound device could be opened (") +
                 Mix_GetError() + ")");
    return false;
  }
  Mix_AllocateChannels(kInitialChannels);
  owners_.assign(kInitialChannels, nullptr);
  open_ = true;
  // A volume set while the device was closed was only stored; it reaches the mixer here.
  Mix_VolumeMusic(MixVolume(musicVolume_));
  return true;
}

// Order matters: channels halt before their samples are freed, and both StopMusic and the clips'
// release do their work only while open_ is still true. Clearing tried_ at the end lets a later
// Init open the device again.
void AudioSystem::Shutdown() {
  if (open_) {
    Mix_HaltChannel(-1);
    StopMusic();
    AudioClip::ReleaseAllChunks();
    Mix_CloseAudio();
  }
  // Quits the audio subsystem only if Init started it, leaving one that was already running alone.
  if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  startedSubsystem_ = false;
  open_ = false;
  tried_ = false;
  owners_.clear();
}

int AudioSystem::ChannelCount() const { return open_ ? Mix_AllocateChannels(-1) : 0; }

// Passing -1 only asks for the count. A paused channel still counts as playing, so it is not given
// away. With all 16 busy the mixer is asked for 32, and index 16, the first new one, is returned.
int AudioSystem::FreeChannel() {
  int count = Mix_AllocateChannels(-1);
  for (int c = 0; c < count; ++c)
    if (!Mix_Playing(c)) return c;
  // Every channel is busy: grow instead of cutting a sound off.
  int grown = Mix_AllocateChannels(count * 2);
  if (grown <= count) return -1;
  return count;
}

int AudioSystem::StartChannel(const AudioSource* owner, Mix_Chunk* chunk, bool loop, float volume) {
  if (!Init() || !chunk) return -1;
  int c = FreeChannel();
  if (c < 0) return -1;
  // Growing the mixer leaves owners_ short, so it is extended before owners_[c] is written.
  if (static_cast<int>(owners_.size()) < Mix_AllocateChannels(-1))
    owners_.resize(Mix_AllocateChannels(-1), nullptr);
  // Set before the sound starts, as the channel still has the volume of its last user.
  Mix_Volume(c, MixVolume(volume));
  // Here the count is of extra repeats: 0 plays once, -1 loops without end.
  if (Mix_PlayChannel(c, chunk, loop ? -1 : 0) < 0) {
    Log::Warning(std::string("Sound could not start: ") + Mix_GetError());
    return -1;
  }
  // Replaces the former owner, whose later calls on this channel then do nothing.
  owners_[c] = owner;
  return c;
}

bool AudioSystem::Owns(int channel, const AudioSource* owner) const {
  return open_ && channel >= 0 && channel < static_cast<int>(owners_.size()) && owners_[channel] == owner;
}

// Ignores ownership and is true for a paused sound as well.
bool AudioSystem::ChannelPlaying(int channel) const {
  return open_ && channel >= 0 && channel < Mix_AllocateChannels(-1) && Mix_Playing(channel) != 0;
}

void AudioSystem::StopChannel(int channel, const AudioSource* owner) {
  if (!Owns(channel, owner)) return;
  owners_[channel] = nullptr;
  Mix_HaltChannel(channel);
}

void AudioSystem::SetChannelVolume(int channel, const AudioSource* owner, float volume) {
  if (Owns(channel, owner)) Mix_Volume(channel, MixVolume(volume));
}

void AudioSystem::PauseChannel(int channel, const AudioSource* owner, bool pause) {
  if (!Owns(channel, owner)) return;
  if (pause)
    Mix_Pause(channel);
  else
    Mix_Resume(channel);
}

bool AudioSystem::PlayMusic(const std::string& path, bool loop) {
  if (!Init()) return false;
  // Frees the former track first; it stays stopped even if the new file cannot be read.
  StopMusic();
  music_ = Mix_LoadMUS(path.c_str());
  if (!music_) {
    Log::Warning("Music cannot be read: " + path + " (" + Mix_GetError() + ")");
    return false;
  }
  musicPath_ = path;
  Mix_VolumeMusic(MixVolume(musicVolume_));
  // SDL_mixer counts plays: -1 repeats for ever, 1 plays once.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    Log::Warning("Music could not start: " + path + " (" + Mix_GetError() + ")");
    return false;
  }
  return true;
}

void AudioSystem::StopMusic() {
  if (!open_) return;
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  musicPath_.clear();
}

void AudioSystem::PauseMusic() {
  if (open_ && music_) Mix_PauseMusic();
}

void AudioSystem::ResumeMusic() {
  if (open_ && music_) Mix_ResumeMusic();
}

bool AudioSystem::IsMusicPlaying() const {
  // The mixer reports paused music as playing, hence the separate check.
  return open_ && music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void AudioSystem::SetMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (open_) Mix_VolumeMusic(MixVolume(musicVolume_));
}

}  // namespace engine
