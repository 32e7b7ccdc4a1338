// Frames of the game screen at 720 x 1600 in an offscreen window, each one
// finished by the renderer before the clock stops (a present alone does not
// make an offscreen GL renderer draw):
// - a busy screen (48 blocks, links, a star, gold, the glow, the alarm, a
//   running clock, a merge effect always in flight): update, whole frame on
//   the accelerated and the software renderer, and the pixels each covers,
//   every frame followed by a bare SDL frame of the same moment that draws
//   what the game's frame drew (bench/support/BareDrawList.h), checked to
//   cover the same pixels; the same with a combo banner playing too;
// - an idle screen (a fresh round, no input) run by the real frame loop for
//   10 s: the share of one core the process uses, all threads counted;
// - the first 100 frames after the game screen is asked for: the slowest
//   against the median, and whether the opening frame had to draw the still
//   layer.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "support/BareDrawList.h"
#include "support/GameScene.h"

namespace {

using bench::GameScene;

// One scene at a time (the engine has one App); asking for another kind replaces it.
std::unique_ptr<GameScene> scene;
// A bare frame that did not cover what the game's covered: the run fails.
bool pixelsDiffer = false;

GameScene& TheScene(bool software, bool busy) {
  if (!scene || scene->app->renderer()->isSoftware() != software || scene->busy != busy || !scene->screen) {
    scene.reset();
    // The busy screens keep what they draw, for the bare frames.
    scene = std::make_unique<GameScene>(software, busy, true, busy);
    scene->OpenScreen();
  }
  return *scene;
}

double Screens(double pixels) { return pixels / (720.0 * 1600.0); }

void BM_BusyFrameUpdate(benchmark::State& state) {
  GameScene& s = TheScene(false, true);
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  for (auto _ : state) s.Update();
  state.counters["blocks"] = static_cast<double>(bm::LogicMgr::instance().blockObjDic.size());
  state.counters["links"] = static_cast<double>(s.screen->linkGoDic.size());
}

// Each iteration: one game frame (update, drawing, finish), then the bare
// frame of the same moment (its textures made off the clock), each on a clock
// of its own. The bare frame must cover the game's pixels within kPixelSlack.
void BM_BusyFrameFinished(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  // Snapping moves a quad by up to half a pixel; a pie fill counts its box on the game's side.
  constexpr double kPixelSlack = 0.01;
  GameScene& s = TheScene(state.range(0) == 1, true);
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  engine::Renderer& r = *s.app->renderer();
  bench::BareDrawList bare(r.sdl(), r.viewport().windowWidth, r.viewport().windowHeight);
  // A frame first: the still layer is drawn (or taken from the one drawn ahead).
  s.Update();
  r.Draw(*s.app->root());
  r.Finish();
  double game = 0, bareTime = 0, pixels = 0, barePixels = 0, draws = 0, bareDraws = 0, worst = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.Update();
    r.Draw(*s.app->root());
    r.Finish();
    const auto t1 = Clock::now();
    if (!bare.Take(*s.drawn)) {
      state.SkipWithError(("the bare frame cannot be made: " + bare.error()).c_str());
      break;
    }
    r.Finish();
    const auto t2 = Clock::now();
    bare.Draw();
    r.Finish();
    const auto t3 = Clock::now();
    const double g = std::chrono::duration<double>(t1 - t0).count();
    const double b = std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(g + b);
    game += g;
    bareTime += b;
    const double covered = r.lastFrame().pixels;
    const double off = covered > 0 ? std::fabs(bare.pixels() - covered) / covered : 1;
    worst = std::max(worst, off);
    if (off > kPixelSlack) {
      const std::string why = "the bare frame covers " + std::to_string(bare.pixels()) +
                              " pixels, the game's " + std::to_string(covered) +
                              ": they do not draw the same";
      std::fprintf(stderr, "%s\n", why.c_str());
      pixelsDiffer = true;
      state.SkipWithError(why.c_str());
      break;
    }
    pixels += covered;
    barePixels += bare.pixels();
    draws += r.lastFrame().draws;
    bareDraws += bare.draws();
  }
  // Averages over the run: the merge effect covers more in some frames.
  const double frames = std::max<double>(1, double(state.iterations()));
  state.counters["game_ms"] = 1000 * game / frames;
  state.counters["bare_ms"] = 1000 * bareTime / frames;
  state.counters["game_over_bare"] = bareTime > 0 ? game / bareTime : 0;
  state.counters["draws"] = draws / frames;
  state.counters["bare_draws"] = bareDraws / frames;
  state.counters["screens"] = Screens(pixels / frames);
  state.counters["bare_screens"] = Screens(barePixels / frames);
  state.counters["pixels_apart"] = worst;  // the largest share a frame's counts differed by
  state.counters["layered"] = r.lastFrame().layered;
  state.counters["layerRedraws"] = double(r.layerRedrawCount());
  double load[3] = {};
  getloadavg(load, 3);
  state.counters["load1"] = load[0];
  state.SetLabel(r.isSoftware() ? "game and bare, software" : "game and bare, accelerated");
}

