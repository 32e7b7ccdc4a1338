// The busiest screens of the game at 720 x 1600 in an offscreen window, each
// frame finished by the renderer before the clock stops, beside a bare SDL
// frame that draws the same pictures and texts from textures of its own, in
// the same run:
// - a full board (all 48 cells) with a combo playing: six merges down one
//   column, their bursts and floating scores, then the combo banner; a new
//   combo starts when the banner has gone;
// - the spin wheel over the menu, turning onto a prize, one turn after another.
// Every combo and every turn plays the same frames, and the bare frames are
// the game's own frames of one combo or one turn, each taken as the game drew
// it: each iteration draws one moment on the game's side and the same moment
// on the bare side, so both weigh the same sequence however long the run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "meta/DrawWheel.h"
#include "meta/DrawWindow.h"
#include "support/BareFrame.h"
#include "support/GameScene.h"

namespace {

using bench::GameScene;
using bm::DrawWindow;

double Screens(double pixels) { return pixels / (720.0 * 1600.0); }

// The full board whose column 2 merges six times over, from the bottom up.
class ComboScene {
 public:
  GameScene scene{false, true};

  ComboScene() {
    scene.combo = true;
    scene.OpenScreen();
    if (scene.error.empty()) Start();
  }

  // The combo has played out: its merges, then its banner.
  bool Over() {
    if (scene.screen->comboPanel->activeSelf()) banner_ = true;
    return banner_ && !scene.screen->comboPanel->activeSelf() &&
           bm::GameData::operateState == bm::OperateState::Idle;
  }
  // The board again, from the round record up: the screen closes and reopens.
  void Restart() {
    bm::WindowManager::instance().HideWindow(bm::WindowType::GameWindow);
    scene.OpenScreen();
    Start();
    ++combos;
  }
  void Update() { scene.Update(); }
  int combos = 0;

 private:
  bool banner_ = false;

  void Start() {
    banner_ = false;
    engine::Random::Seed(1);  // the same bursts every combo
    bm::LogicMgr::instance().CheckOperate();
  }
};

// The spin wheel over the menu, always turning.
class WheelScene {
 public:
  GameScene scene{false, false};
  DrawWindow* window = nullptr;
  std::string error;

  WheelScene() {
    if (!scene.error.empty()) {
      error = scene.error;
      return;
    }
    bm::WindowManager::instance().ShowWindow(bm::WindowType::DrawWindow);
    for (int i = 0; i < 600 && !(DrawWindow::instance() && DrawWindow::instance()->IsShow()); ++i)
      scene.Update();
    window = DrawWindow::instance();
    if (!window || !window->IsShow() || !window->itemParent) {
      error = "the spin wheel did not open";
      return;
    }
    // A spin is on: the window's own slow idle turn keeps off the wheel.
    window->isOpreate = true;
    for (int i = 0; i < 120; ++i) Update();
  }

  // A turn from the same start onto the same slot with the same landing, so
  // every turn plays the same frames.
  void StartTurn() {
    engine::Node* wheel = window->itemParent;
    engine::Tween::KillTarget(wheel);
    engine::Random::Seed(kSlot);
    bm::DrawWheel::Idle(wheel, 0);
    bm::DrawWheel::Turn(wheel, DrawWindow::kSlotStep * float(kSlot) + DrawWindow::kFirstSlot,
                        DrawWindow::kLandingSpread, DrawWindow::kSpinTime);
  }
  void Update() { scene.Update(); }
  bool Turning() const { return engine::Tween::IsTweeningTarget(window->itemParent); }

