#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
class Node;
}  // namespace engine

namespace bm {

// One music track and any number of overlapping effects, each clip loaded
// once and kept by name. The player's switches decide whether anything starts.
class AudioManager : public Singleton<AudioManager> {
 public:
  std::map<std::string, std::shared_ptr<engine::AudioClip>> bgm_cache;
  std::map<std::string, std::shared_ptr<engine::AudioClip>> sfx_cache;
  engine::Node* m_audioRoot = nullptr;  // "AudioRoot", carrying every source
  engine::AudioSource* bgm_source = nullptr;
  // Reused when idle; grows only to the most effects heard at once.
  std::vector<engine::AudioSource*> sfx_sourceList;

  // Opens the sound device (silent when there is none), makes "AudioRoot"
  // with the music source and logs "[Audio Manager Init]".
  void Init();
  // Loops a music clip, unless music is switched off.
  void PlayBgm(const std::string& name);
  // Reads a screen's music ahead of it (read as the screen opens, it stalls
  // that frame).
  void PrepareMusic(const std::string& name);
  // Plays an effect clip on an idle source, unless effects are switched off.
  void PlaySound(const std::string& name, bool isLoop = false);
  void StopBgm();
  // Stops every effect source playing the clip of that name.
  void StopSound(const std::string& name);
  void StopAll();
  // No vibration on this platform; the board calls it after each merge.
  void Vibrate();

  // Init has run and its node is still there.
  bool IsReady() const;

 private:
  std::weak_ptr<void> rootLife_;
  void PlayMusicClip(const std::shared_ptr<engine::AudioClip>& clip);
  void PlayEffectClip(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop);
};

}  // namespace bm
