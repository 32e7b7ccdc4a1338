// Frames of the game screen at 720 x 1600 in an offscreen window, each one
// finished by the renderer before the clock stops (a present alone does not
// make an offscreen GL renderer draw), beside a bare SDL frame that draws the
// same pictures and texts from textures of its own, in the same run:
// - a busy screen (48 blocks, links, a star, gold, the glow, the alarm, a
//   running clock, a merge effect always in flight): update, whole frame on
//   the accelerated and the software renderer, and the pixels each covers;
//   the same with a combo banner playing too;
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
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "support/BareFrame.h"
#include "support/GameScene.h"

namespace {

using bench::GameScene;

// One scene at a time (the engine has one App); asking for another kind replaces it.
std::unique_ptr<GameScene> scene;

GameScene& TheScene(bool software, bool busy) {
  if (!scene || scene->app->renderer()->isSoftware() != software || scene->busy != busy || !scene->screen) {
    scene.reset();
    scene = std::make_unique<GameScene>(software, busy);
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

void BM_BusyFrameFinished(benchmark::State& state) {
  GameScene& s = TheScene(state.range(0) == 1, true);
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  engine::Renderer& r = *s.app->renderer();
  double pixels = 0, draws = 0;
  for (auto _ : state) {
    s.Update();
    r.Draw(*s.app->root());
    r.Finish();
    pixels += r.lastFrame().pixels;
    draws += r.lastFrame().draws;
  }
  // Averages over the run: the merge effect covers more in some frames.
  const double frames = std::max<double>(1, double(state.iterations()));
  state.counters["draws"] = draws / frames;
  state.counters["screens"] = Screens(pixels / frames);
  state.counters["layered"] = r.lastFrame().layered;
  state.counters["layerRedraws"] = double(r.layerRedrawCount());
  state.SetLabel(r.isSoftware() ? "game, software" : "game, accelerated");
}

void BM_BareSdlFrameFinished(benchmark::State& state) {
  GameScene& s = TheScene(state.range(0) == 1, true);
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  engine::Renderer& r = *s.app->renderer();
  bench::BareFrame bare(r.sdl(), *s.app->root(), r.viewport());
  for (auto _ : state) {
    bare.Draw();
    r.Finish();
  }
  state.counters["draws"] = bare.draws();
  state.counters["screens"] = Screens(bare.pixels());
  state.SetLabel(r.isSoftware() ? "bare, software" : "bare, accelerated");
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

BENCHMARK(BM_BareSdlFrameFinished)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameFinished)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameEffectsFinished)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlFrameFinished)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameFinished)->Arg(1)->Unit(benchmark::kMillisecond);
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
  return 0;
}
