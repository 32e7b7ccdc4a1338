/*
 * Checks the shipped sound files by measuring their decoded samples: length, loudness, pitch order
 * and clean starts, ends and loops. Effects are read straight from WAV through SDL, while music
 * goes through AudioClip and an opened AudioSystem. Both paths fill a Samples value with numbers
 * from -1 to 1, on which the tests do their measuring. The music path needs the dummy driver
 * chosen before the audio system is first opened.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Paths.h"

using namespace engine;

namespace {

// Holds one channel of sound. A rate of 0 with no data is what the readers return after a failure,
// and Peak, Rms and Seconds then give 0.
struct Samples {
  int rate = 0;
  std::vector<float> data;
  float Peak() const {
    float p = 0;
    for (float v : data) p = std::max(p, std::fabs(v));
    return p;
  }
  float Rms() const {
    // Summed in double, since adding many thousands of small squares in float would lose
    // precision.
    double sum = 0;
    for (float v : data) sum += double(v) * v;
    return data.empty() ? 0 : float(std::sqrt(sum / data.size()));
  }
  float Seconds() const { return rate ? float(data.size()) / rate : 0; }
  // Stands in for pitch: a plain 440 Hz tone changes sign 880 times a second, so about 176 times
  // in 0.2 seconds. A clip shorter than the given time is counted only to its end.
  int ZeroCrossings(float seconds) const {
    int n = std::min<int>(int(data.size()), int(seconds * rate)), z = 0;
    for (int i = 1; i < n; ++i) z += (data[i - 1] < 0) != (data[i] < 0);
    return z;
  }
};

// Music ships as Ogg Vorbis: decoded by the mixer the game plays it with, on
// the dummy device opened as 16-bit mono at the game's rate.
Samples ReadMusic(const std::string& name) {
  Samples s;
  const std::string path = Paths::AssetsDir() + "/Audio/" + name + ".ogg";
  EXPECT_FALSE(std::filesystem::exists(Paths::AssetsDir() + "/Audio/" + name + ".wav")) << "no stale WAV";
  auto clip = AudioClip::Load(path);
  EXPECT_TRUE(clip) << name;
  if (!clip) return s;
  // The device has to be open before the spec can be queried and the clip decoded to it.
  if (!AudioSystem::Instance().Init()) {
    ADD_FAILURE() << "the dummy sound device did not open";
    return s;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  Mix_Chunk* chunk = clip->chunk();
  if (!chunk) {
    ADD_FAILURE() << name << ": " << Mix_GetError();
    return s;
  }
  EXPECT_EQ(format, AUDIO_S16LSB);
  s.rate = freq;
  auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
  // alen is in bytes, so half of it is the number of 16-bit values. Stepping by the channel count
  // keeps the first channel only, so the data size over the rate gives seconds.
  for (Uint32 i = 0; i < chunk->alen / 2; i += Uint32(channels)) s.data.push_back(pcm[i] / 32768.0f);
  // The length known without decoding is the decoded one.
  EXPECT_NEAR(clip->length(), s.Seconds(), 0.01) << name;
  return s;
}

// Reads an effect the way the game ships it: 16-bit mono WAV.
Samples Read(const std::string& name) {
  Samples s;
  std::string path = Paths::AssetsDir() + "/Audio/" + name + ".wav";
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    ADD_FAILURE() << name << ": " << SDL_GetError();
    return s;
  }
  EXPECT_EQ(spec.format, AUDIO_S16LSB) << name;
  EXPECT_EQ(spec.channels, 1) << name;
  s.rate = spec.freq;
  auto* pcm = reinterpret_cast<const Sint16*>(buf);
  for (Uint32 i = 0; i < len / 2; ++i) s.data.push_back(pcm[i] / 32768.0f);
  // SDL allocated the buffer, and the samples have been copied out of it by now.
  SDL_FreeWAV(buf);
  return s;
}

// Turns an amplitude into decibels: 1 gives 0, 0.5 gives about -6, and 0 gives minus infinity.
float Db(float v) { return 20 * std::log10(v); }

TEST(AudioAssets, EveryEffectIsShortNormalisedAsLoudAsTheRestAndSoftlyStarted) {
  std::vector<std::string> effects = {"click",    "draw",        "gainGold",  "best",   "goal",     "openBox",
                                      "getStar",  "starMax",     "starMerge", "make15", "timeProp", "cutProp",
                                      "boomProp", "reliveCount", "fail",      "score",  "lineUp"};
  for (int i = 0; i < 6; ++i) {
    effects.push_back("merge/" + std::to_string(i));
    effects.push_back("combo/" + std::to_string(i));
  }
  for (auto& name : effects) {
    SCOPED_TRACE(name);
    Samples s = Read(name);
    EXPECT_EQ(s.rate, 44100);
    EXPECT_GE(s.Seconds(), 0.05f);
    EXPECT_LE(s.Seconds(), 0.8f);
    // Normalised to a -3 dB peak, or quieter where a held tone would then
    // sound far louder than the rest (-16 dB RMS at most).
    const float peak = Db(s.Peak()), rms = Db(s.Rms());
    EXPECT_LE(peak, -2.5f);
    EXPECT_LE(rms, -15.8f);
    // One of the two targets has to be met. A peak of -3.2 dB passes at once, a held tone with its
    // peak at -8 passes if its RMS is -16.1, and the same peak with an RMS of -20 is too quiet.
    EXPECT_TRUE(std::fabs(peak + 3) < 0.5f || std::fabs(rms + 16) < 0.2f)
        << "peak " << peak << " rms " << rms;
    // Must stop the test, because front and back are undefined on an empty vector.
    ASSERT_FALSE(s.data.empty());
    EXPECT_LT(std::fabs(s.data.front()), 0.01f) << "starts without a click";
    EXPECT_LT(std::fabs(s.data.back()), 0.01f) << "ends without a click";
  }
}

TEST(AudioAssets, MergesClimbAndMusicLoopsQuietlyUnderTheEffects) {
  int last = 0;
  for (int i = 0; i < 6; ++i) {
    // The same 0.2 seconds is counted for each file, so the counts compare pitch and not length.
    int z = Read("merge/" + std::to_string(i)).ZeroCrossings(0.2f);
    EXPECT_GT(z, last) << "merge/" << i << " is higher than the one before";
    last = z;
  }
  float effectRms = Read("merge/0").Rms();
  // Set before ReadMusic opens the audio system; the final 1 replaces any driver already named in
  // the environment.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const char* name : {"bgm/menuBgm", "bgm/gameBgm"}) {
    SCOPED_TRACE(name);
    Samples m = ReadMusic(name);
    EXPECT_GE(m.Seconds(), 8);
    EXPECT_LE(m.Seconds(), 16);
    EXPECT_LT(Db(m.Peak()), -9);
    EXPECT_LT(m.Rms(), effectRms);
    // The loop point joins smoothly: the last sample leads into the first.
    EXPECT_LT(std::fabs(m.data.back() - m.data.front()), 0.01f);
  }
  // The system is shared by the whole process, so it is closed again for the tests that follow.
  AudioSystem::Instance().Shutdown();
}

}  // namespace
