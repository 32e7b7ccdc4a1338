#pragma once
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

// A sound loaded from a WAV or an Ogg Vorbis file, shared by every source that plays
// it and cached by path. While the device is silent only its length is
// known; the samples are loaded when a device is there to play them.
class AudioClip {
 public:
  // The clip at `path`, loaded once; null (with a warning) when the file is
  // missing or neither a WAV nor an Ogg Vorbis file.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // A built-in clip by resource name, e.g. "Audio/click" or "Audio/merge/0"
  // (".ogg" is added where that file is there, else ".wav"), from the assets folder.
  static std::shared_ptr<AudioClip> LoadResource(const std::string& resourceName);
  static void ClearCache();
  static int CacheSize();
  // Frees the samples of every clip (the device is closing).
  static void ReleaseAllChunks();

  AudioClip(std::string path, float lengthSeconds);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& path() const { return path_; }
  // The file's name without folder and extension ("0" for "Audio/merge/0").
  const std::string& name() const { return name_; }
  float length() const { return length_; }
  // The mixer's sound, loading it on first use; null while silent.
  Mix_Chunk* chunk();

 private:
  std::string path_;
  std::string name_;
  float length_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  void ReleaseChunk();
};

}  // namespace engine
