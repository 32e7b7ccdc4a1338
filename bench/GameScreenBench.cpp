// One frame of a busy game screen at 720 x 1600 in an offscreen window: a full
// board of 48 blocks with links, a star and gold, the highest-number glow, the
// danger alarm, a running clock and a merge effect always in flight (the pop
// of the merged block, its floating score and its sound). The frame's update
// (input, windows, timers, tweens, trigger areas, routines) and its drawing
// are measured apart, beside a bare SDL frame that clears and presents the
// same window, all in one run; then the whole frame once more on SDL's
// software renderer, the engine's fallback.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameStart.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/Singleton.h"
#include "frame/window/WindowManager.h"
#include "game/GameWindow.h"

namespace {

using namespace bm;

constexpr float kFrame = 1.0f / 120;

// Rows from the top; no two equal numbers stand on each other, so nothing
// falls or merges by itself. "*" is a star, a trailing "g" gold.
const char* kBoard[8][6] = {
    {"3", "9", "14", "6", "11", "2"},  {"8", "1", "5g", "13", "4", "17"},  {"12", "7", "19", "2", "16", "10"},
    {"5", "15", "3", "9", "*", "6"},   {"18", "4", "11", "7g", "1", "13"}, {"2", "10", "6", "14", "8", "20"},
    {"9", "13", "1", "12", "3", "16"}, {"4", "7", "15", "5", "10g", "2"},
};

struct Scene {
  std::unique_ptr<engine::App> app;
  GameWindow* screen = nullptr;
  int popId = 0;
  std::string error;

  explicit Scene(bool software) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto data = std::filesystem::temp_directory_path() / "blockmerge-bench-data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::Paths::SetDataDir(data.string());
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    app = std::make_unique<engine::App>(engine::AppOptions{
        .offscreen = true, .windowWidth = 720, .windowHeight = 1600, .softwareRenderer = software});
    if (!app->Init()) {
      error = "no renderer";
      return;
    }
    engine::Node* canvas = app->root()->CreateChild("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Node* start = StartGame(*app);
    for (int i = 0; i < 10 && !start->GetComponent<GameManager>(); ++i) app->Step(kFrame);
    app->Step(kFrame);
    GameData::isGuide = false;
    BuildBoard();
    WindowManager::instance().ShowWindow(WindowType::GameWindow);
    for (int i = 0; i < 10 && !(GameWindow::instance() && GameWindow::instance()->IsShow()); ++i)
      app->Step(kFrame);
    screen = GameWindow::instance();
    if (!screen || !screen->IsShow()) {
      error = "the game screen did not open";
      return;
    }
    // The clock runs, but no line comes during the run.
    GameData::gameState = GameState::Running;
    GameData::roundData->roundTime = GameData::roundData->maxRoundTime = 1e9f;
    screen->RefreshTimeProgress();
    for (int i = 0; i < 120; ++i) Update();
  }
  ~Scene() {
    // Everything the game keeps in statics goes with the scene, so the next one starts clean.
    Main::ResetStatics();
    Singletons::ResetAll();
    app.reset();
    GameData::Reset();
    GameConfig::Reset();
    engine::Resources::Reset();
    engine::AudioClip::ClearCache();
    engine::Input::Instance().Reset();
  }

  static void BuildBoard() {
    GameData::selectModel = GameModel::Normal_15;
    LogicMgr& logic = LogicMgr::instance();
    logic.InitBlockPos();
    logic.InitRoundData();
    for (int i = 0; i < 8; ++i)
      for (int c = 0; c < 6; ++c) {
        std::string cell = kBoard[i][c];
        auto b = std::make_shared<_block>();
        if (cell.back() == 'g') {
          b->isGold = true;
          cell.pop_back();
        }
        b->num = cell == "*" ? _block::kStarNum : std::stoi(cell);
        GameData::SetBlock(7 - i, c, b);
      }
    for (auto [r1, c1, r2, c2] : {std::array{0, 0, 0, 1}, std::array{2, 3, 2, 4}, std::array{4, 1, 5, 1},
                                  std::array{6, 4, 7, 4}, std::array{3, 5, 4, 5}})
      logic.SetBlockBind(r1, c1, r2, c2);
  }

  // A merge effect is always running: a new one starts as the last one ends.
  void KeepMergeRunning() {
    if (engine::Tween::IsTweening("pop" + std::to_string(popId))) return;
    const int r = 1 + (popId % 6);
    const int c = popId % 6;
    BlockRef b = GameData::GetBlock(r, c);
    if (!b) return;
    popId = b->id;
    const engine::Vec3 at = LogicMgr::instance().blockPos[r][c];
    screen->PlayMergeEffect(b->num, at);
    screen->PlayScoreAnima(b->num, at.x, at.y, at.z);
  }

  void Update() {
    KeepMergeRunning();
    app->Update(kFrame);
  }
};

// One scene at a time (the engine has one App); asking for the other renderer replaces it.
Scene& TheScene(bool software = false) {
  static std::unique_ptr<Scene> scene;
  static bool sceneSoftware = false;
  if (!scene || sceneSoftware != software) {
    scene.reset();
    scene = std::make_unique<Scene>(software);
    sceneSoftware = software;
  }
  return *scene;
}

void BM_BusyFrameUpdate(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  for (auto _ : state) s.Update();
  state.counters["blocks"] = static_cast<double>(LogicMgr::instance().blockObjDic.size());
  state.counters["links"] = static_cast<double>(s.screen->linkGoDic.size());
}

void BM_BusyFrameDraw(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  engine::Renderer& r = *s.app->renderer();
  for (auto _ : state) {
    // The scene keeps moving between draws, as in the game; only the draw is timed.
    state.PauseTiming();
    s.Update();
    state.ResumeTiming();
    r.Draw(*s.app->root());
  }
  state.SetLabel(r.isSoftware() ? "software" : "accelerated");
}

void BM_BusyFrameWhole(benchmark::State& state) {
  Scene& s = TheScene(state.range(0) == 1);
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  engine::Renderer& r = *s.app->renderer();
  for (auto _ : state) {
    s.Update();
    r.Draw(*s.app->root());
  }
  state.SetLabel(r.isSoftware() ? "software" : "accelerated");
}

// The whole frame while a merge burst, a floating score and a combo banner all play.
void BM_BusyFrameEffects(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  engine::Renderer& r = *s.app->renderer();
  for (auto _ : state) {
    if (!s.screen->comboPanel->activeSelf()) s.screen->PlayComboAnima(8);
    s.Update();
    r.Draw(*s.app->root());
  }
  state.SetLabel(r.isSoftware() ? "software" : "accelerated");
}

void BM_BareSdlFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  SDL_Renderer* sdl = s.app->renderer()->sdl();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(sdl, 21, 26, 51, 255);
    SDL_RenderClear(sdl);
    SDL_RenderPresent(sdl);
  }
}

}  // namespace

BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameEffects)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
