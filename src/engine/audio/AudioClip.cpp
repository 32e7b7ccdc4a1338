#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

struct Registry {
  std::set<AudioClip*> live;  // every clip alive, so closing the device can free all samples
  std::map<std::string, std::shared_ptr<AudioClip>> cache;
};

// Never freed: clips may be let go by other statics at exit, after this would be gone.
Registry& Clips() {
  static Registry* r = new Registry;
  return *r;
}

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() { return Clips().cache; }
std::set<AudioClip*>& Live() { return Clips().live; }

int BytesPerFrame(SDL_AudioFormat format, int channels) { return SDL_AUDIO_BITSIZE(format) / 8 * channels; }

}  // namespace

AudioClip::AudioClip(std::string path, float lengthSeconds) : path_(std::move(path)), length_(lengthSeconds) {
  size_t slash = path_.find_last_of("/\\");
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  if (size_t dot = name_.rfind('.'); dot != std::string::npos && dot > 0) name_.resize(dot);
  Live().insert(this);
}

AudioClip::~AudioClip() {
  ReleaseChunk();
  Live().erase(this);
}

void AudioClip::ReleaseChunk() {
  if (!chunk_) return;
  // Only an open device can own samples; a clip outliving the device has none.
  if (AudioSystem::Instance().IsOpen()) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
}

void AudioClip::ReleaseAllChunks() {
  for (AudioClip* c : Live()) c->ReleaseChunk();
}

Mix_Chunk* AudioClip::chunk() {
  if (chunk_ || !AudioSystem::Instance().Init()) return chunk_;
  chunk_ = Mix_LoadWAV(path_.c_str());
  if (!chunk_) Log::Warning("Sound cannot be read: " + path_ + " (" + Mix_GetError() + ")");
  return chunk_;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  // Reading the header works without a device, so a silent game still knows its clips.
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) {
    Log::Warning("Sound cannot be read: " + path + " (" + SDL_GetError() + ")");
    return nullptr;
  }
  int frame = BytesPerFrame(spec.format, spec.channels);
  float length = frame > 0 && spec.freq > 0 ? float(bytes / frame) / float(spec.freq) : 0.0f;
  SDL_FreeWAV(data);
  auto clip = std::make_shared<AudioClip>(path, length);
  cache[path] = clip;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& resourceName) {
  std::string path = Paths::AssetsDir() + "/" + resourceName;
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".wav") != 0) path += ".wav";
  return Load(path);
}

void AudioClip::ClearCache() { Cache().clear(); }

int AudioClip::CacheSize() { return static_cast<int>(Cache().size()); }

}  // namespace engine
