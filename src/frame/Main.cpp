#include "frame/Main.h"

#include <string>

#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/routine/Routine.h"
#include "engine/store/KeyValueStore.h"
#include "frame/EventManager.h"
#include "frame/GameManager.h"
#include "frame/audio/AudioManager.h"
#include "frame/resource/PoolManager.h"
#include "frame/resource/ResourceManager.h"
#include "frame/window/WindowManager.h"

namespace bm {
namespace {
constexpr int kTargetFrameRate = 120;
// Said on screen too: a player in a window never reads the log.
constexpr const char* kProgressNotKeptMsg = "存档无法写入，本次进度不会保存";

// The round's music is decoded (about 8 ms) once the game screen's pictures
// are ready, in a frame where the menu rests, not before the menu shows.
engine::Routine PrepareGameMusicLater(ResourceManager* res) {
  auto prepared = engine::WaitUntil([res] { return !res->preparing(WindowType::GameWindow); });
  co_await prepared;
  AudioManager::instance().PrepareMusic(BgmType::GameBgm);
}
}  // namespace

void Main::Awake() {
  if (engine::App* app = engine::App::Current()) app->targetFrameRate = kTargetFrameRate;
  // Saved data loads after the configuration (rebuilding achievement records
  // reads it) and after the built-in views and pictures are found sound.
  startFailure.clear();
  GameConfig::Init(
      [] {
        ResourceManager::CheckBuiltinAssets();
        Storage::instance().Init();
      },
      [](const std::exception& e) {
        startFailure = e.what();
        engine::Log::Error(
            "[Main] the built-in configuration, language table, views or pictures did not load; saved "
            "data is neither read nor written this session");
      });
  Mono = node()->AddComponent<emptyMono>();
}

void Main::Start() {
  ResManager = node()->AddComponent<ResourceManager>();
  GameInit();
}

void Main::GameInit() {
  AudioManager::instance().Init();
  PoolManager::instance().Init();
  // Each step waits for the one before: the menu's pictures, then the float window.
  ResManager->Init([this] {
    // The game screen's pictures are rasterised once the menu shows, while it
    // rests, so neither the menu's first frame nor the one opening the game
    // screen waits on them.
    ResManager->PrepareWindowLater(WindowType::GameWindow);
    AudioManager::instance().PrepareMusic(BgmType::MenuBgm);
    Mono->StartRoutine(PrepareGameMusicLater(ResManager));
    WindowManager::instance().Init([this] { OnInit(); });
  });
}

void Main::OnInit() {
  engine::Log::Info("OnInit");
  node()->AddComponent<GameManager>();
  const engine::KeyValueStore& store = engine::KeyValueStore::Default();
  if (store.readOnly() || store.inMemory()) TellProgressNotKept();
}

void Main::TellProgressNotKept() {
  engine::Log::Info(std::string("float message: ") + kProgressNotKeptMsg);
  WindowManager::instance().ShowFloatMsg(kProgressNotKeptMsg);
}

void Main::OnApplicationFocus(bool focus) {
  if (!focus) return;
  // Both checks run, in this order: the player may come back from the store page.
  WindowManager& windows = WindowManager::instance();
  if (windows.isShow(WindowType::VoteWindow)) windows.CloseWindow(WindowType::VoteWindow);
  if (windows.isShow(WindowType::MenuWindow))
    EventManager::instance().NotifyUIEvent(UIEventType::RefreshLeftTime);
}

void Main::ResetStatics() {
  ResManager = nullptr;
  WebMgr = nullptr;
  Mono = nullptr;
  nativeApi = nullptr;
  startFailure.clear();
}

}  // namespace bm
