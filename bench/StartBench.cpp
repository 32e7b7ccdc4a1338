// Start to the first frame a player can use, each beside a bare SDL program
// that starts the same subsystems (video, audio, two fonts found through
// fontconfig, one SVG rasterised) and presents once, measured in the same run:
// the menu's first frame with the guest logged in (and under the login panel,
// as a browser's page first shows it), and with --play the game
// screen's first frame, both in the real frame loop, each timed from the fork
// to the moment that frame has been presented (the process tells the time it
// got there; its tear-down is not counted). "Cold" starts find no kept
// rasters of the art (the first start on a machine); the others find those
// the first iteration kept. Also the splash frame (--frames 1), timed until
// the process exits.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/start/DirectRoundStart.h"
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
#include "support/OwnStart.h"

namespace {

// The monotonic clock, which every process shares, in ms.
double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What a child tells the bench: when it had presented the frame that counts.
void TellArrival(const std::string& file) {
  if (FILE* f = std::fopen(file.c_str(), "w")) {
    std::fprintf(f, "%.6f\n", NowMs());
    std::fclose(f);
  }
}

// Runs the child; the ms from the fork to the arrival it tells (with
// `told`), else to its exit. -1 when it fails.
double RunMs(std::vector<std::string> args, bool told) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("blockmerge-bench-arrival-" + std::to_string(getpid())))
          .string();
  std::filesystem::remove(file);
  if (told) args.push_back(file);
  const double t0 = NowMs();
  if (!bench::Reap(bench::Spawn(args)).ok) return -1;
  if (!told) return NowMs() - t0;
  double at = -1;
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    if (std::fscanf(f, "%lf", &at) != 1) at = -1;
    std::fclose(f);
  }
  return at < 0 ? -1 : at - t0;
}

// The bare start's mean this run, for the others' ratios.
double bareMs = 0;

void Measure(benchmark::State& state, const std::vector<std::string>& args, bool told,
             const std::function<void()>& beforeEach = nullptr) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    if (beforeEach) beforeEach();
    double ms = RunMs(args, told);
    if (ms < 0) return state.SkipWithError("the program failed");
    state.SetIterationTime(ms / 1000);
    total += ms;
    ++runs;
  }
  const double mean = runs ? total / runs : 0;
  state.counters["ms"] = mean;
  if (args.size() > 1 && args[1] == "--bare-start")
    bareMs = mean;
  else if (bareMs > 0)
    state.counters["x_bare"] = mean / bareMs;
}

// Each start reads and writes a data folder of its own, the same every run.
std::string DataFolder(const char* name) {
  const auto data = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(data);
  return data.string();
}

// A first start: no rasters kept from an earlier one.
std::function<void()> ForgetRasters(const std::string& dataDir) {
  return [dataDir] { std::filesystem::remove_all(std::filesystem::path(dataDir) / "cache"); };
}

void BM_BareSdlStart(benchmark::State& state) {
  Measure(state, {bench::Self().string(), "--bare-start"}, true);
}

void BM_GameStartToMenu(benchmark::State& state) {
  Measure(state, {bench::Self().string(), "--game-to-menu", DataFolder("blockmerge-bench-menu")}, true);
}

// The frame a browser's page first shows (bench/web/start.mjs counts to it):
// the menu under the login panel, no player logged in yet.
void BM_GameStartToLoginPanel(benchmark::State& state) {
  Measure(state, {bench::Self().string(), "--game-to-login", DataFolder("blockmerge-bench-login")}, true);
}

void BM_GameStartToMenuCold(benchmark::State& state) {
  const std::string data = DataFolder("blockmerge-bench-menu-cold");
  Measure(state, {bench::Self().string(), "--game-to-menu", data}, true, ForgetRasters(data));
}

void BM_GameStartToPlay(benchmark::State& state) {
  Measure(state, {bench::Self().string(), "--game-to-play", DataFolder("blockmerge-bench-play")}, true);
}

void BM_GameStartToPlayCold(benchmark::State& state) {
  const std::string data = DataFolder("blockmerge-bench-play-cold");
  Measure(state, {bench::Self().string(), "--game-to-play", data}, true, ForgetRasters(data));
}

void BM_GameStartToSplash(benchmark::State& state) {
  Measure(state,
          {bench::Game().string(), "--offscreen", "--width", "720", "--height", "1600", "--frames", "1",
           "--data-dir", DataFolder("blockmerge-bench-start")},
          false);
}

// The bare program.
int BareStart(const std::string& arrival) {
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
  TellArrival(arrival);
  if (texture) SDL_DestroyTexture(texture);
  if (surface) SDL_FreeSurface(surface);
  return 0;
}

// The game's own start, as the program runs it without flags (with `play`,
// as with --play Normal_15), until the first frame that shows the screen wanted.
int GameTo(bool play, const std::string& dataDir, const std::string& arrival) {
  return bench::RunOwnStart(
      dataDir, play,
      [play](float) {
        return play ? bm::WindowManager::instance().isShow(bm::WindowType::GameWindow) : bench::MenuShown();
      },
      [&arrival] { TellArrival(arrival); });
}

int GameToLoginPanel(const std::string& dataDir, const std::string& arrival) {
  return bench::RunOwnStart(
      dataDir, false, [](float) { return bench::LoginPanelShown(); }, [&arrival] { TellArrival(arrival); },
      60, false);
}

}  // namespace

// The bare start first: the others are weighed against it.
BENCHMARK(BM_BareSdlStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToMenu)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToLoginPanel)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToMenuCold)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToPlay)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToPlayCold)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToSplash)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--bare-start" && argc > 2) return BareStart(argv[2]);
  if ((first == "--game-to-menu" || first == "--game-to-play") && argc > 3)
    return GameTo(first == "--game-to-play", argv[2], argv[3]);
  if (first == "--game-to-login" && argc > 3) return GameToLoginPanel(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