 private:
  static constexpr int kSlot = 5;
};

// One scene at a time (the engine has one App).
std::unique_ptr<ComboScene> combo;
std::unique_ptr<WheelScene> wheel;

ComboScene& TheCombo() {
  wheel.reset();
  if (!combo) combo = std::make_unique<ComboScene>();
  return *combo;
}
WheelScene& TheWheel() {
  combo.reset();
  if (!wheel) wheel = std::make_unique<WheelScene>();
  return *wheel;
}

// Each iteration plays the sequence `passes` times from its start (`start`
// puts it there): per moment one frame of the game (`step`, its drawing and
// finish), then the bare frame of the same moment, each on its own clock, so
// that a loaded machine weighs on both alike and every repetition weighs the
// same moments.
template <typename Start, typename Step>
void Paired(benchmark::State& state, GameScene& scene, bench::BareFrame& bare, Start start, Step step,
            const char* label) {
  using Clock = std::chrono::steady_clock;
  constexpr int kPasses = 3;
  engine::Renderer& r = *scene.app->renderer();
  double game = 0, bareTime = 0, pixels = 0, barePixels = 0, draws = 0, bareDraws = 0, n = 0;
  for (auto _ : state) {
    double iteration = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
      start();  // on no clock
      for (int i = 0; i < bare.frames(); ++i) {
        const auto t0 = Clock::now();
        step();
        r.Draw(*scene.app->root());
        r.Finish();
        const auto t1 = Clock::now();
        bare.Draw(i);
        r.Finish();
        const auto t2 = Clock::now();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        const double b = std::chrono::duration<double>(t2 - t1).count();
        iteration += g + b;
        game += g;
        bareTime += b;
        pixels += r.lastFrame().pixels;
        draws += r.lastFrame().draws;
        barePixels += bare.pixels(i);
        bareDraws += bare.draws(i);
        ++n;
      }
    }
    state.SetIterationTime(iteration);
  }
  n = std::max(1.0, n);
  state.counters["game_ms"] = 1000 * game / n;
  state.counters["bare_ms"] = 1000 * bareTime / n;
  state.counters["game_over_bare"] = bareTime > 0 ? game / bareTime : 0;
  state.counters["draws"] = draws / n;
  state.counters["bare_draws"] = bareDraws / n;
  state.counters["screens"] = Screens(pixels / n);
  state.counters["bare_screens"] = Screens(barePixels / n);
  state.counters["moments"] = bare.frames();
  state.SetLabel(label);
}

void BM_ComboFrames(benchmark::State& state) {
  ComboScene& c = TheCombo();
  if (!c.scene.error.empty()) return state.SkipWithError(c.scene.error.c_str());
  engine::Renderer& r = *c.scene.app->renderer();
  bench::BareFrame bare(r.sdl());
  // One combo first: the first after the screen opens still loads some of its pictures.
  c.Restart();
  for (int i = 0; !c.Over() && i < 120 * 20; ++i) c.Update();
  // The bare frames: one whole combo, from its first fall to the banner gone.
  c.Restart();
  for (int i = 0; !c.Over() && i < 120 * 20; ++i) {
    c.Update();
    bare.Add(bench::CollectPieces(*c.scene.app->root(), r.viewport()));
  }
  if (bare.frames() == 0) return state.SkipWithError("no combo played");
  const int before = c.combos;
  Paired(
      state, c.scene, bare, [&c] { c.Restart(); }, [&c] { c.Update(); }, "full board, combo");
  state.counters["combos"] = c.combos - before;
}

void BM_WheelFrames(benchmark::State& state) {
  WheelScene& w = TheWheel();
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  engine::Renderer& r = *w.scene.app->renderer();
  bench::BareFrame bare(r.sdl());
  // The bare frames: one whole turn, from its first frame.
  w.StartTurn();
  for (int i = 0; i == 0 || (w.Turning() && i < 120 * 5); ++i) {
    w.Update();
    bare.Add(bench::CollectPieces(*w.scene.app->root(), r.viewport()));
  }
  if (bare.frames() == 0) return state.SkipWithError("the wheel did not turn");
  Paired(
      state, w.scene, bare, [&w] { w.StartTurn(); }, [&w] { w.Update(); }, "spin wheel turning");
}

}  // namespace

// Each iteration plays three combos (about 600 frames each) or three turns.
BENCHMARK(BM_ComboFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelFrames)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The scenes go before the statics they lean on (the tween manager among them).
  combo.reset();
  wheel.reset();
  benchmark::Shutdown();
  return 0;
}
