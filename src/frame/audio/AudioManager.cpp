/*
 * Plays one looping music track and overlapping effects through sources that all sit on a single
 * node. Init must run first, since it makes that node and the music source. A play request checks
 * its switch, then takes the clip from the cache or starts a LoadAudio routine whose callback
 * fills the cache and plays. Both ways end in PlayMusicClip or PlayEffectClip, which log a warning
 * and play nothing unless IsReady holds.
 */
#include "frame/audio/AudioManager.h"

#include <exception>

#include "core/GameData.h"
#include "data/SoundType.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/routine/RoutineRunner.h"
#include "frame/resource/ResourceManager.h"

namespace bm {

void AudioManager::Init() {
  // A failure is logged, not passed on: without an App a first Init leaves m_audioRoot null, so
  // IsReady stays false.
  try {
    bgm_cache.clear();
    sfx_cache.clear();
    sfx_sourceList.clear();
    engine::App* app = engine::App::Current();
    if (!app) throw std::runtime_error("no scene for the audio node");
    engine::AudioSystem::Instance().Init();
    m_audioRoot = app->root()->CreateChild("AudioRoot");
    rootLife_ = m_audioRoot->lifetime();
    bgm_source = m_audioRoot->AddComponent<engine::AudioSource>();
    engine::Log::Info("[Audio Manager Init]");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[Audio Manager Init] ") + e.what());
  }
}

bool AudioManager::IsReady() const {
  // The order matters: m_audioRoot is a raw pointer, so the lifetime token is tested before the
  // node is asked anything.
  return m_audioRoot && !rootLife_.expired() && !m_audioRoot->isDestroyed();
}

void AudioManager::PrepareMusic(const std::string& name) {
  if (auto clip = engine::AudioClip::LoadResource("Audio/" + name)) clip->chunk();
}

void AudioManager::PlayBgm(const std::string& name) {
  if (!GameData::playData.bgmOn) return;
  if (auto it = bgm_cache.find(name); it != bgm_cache.end()) {
    PlayMusicClip(it->second);
    return;
  }
  ResourceManager::Runner()->StartRoutine(
      ResourceManager::LoadAudio(name, [this, name](std::shared_ptr<engine::AudioClip> clip) {
        // A missing clip arrives as null and is cached too, so later requests for that name do not
        // load again.
        bgm_cache.emplace(name, clip);
        PlayMusicClip(clip);
      }));
}

void AudioManager::PlaySound(const std::string& name, bool isLoop) {
  if (!GameData::playData.sfxOn) return;
  if (auto it = sfx_cache.find(name); it != sfx_cache.end()) {
    PlayEffectClip(it->second, isLoop);
    return;
  }
  ResourceManager::Runner()->StartRoutine(
      ResourceManager::LoadAudio(name, [this, name, isLoop](std::shared_ptr<engine::AudioClip> clip) {
        sfx_cache.emplace(name, clip);
        PlayEffectClip(clip, isLoop);
      }));
}

void AudioManager::PlayMusicClip(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!IsReady()) {
    engine::Log::Warning("AudioManager: music asked for before Init, not played");
    return;
  }
  if (bgm_source->isPlaying()) bgm_source->Stop();
  bgm_source->clip = clip;
  bgm_source->loop = true;
  bgm_source->volume = 1;
  bgm_source->Play();
}

void AudioManager::PlayEffectClip(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop) {
  if (!IsReady()) {
    engine::Log::Warning("AudioManager: effect asked for before Init, not played");
    return;
  }
  engine::AudioSource* source = nullptr;
  // The first idle source is taken. With two sources both playing, a third is added and stays in
  // the list for later effects.
  for (engine::AudioSource* s : sfx_sourceList)
    if (!s->isPlaying()) {
      source = s;
      break;
    }
  if (!source) {
    source = m_audioRoot->AddComponent<engine::AudioSource>();
    sfx_sourceList.push_back(source);
  }
  source->clip = clip;
  source->loop = isLoop;
  source->volume = 1;
  source->Play();
}

void AudioManager::StopBgm() {
  if (IsReady()) bgm_source->Stop();
}

void AudioManager::StopSound(const std::string& name) {
  if (!IsReady()) return;
  auto it = sfx_cache.find(name);
  if (it == sfx_cache.end()) return;
  // Several sources may play the same clip, so the loop does not end at the first match.
  for (engine::AudioSource* s : sfx_sourceList)
    if (s->isPlaying() && s->clip == it->second) s->Stop();
}

void AudioManager::StopAll() {
  if (!IsReady()) return;
  bgm_source->Stop();
  for (engine::AudioSource* s : sfx_sourceList) s->Stop();
}

void AudioManager::Vibrate() {}

}  // namespace bm