// The finished frame while a merge burst, a floating score and a combo banner all play.
void BM_BusyFrameEffectsFinished(benchmark::State& state) {
  GameScene& s = TheScene(false, true);
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  engine::Renderer& r = *s.app->renderer();
  double pixels = 0;
  for (auto _ : state) {
    if (!s.screen->comboPanel->activeSelf()) s.screen->PlayComboAnima(8);
    s.Update();
    r.Draw(*s.app->root());
    r.Finish();
    pixels += r.lastFrame().pixels;
  }
  state.counters["screens"] = Screens(pixels / std::max<double>(1, double(state.iterations())));
  state.SetLabel("game, accelerated");
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void BM_IdleGameScreen(benchmark::State& state) {
  GameScene& s = TheScene(false, false);
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  // The start hint fades in and settles first.
  for (int i = 0; i < 480; ++i) s.Update();
  const int frames = 10 * s.app->targetFrameRate;
  double cpu = 0, wall = 0;
  long presented = 0;
  for (auto _ : state) {
    const long before = s.app->renderer()->presentCount();
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    s.app->Run(frames);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += CpuSeconds() - cpu0;
    presented += s.app->renderer()->presentCount() - before;
  }
  state.counters["cores"] = wall > 0 ? cpu / wall : 0;
  state.counters["seconds"] = wall;
  state.counters["presents"] = double(presented);
}

void BM_BareSdlIdle(benchmark::State& state) {
  // A bare program that waits for events and draws nothing.
  GameScene& s = TheScene(false, false);
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 10 * 120; ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_Delay(8);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += CpuSeconds() - cpu0;
  }
  state.counters["cores"] = wall > 0 ? cpu / wall : 0;
  state.counters["seconds"] = wall;
}

void BM_FirstFramesOfTheGameScreen(benchmark::State& state) {
  std::vector<double> ms;
  double openingLayerRedraws = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.reset();
    scene = std::make_unique<GameScene>(false, true);
    if (!scene->error.empty()) return state.SkipWithError(scene->error.c_str());
    engine::Renderer& r = *scene->app->renderer();
    // The menu's frames are drawn by now, as they would be on a display.
    r.Finish();
    const long layers = r.layerRedrawCount();
    state.ResumeTiming();
    scene->RequestScreen();
    for (int i = 0; i < 100; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      scene->Update();
      r.Draw(*scene->app->root());
      r.Finish();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (i == 0) openingLayerRedraws += double(r.layerRedrawCount() - layers);
    }
  }
  scene.reset();
  if (ms.empty()) return;
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["max_ms"] = sorted.back();
  state.counters["max_over_median"] = median > 0 ? sorted.back() / median : 0;
  state.counters["first_ms"] = ms.front();
  // 0 when the still layer drawn ahead served the opening frames.
  state.counters["opening_layer_redraws"] = openingLayerRedraws;
  // Which of the 100 it was (over all runs): the opening frame, or one later.
  state.counters["slowest_frame"] = double((std::max_element(ms.begin(), ms.end()) - ms.begin()) % 100);
}

}  // namespace

BENCHMARK(BM_BusyFrameFinished)->Arg(0)->MinTime(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameEffectsFinished)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameFinished)->Arg(1)->MinTime(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFramesOfTheGameScreen)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlIdle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleGameScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The scene goes before the statics it leans on (the tween manager among them).
  scene.reset();
  benchmark::Shutdown();
  return pixelsDiffer ? 1 : 0;
}
