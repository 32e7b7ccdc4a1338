#include "frame/Main.h"

#include <string>

#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "frame/GameManager.h"

namespace bm {
namespace {
constexpr int kTargetFrameRate = 120;

// The window manager is built in a later step; until it exists no window is
// ever shown, so the focus checks below find nothing to do.
bool IsWindowShown(const std::string& /*windowType*/) { return false; }
// Closing a window and raising UI events go in with the window manager and the event bus.
void CloseWindow(const std::string& /*windowType*/) {}
void RaiseRefreshLeftTime() {}
}  // namespace

void Main::Awake() {
  // The SDK bridge component sits on the start node once platform services exist:
  // nativeApi = node()->GetComponent<NativeApi>();
  if (engine::App* app = engine::App::Current()) app->targetFrameRate = kTargetFrameRate;
  // Saved data loads after the configuration: rebuilding achievement records reads it.
  GameConfig::Init([] { Storage::instance().Init(); });
  Mono = node()->AddComponent<emptyMono>();
}

void Main::Start() {
  // ResManager = node()->AddComponent<ResourceManager>(); once resources exist.
  GameInit();
}

void Main::GameInit() {
  // WebMgr = node()->AddComponent<WebManager>(); once platform services exist.
  // AudioManager::Init() and PoolManager::Init() go here with audio and pools.
  PreloadSprites([this] { PreloadWindows([this] { OnInit(); }); });
}

void Main::PreloadSprites(const std::function<void()>& done) {
  // ResourceManager::Init(done) preloads the menu's sprites on Mono; until
  // resources exist there is nothing to wait for.
  done();
}

void Main::PreloadWindows(const std::function<void()>& done) {
  // WindowManager::Init(done) creates the float window hidden; until windows
  // exist there is nothing to wait for.
  done();
}

void Main::OnInit() {
  engine::Log::Info("OnInit");
  node()->AddComponent<GameManager>();
}

void Main::OnApplicationFocus(bool focus) {
  if (!focus) return;
  // Both checks run, in this order: the player may come back from the store page.
  if (IsWindowShown("VoteWindow")) CloseWindow("VoteWindow");
  if (IsWindowShown("MenuWindow")) RaiseRefreshLeftTime();
}

void Main::ResetStatics() {
  ResManager = nullptr;
  WebMgr = nullptr;
  Mono = nullptr;
  nativeApi = nullptr;
}

}  // namespace bm
