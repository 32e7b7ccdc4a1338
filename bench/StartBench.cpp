// Start to the first frame: the game (offscreen, 720 x 1600, one frame, then
// out) against a bare SDL program that starts the same subsystems (video,
// audio, two fonts found through fontconfig, one SVG rasterised) and presents
// once; and start to the first frame of the menu, through the splash and the
// login panel (the guest logs in at once), in the real frame loop. Each is
// started as a fresh process and timed until it exits.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/start/GameStart.h"
#include "app/start/StartScene.h"
#include "desktop/DesktopSdk.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/core/SystemLocale.h"
#include "engine/core/Texts.h"
#include "engine/render/Renderer.h"
#include "frame/Main.h"
#include "frame/Singleton.h"
#include "frame/window/WindowManager.h"
#include "meta/MenuWindow.h"
#include "support/BareProgram.h"
#include "support/Child.h"

namespace {

double RunMs(const std::vector<std::string>& args) {
  const auto t0 = std::chrono::steady_clock::now();
  if (!bench::Reap(bench::Spawn(args)).ok) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    double ms = RunMs(args);
    if (ms < 0) return state.SkipWithError("the program failed");
    state.SetIterationTime(ms / 1000);
    total += ms;
    ++runs;
  }
  state.counters["ms"] = runs ? total / runs : 0;
}

// Each start reads and writes a data folder of its own, the same every run.
std::string DataFolder(const char* name) {
  const auto data = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(data);
  return data.string();
}

void BM_BareSdlStart(benchmark::State& state) { Measure(state, {bench::Self().string(), "--bare-start"}); }

void BM_GameStart(benchmark::State& state) {
  Measure(state, {bench::Game().string(), "--offscreen", "--width", "720", "--height", "1600", "--frames",
                  "1", "--data-dir", DataFolder("blockmerge-bench-start")});
}

void BM_GameStartToMenu(benchmark::State& state) {
  Measure(state, {bench::Self().string(), "--game-to-menu", DataFolder("blockmerge-bench-menu")});
}

// The bare program.
int BareStart() {
  bench::BareProgram bare(720, 1600);
  SDL_Renderer* renderer = bare.renderer();
  if (!renderer) return 1;
  const auto svg = std::filesystem::path(BM_SOURCE_ASSETS_DIR) / "Image/common/startBg.svg";
  SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, 720, 1600) : nullptr;
  if (rw) SDL_RWclose(rw);
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
  SDL_RenderClear(renderer);
  if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  if (texture) SDL_DestroyTexture(texture);
  if (surface) SDL_FreeSurface(surface);
  return 0;
}

// Ends the frame loop with the first frame that shows the menu logged in: the
// frame is drawn and presented after the late updates, before the loop ends.
class QuitAtMenu : public engine::Component {
 public:
  bool reached = false;
  void LateUpdate(float) override {
    bm::MenuWindow* menu = bm::MenuWindow::instance();
    waited_ += engine::App::Current()->frameTime().unscaledDeltaTime;
    reached = menu && menu->m_isLogin && bm::WindowManager::instance().isShow(bm::WindowType::MenuWindow);
    // A start that never gets there fails instead of hanging the bench.
    if (reached || waited_ > 60) engine::App::Current()->Quit();
  }

 private:
  float waited_ = 0;
};

// The game's own start, as the program runs it without flags.
int GameToMenu(const std::string& dataDir) {
  engine::Paths::SetDataDir(dataDir);
  engine::Texts::SetLanguage(bm::CommandLine{}.TextLanguageFor(engine::SystemLanguage()));
  engine::App app(engine::AppOptions{.offscreen = true, .windowWidth = 720, .windowHeight = 1600});
  struct SingletonsFirst {
    ~SingletonsFirst() { bm::Singletons::ResetAll(); }
  } singletonsFirst;
  if (!app.Init()) return 1;
  bm::BuildStartScene(app);
  engine::DesktopSdk::quickLogin = std::string();
  bm::StartGame(app);
  if (!bm::Main::startFailure.empty()) return 1;
  auto* watch = app.root()->AddComponent<QuitAtMenu>();
  app.Run();
  return watch->reached && app.renderer()->presentCount() > 0 ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_BareSdlStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToMenu)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--bare-start") return BareStart();
  if (argc > 2 && std::string(argv[1]) == "--game-to-menu") return GameToMenu(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
