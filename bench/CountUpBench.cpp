// The busy game screen at 720 x 1600, each frame finished by the renderer,
// while the score changes every frame as it does counting up: numbers
// rendered whole and uploaded, against numbers drawn from glyph rasters on
// the atlas, beside the same screen with the score left alone, in one run.
// "CPU" is the main thread's time (llvmpipe rasterises on threads of its own).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "support/GameScene.h"

namespace {

using bench::GameScene;

enum Score { kStill = 0, kWhole = 1, kGlyphs = 2 };

void BM_ScoreCountingUp(benchmark::State& state) {
  // A scene of its own, gone (before the statics it leans on) when the run ends.
  auto scene = std::make_unique<GameScene>(false, true);
  scene->OpenScreen();
  GameScene& s = *scene;
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  if (!s.screen->scoreTxt) return state.SkipWithError("the game screen has no score label");
  const auto mode = static_cast<Score>(state.range(0));
  engine::Renderer& r = *s.app->renderer();
  r.UseGlyphRuns(mode != kWhole);
  engine::Text& score = *s.screen->scoreTxt;
  int value = 1000;
  const long rendersBefore = r.textRenderCount();
  for (auto _ : state) {
    if (mode != kStill) score.text = std::to_string(++value);
    s.Update();
    r.Draw(*s.app->root());
    r.Finish();
  }
  const double frames = std::max<double>(1, double(state.iterations()));
  state.counters["textRenders/frame"] = double(r.textRenderCount() - rendersBefore) / frames;
  state.SetLabel(mode == kStill   ? "score still"
                 : mode == kWhole ? "score changing, whole strings"
                                  : "score changing, glyph atlas");
}

}  // namespace

// Fixed iterations: one call, so one start-up of the game per kind.
BENCHMARK(BM_ScoreCountingUp)
    ->Arg(kStill)
    ->Arg(kWhole)
    ->Arg(kGlyphs)
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
