// The busiest screens of the game at 720 x 1600 in an offscreen window, each
// frame finished by the renderer before the clock stops, beside a bare SDL
// frame that draws the same pictures and texts from textures of its own, in
// the same run:
// - a full board (all 48 cells) with a combo playing: six merges down one
//   column, their bursts and floating scores, then the combo banner; a new
//   combo starts when the banner has gone;
// - the spin wheel over the menu, turning onto a prize, one turn after another.
// The bare frames are the game's frames taken every few frames through one
// combo or one turn, drawn in turn, one after each game frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "meta/DrawWheel.h"
#include "meta/DrawWindow.h"
#include "support/BareFrame.h"
#include "support/GameScene.h"

namespace {

using bench::GameScene;
using bm::DrawWindow;

constexpr int kSnapshotEvery = 6;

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

  // One frame; the wheel turns onto the next slot as soon as it has landed.
  void Update() {
    engine::Node* wheel = window->itemParent;
    if (!engine::Tween::IsTweeningTarget(wheel)) {
      // Back within one turn, as the idle turn keeps it, so each spin turns in full.
      bm::DrawWheel::Idle(wheel, 0);
      bm::DrawWheel::Turn(
          wheel, DrawWindow::kSlotStep * float(slot_++ % DrawWindow::kSlots) + DrawWindow::kFirstSlot,
          DrawWindow::kLandingSpread, DrawWindow::kSpinTime);
    }
    scene.Update();
  }
  bool Turning() const { return engine::Tween::IsTweeningTarget(window->itemParent); }

 private:
  int slot_ = 0;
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

// Each iteration: one frame of the game (its update, drawing and finish),
// then one bare frame of the same moments in turn, each on its own clock, so
// that a loaded machine weighs on both alike.
template <typename Update>
void Paired(benchmark::State& state, GameScene& scene, bench::BareFrame& bare, Update update,
            const char* label) {
  using Clock = std::chrono::steady_clock;
  engine::Renderer& r = *scene.app->renderer();
  double game = 0, bareTime = 0, pixels = 0, barePixels = 0, draws = 0, bareDraws = 0;
  int i = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    update();
    r.Draw(*scene.app->root());
    r.Finish();
    const auto t1 = Clock::now();
    bare.Draw(i);
    r.Finish();
    const auto t2 = Clock::now();
    const double g = std::chrono::duration<double>(t1 - t0).count();
    const double b = std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(g + b);
    game += g;
    bareTime += b;
    pixels += r.lastFrame().pixels;
    draws += r.lastFrame().draws;
    barePixels += bare.pixels(i);
    bareDraws += bare.draws(i);
    i = (i + 1) % bare.frames();
  }
  const double n = std::max<double>(1, double(state.iterations()));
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
  // The bare frames: one whole combo, from its first fall to the banner gone.
  if (c.Over()) c.Restart();
  for (int i = 0; !c.Over() && i < 120 * 20; ++i) {
    c.Update();
    if (i % kSnapshotEvery == 0) bare.Add(bench::CollectPieces(*c.scene.app->root(), r.viewport()));
  }
  if (bare.frames() == 0) return state.SkipWithError("no combo played");
  const int before = c.combos;
  Paired(
      state, c.scene, bare,
      [&c] {
        // Reopening the screen between combos is on no clock.
        if (c.Over()) c.Restart();
        c.Update();
      },
      "full board, combo");
  state.counters["combos"] = c.combos - before;
}

void BM_WheelFrames(benchmark::State& state) {
  WheelScene& w = TheWheel();
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  engine::Renderer& r = *w.scene.app->renderer();
  bench::BareFrame bare(r.sdl());
  // The bare frames: one whole turn.
  for (int i = 0; w.Turning() && i < 120 * 5; ++i) w.Update();
  for (int i = 0; i == 0 || (w.Turning() && i < 120 * 5); ++i) {
    w.Update();
    if (i % kSnapshotEvery == 0) bare.Add(bench::CollectPieces(*w.scene.app->root(), r.viewport()));
  }
  if (bare.frames() == 0) return state.SkipWithError("the wheel did not turn");
  Paired(
      state, w.scene, bare, [&w] { w.Update(); }, "spin wheel turning");
}

}  // namespace

// Long enough for several combos (about 600 frames each) and turns.
BENCHMARK(BM_ComboFrames)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelFrames)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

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
