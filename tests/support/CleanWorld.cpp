/*
 * Puts the process-wide state of the game back to a known start, so that one test cannot see what
 * an earlier one left. ResetWorld readies the scratch folder and points the paths at it, then
 * clears the holders, caches and singletons and sets the fixed seed, language and clock. A test
 * that wants other values must set them after the call, since each call overwrites them.
 */
#include "support/CleanWorld.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/start/GameStart.h"
#include "core/GameData.h"
#include "data/GameConfig.h"
#include "desktop/DesktopSdk.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Clock.h"
#include "engine/core/LinkOpener.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Texts.h"
#include "engine/input/Input.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/store/KeyValueStore.h"
#include "frame/Main.h"
#include "frame/Singleton.h"
#include "platform/PlatformSettings.h"

namespace bm::test {

// The process id keeps test binaries that run side by side out of each other's files.
std::string ScratchDir() {
  return std::string(BM_BINARY_DIR) + "/test-scratch/" + std::to_string(static_cast<long>(getpid()));
}

std::string ScratchSubDir(const std::string& name) {
  const std::string dir = ScratchDir() + "/" + name;
  // This overload throws when the folder cannot be made, so a test stops here and not at a later
  // write.
  std::filesystem::create_directories(dir);
  return dir;
}

void UseTestClock() { engine::Clock::SetNowMs(kTestClockMs); }

void ResetWorld(bool keepData) {
  static bool cleanupRegistered = false;
  // ResetWorld runs many times in a process, but the exit handler must be registered once. It uses
  // the error_code form of remove_all, as an exception leaving an exit handler would end the
  // program.
  if (!cleanupRegistered) {
    cleanupRegistered = true;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
  }
  std::error_code ec;
  // `keepData` skips this removal and nothing else: memory is still cleared below, which is what
  // makes the call act like a restart over old saves.
  if (!keepData) std::filesystem::remove_all(ScratchDir(), ec);
  std::filesystem::create_directories(ScratchDir() + "/data", ec);
  engine::Paths::SetDataDir(ScratchDir() + "/data");
  engine::Paths::SetAssetsDir("");

  GameConfig::Reset();
  GameData::Reset();
  Main::ResetStatics();
  Singletons::ResetAll();
  engine::Resources::Reset();
  engine::AudioClip::ClearCache();
  engine::Input::Instance().Reset();
  engine::SkeletonAnimation::spriteResolver = nullptr;
  engine::KeyValueStore::ResetDefault();
  engine::Random::Seed(1);
  engine::Texts::SetLanguage(engine::TextLanguage::Chinese);
  UseTestClock();
  engine::LinkOpener::Reset();
  PlatformSettings::Reset();
  // The desktop SDK logs in at once as a guest: the saves are those of the unprefixed keys.
  engine::DesktopSdk::quickLogin = std::string();
  makeSdkBridge = nullptr;
  // Tests read the log through LogCapture; stderr keeps only the problems.
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);
}

}  // namespace bm::test
