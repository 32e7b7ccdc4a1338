#pragma once
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class AudioSource;

// The sound device (SDL_mixer): effect channels shared by the audio sources
// and one music stream. When the device cannot be opened it logs one warning
// and stays silent; every call remains valid and simply plays nothing.
class AudioSystem {
 public:
  static AudioSystem& Instance();
  ~AudioSystem();

  // Opens the device on first use; later calls return the same answer
  // without trying again (until Shutdown). When the subsystem starts but no
  // device opens, the subsystem is kept until Shutdown: taking it down
  // waits on the driver's device-watching thread.
  bool Init();
  // Stops everything, frees the loaded sounds and closes the device.
  void Shutdown();
  bool IsOpen() const { return open_; }
  // Mixer channels now allocated (0 while silent).
  int ChannelCount() const;
  static constexpr int kInitialChannels = 16;

  // One music stream; `path` is a file (WAV). False when silent or unreadable.
  bool PlayMusic(const std::string& path, bool loop = true);
  void StopMusic();
  void PauseMusic();
  void ResumeMusic();
  bool IsMusicPlaying() const;
  const std::string& musicPath() const { return musicPath_; }
  void SetMusicVolume(float volume);  // 0..1
  float musicVolume() const { return musicVolume_; }

  // For AudioSource: starts a sound on a free channel (adding channels when
  // all are busy) and remembers who owns it. -1 when nothing could start.
  int StartChannel(const AudioSource* owner, Mix_Chunk* chunk, bool loop, float volume);
  bool Owns(int channel, const AudioSource* owner) const;
  // Stops the channel if the owner still has it.
  void StopChannel(int channel, const AudioSource* owner);
  void SetChannelVolume(int channel, const AudioSource* owner, float volume);
  void PauseChannel(int channel, const AudioSource* owner, bool pause);
  bool ChannelPlaying(int channel) const;

 private:
  AudioSystem() = default;
  bool tried_ = false;
  bool open_ = false;
  bool startedSubsystem_ = false;
  std::vector<const AudioSource*> owners_;
  _Mix_Music* music_ = nullptr;
  std::string musicPath_;
  float musicVolume_ = 1;
  int FreeChannel();
};

}  // namespace engine
