/*
 * Drives the audio system, clips and sources through real mixer channels, then again with no
 * usable device. The fixture resets the shared AudioSystem and clip cache around each test, so
 * every test calls Init itself and starts with nothing playing. Sources are components on an App's
 * nodes: Play takes a mixer channel at once, while volume changes and destroyed nodes are checked
 * after an App Step. The last two tests swap SDL's driver through the environment and have to put
 * it back.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using namespace engine;

namespace {

// The audio system and the clip cache outlive a single test. They are reset before as well as
// after, since tests outside this fixture may have used them too.
class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::Instance().Shutdown();
    AudioClip::ClearCache();
  }
  void TearDown() override {
    AudioSystem::Instance().Shutdown();
    AudioClip::ClearCache();
  }
  // As the game names its sounds: music is Ogg Vorbis, effects WAV.
  static std::string Asset(const std::string& name) {
    // A name with neither file also ends in .wav, so Asset("Audio/none") gives a path that does
    // not exist, as the failure checks need.
    const std::string path = Paths::AssetsDir() + "/" + name;
    return path + (std::filesystem::exists(path + ".ogg") ? ".ogg" : ".wav");
  }
  // Waits for the mixer thread; the dummy driver plays in real time.
  template <class F>
  static bool WaitFor(F done) {
    // Waits at most 500 times 10 ms, about five seconds, and asks once more at the end so that the
    // result is the final state.
    for (int i = 0; i < 500 && !done(); ++i) SDL_Delay(10);
    return done();
  }
};

TEST_F(Audio, SourcesPlayPauseStopAndFinish) {
  ASSERT_TRUE(AudioSystem::Instance().Init());
  App app({.headless = true});
  auto clip = AudioClip::LoadResource("Audio/merge/3");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "3");
  EXPECT_NEAR(clip->length(), 0.42, 0.01);
  // Compares pointers: loading by resource name and by full path must reach the same cached clip.
  EXPECT_EQ(AudioClip::Load(Asset("Audio/merge/3")), clip) << "one clip per path";

  auto* src = app.root()->CreateChild("sfx")->AddComponent<AudioSource>();
  EXPECT_FALSE(src->isPlaying());
  src->Play();  // no clip: nothing, and no harm
  EXPECT_FALSE(src->isPlaying());

  src->clip = clip;
  src->loop = true;
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  src->Pause();
  // A paused source does not count as playing; isPaused tells it apart from a stopped one.
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());

  // A one-shot ends by itself and frees its channel.
  src->loop = false;
  src->clip = AudioClip::LoadResource("Audio/click");
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  // Noted while the sound still plays, to ask the system about that channel after it ends.
  int channel = src->channel();
  EXPECT_TRUE(WaitFor([&] { return !src->isPlaying(); }));
  EXPECT_FALSE(AudioSystem::Instance().ChannelPlaying(channel));

  // Destroying the node silences its source.
  src->clip = clip;
  src->loop = true;
  src->Play();
  // Saved first because src must not be touched once its node is destroyed.
  channel = src->channel();
  Node::Destroy(src->node());
  // The destroyed node's channel is checked after a frame has run.
  app.Step(0.016f);
  EXPECT_FALSE(AudioSystem::Instance().ChannelPlaying(channel));
}

TEST_F(Audio, ChannelsGrowWhenAllAreBusyAndAreNotStolen) {
  ASSERT_TRUE(AudioSystem::Instance().Init());
  App app({.headless = true});
  auto clip = AudioClip::LoadResource("Audio/gainGold");
  ASSERT_TRUE(clip);
  // Five more than the channels there at the start. All of them loop, so none ends early and frees
  // a channel by chance.
  const int n = AudioSystem::kInitialChannels + 5;
  std::vector<AudioSource*> sources;
  for (int i = 0; i < n; ++i) {
    auto* s = app.root()->CreateChild("s")->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->Play();
    sources.push_back(s);
  }
  EXPECT_GE(AudioSystem::Instance().ChannelCount(), n);
  for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
  // A stopped source's channel goes to the next sound; the others keep theirs.
  sources[3]->Stop();
  // Started after source 3 gave up its channel. The loop below then makes sure that none of the
  // others was cut off.
  auto* late = app.root()->CreateChild("late")->AddComponent<AudioSource>();
  late->clip = clip;
  late->Play();
  EXPECT_TRUE(late->isPlaying());
  for (int i = 0; i < n; ++i)
    if (i != 3) {
      EXPECT_TRUE(sources[i]->isPlaying()) << i;
    }
  // Volume and mute reach a playing sound without stopping it.
  late->volume = 0.5f;
  // Volume and mute are plain fields, and the test looks for their effect on the channel after a
  // step.
  app.Step(0.016f);
  // Passing -1 asks for the volume without changing it. Half of MIX_MAX_VOLUME, 128, is 64.
  EXPECT_EQ(Mix_Volume(late->channel(), -1), MIX_MAX_VOLUME / 2);
  late->mute = true;
  app.Step(0.016f);
  EXPECT_EQ(Mix_Volume(late->channel(), -1), 0);
  EXPECT_TRUE(late->isPlaying());
}

TEST_F(Audio, OneMusicStream) {
  auto& audio = AudioSystem::Instance();
  ASSERT_TRUE(audio.Init());
  EXPECT_TRUE(audio.PlayMusic(Asset("Audio/bgm/menuBgm")));
  EXPECT_TRUE(audio.IsMusicPlaying());
  EXPECT_TRUE(audio.PlayMusic(Asset("Audio/bgm/gameBgm")));  // replaces the first
  EXPECT_EQ(audio.musicPath(), Asset("Audio/bgm/gameBgm"));
  audio.PauseMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
  audio.ResumeMusic();
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.SetMusicVolume(3);
  // Volumes above the range are clamped, so 3 becomes 1.
  EXPECT_FLOAT_EQ(audio.musicVolume(), 1);
  audio.StopMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());

  // Captured only from here on, so the counts cover just the two failed loads below.
  LogCapture logs;
  EXPECT_FALSE(audio.PlayMusic(Asset("Audio/bgm/none")));
  EXPECT_FALSE(audio.IsMusicPlaying());
  EXPECT_EQ(logs.Count(LogLevel::Warning, "bgm/none"), 1);
  EXPECT_FALSE(AudioClip::Load(Asset("Audio/none")));
  EXPECT_EQ(logs.Count(LogLevel::Warning, "Audio/none"), 1);
}

TEST_F(Audio, NoDeviceMeansSilenceAndOneWarning) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer getenv returned. Afterwards before only tells
  // whether the variable was set at all.
  std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture logs;
  App app({.headless = true});
  auto& audio = AudioSystem::Instance();
  EXPECT_FALSE(audio.Init());

  auto clip = AudioClip::LoadResource("Audio/click");
  ASSERT_TRUE(clip) << "clips are known without a device";
  EXPECT_GT(clip->length(), 0);
  auto* src = app.root()->CreateChild("sfx")->AddComponent<AudioSource>();
  src->clip = clip;
  src->loop = true;
  src->Play();
  EXPECT_FALSE(src->isPlaying());
  // None of these calls may crash, start a sound or log a further warning when there is no device.
  src->Pause();
  src->UnPause();
  src->Stop();
  EXPECT_FALSE(audio.PlayMusic(Asset("Audio/bgm/menuBgm")));
  EXPECT_FALSE(audio.IsMusicPlaying());
  audio.StopMusic();
  audio.SetMusicVolume(0.5f);
  EXPECT_FALSE(audio.Init());
  EXPECT_EQ(audio.ChannelCount(), 0);
  app.Step(0.016f);

  // Counts every warning of the test, so the two Init calls and the refused music may add up to
  // just one between them.
  int warnings = 0;
  for (auto& l : logs.Lines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(logs.Count(LogLevel::Warning, "Audio unavailable, playing silent"), 1);

  // Shut down before the driver name is restored, so the failed state does not carry over to the
  // next Init.
  audio.Shutdown();
  // A variable that was not set is removed again, since an empty value is not the same as none.
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// A driver that starts but opens no device (the disk driver writing into a
// folder that is not there), as a machine without a sound card: silence, one
// warning, and the subsystem is not taken down at start-up (that waits on the
// driver's threads), only at Shutdown.
TEST_F(Audio, DeviceThatDoesNotOpenKeepsTheSubsystemUntilShutdown) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/no-such-folder/blockmerge-audio.raw", 1);
  LogCapture logs;
  auto& audio = AudioSystem::Instance();
  // The checks below mean something only if the subsystem is down at the start, which the
  // fixture's Shutdown provides.
  ASSERT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
  EXPECT_FALSE(audio.Init());
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO)) << "the subsystem was taken down when the device did not open";
  EXPECT_EQ(logs.Count(LogLevel::Warning, "Audio unavailable, playing silent: no sound device"), 1);
  EXPECT_FALSE(audio.PlayMusic(Asset("Audio/bgm/menuBgm")));
  EXPECT_EQ(audio.ChannelCount(), 0);
  // The warning count on the next line stays at 1, so the repeated call is silent as well.
  EXPECT_FALSE(audio.Init()) << "a second call answers without trying again";
  EXPECT_EQ(logs.Count(LogLevel::Warning, "Audio unavailable"), 1);

  audio.Shutdown();
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
  unsetenv("SDL_DISKAUDIOFILE");
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
