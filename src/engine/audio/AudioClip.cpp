#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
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

bool EndsWith(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

uint64_t Little(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The length of an Ogg Vorbis file without decoding it (a silent game still
// knows its clips): the sample rate from the identification header, the
// sample count from the last page's granule position. Negative when the file
// is not one.
float OggVorbisSeconds(const std::string& path) {
  std::string bytes;
  if (!Paths::ReadFile(path, bytes) || bytes.size() < 58 || bytes.compare(0, 4, "OggS") != 0) return -1;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t ident = bytes.find("\x01vorbis");
  if (ident == std::string::npos || ident + 16 > bytes.size()) return -1;
  const uint64_t rate = Little(b + ident + 12, 4);
  if (rate == 0) return -1;
  for (size_t at = bytes.rfind("OggS"); at != std::string::npos && at > 0; at = bytes.rfind("OggS", at - 1)) {
    if (at + 14 > bytes.size()) continue;
    const uint64_t granule = Little(b + at + 6, 8);
    if (granule != ~uint64_t(0)) return float(double(granule) / double(rate));
  }
  return -1;
}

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
  if (EndsWith(path, ".ogg")) {
    const float seconds = OggVorbisSeconds(path);
    if (seconds < 0) {
      Log::Warning("Sound cannot be read: " + path + " (not an Ogg Vorbis file)");
      return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(path, seconds);
    cache[path] = clip;
    return clip;
  }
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
  if (!EndsWith(path, ".wav") && !EndsWith(path, ".ogg")) {
    // Music ships as Ogg Vorbis, effects as WAV.
    std::error_code ec;
    path += std::filesystem::exists(path + ".ogg", ec) ? ".ogg" : ".wav";
  }
  return Load(path);
}

void AudioClip::ClearCache() { Cache().clear(); }

int AudioClip::CacheSize() { return static_cast<int>(Cache().size()); }

}  // namespace engine
