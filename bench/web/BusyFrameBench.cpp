// The busy game screen's frame in a browser, beside a bare SDL program
// drawing the same pictures, in one page: the desktop's BM_BusyFrameFinished
// on WebGL. Each animation frame draws one game frame (update, drawing,
// finish), then the bare frame of the same moment (support/BareDrawList.h:
// what the game's frame drew, the same blending), checked to cover the same
// pixels. Both are finished by reading a pixel back, which waits for the
// browser's GL to have drawn them. node bench/web/busy-frame.mjs runs it.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "support/BareDrawList.h"
#include "support/GameScene.h"

namespace {

using bench::GameScene;

// Snapping moves a quad by up to half a pixel; a pie fill counts its box on the game's side.
constexpr double kPixelSlack = 0.01;
constexpr int kWarmFrames = 30;

struct Run {
  std::unique_ptr<GameScene> scene;
  std::unique_ptr<bench::BareDrawList> bare;
  int frames = 0, done = 0;
  double game = 0, bareTime = 0, pixels = 0, barePixels = 0, draws = 0, bareDraws = 0, worst = 0;
  std::string error;
};

// Everything drawn so far is on the canvas: a pixel read back waits for it.
void Finish(engine::Renderer& r) {
  r.Finish();
  Uint32 pixel = 0;
  const SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(r.sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

void Report(Run& run) {
  emscripten_cancel_main_loop();
  engine::Renderer& r = *run.scene->app->renderer();
  const double n = std::max(1, run.done - kWarmFrames);
  const double screen = 720.0 * 1600.0;
  std::string why = run.error;
  std::replace(why.begin(), why.end(), '"', '\'');  // inside a JSON string
  char json[1024];
  std::snprintf(json, sizeof json,
                "{\"frames\":%d,\"game_ms\":%.3f,\"bare_ms\":%.3f,\"draws\":%.1f,\"bare_draws\":%.1f,"
                "\"screens\":%.3f,\"bare_screens\":%.3f,\"pixels_apart\":%.4f,\"layered\":%d,"
                "\"layer_redraws\":%ld,\"error\":\"%s\"}",
                int(n), 1000 * run.game / n, 1000 * run.bareTime / n, run.draws / n, run.bareDraws / n,
                run.pixels / n / screen, run.barePixels / n / screen, run.worst,
                r.lastFrame().layered ? 1 : 0, r.layerRedrawCount(), why.c_str());
  std::printf("busy frame: %s\n", json);
  EM_ASM({ Module.benchResult = JSON.parse(UTF8ToString($0)); }, json);
}

void Pair(void* arg) {
  Run& run = *static_cast<Run*>(arg);
  GameScene& s = *run.scene;
  engine::Renderer& r = *s.app->renderer();
  const double t0 = emscripten_get_now();
  s.Update();
  r.Draw(*s.app->root());
  Finish(r);
  const double t1 = emscripten_get_now();
  if (!run.bare->Take(*s.drawn)) {
    run.error = "the bare frame cannot be made: " + run.bare->error();
    return Report(run);
  }
  Finish(r);
  const double t2 = emscripten_get_now();
  run.bare->Draw();
  Finish(r);
  const double t3 = emscripten_get_now();
  const double covered = r.lastFrame().pixels;
  const double off = covered > 0 ? std::fabs(run.bare->pixels() - covered) / covered : 1;
  if (off > kPixelSlack) {
    run.error = "the bare frame covers " + std::to_string(run.bare->pixels()) + " pixels, the game's " +
                std::to_string(covered) + ": they do not draw the same";
    return Report(run);
  }
  // The first frames pay for the pictures each side makes on first use.
  if (++run.done > kWarmFrames) {
    run.game += (t1 - t0) / 1000;
    run.bareTime += (t3 - t2) / 1000;
    run.worst = std::max(run.worst, off);
    run.pixels += covered;
    run.barePixels += run.bare->pixels();
    run.draws += r.lastFrame().draws;
    run.bareDraws += run.bare->draws();
  }
  if (run.done >= run.frames + kWarmFrames) Report(run);
}

}  // namespace

int main() {
  static Run run;
  // The page may ask for another count (Module.benchFrames).
  run.frames = EM_ASM_INT({ return Module.benchFrames | 0; });
  if (run.frames <= 0) run.frames = 300;
  // The busy screen keeps what it draws, for the bare frames.
  run.scene = std::make_unique<GameScene>(false, true, true, true);
  run.scene->OpenScreen();
  if (!run.scene->error.empty()) {
    run.error = run.scene->error;
    EM_ASM({ Module.benchResult = {error : UTF8ToString($0)}; }, run.error.c_str());
    return 1;
  }
  engine::Renderer& r = *run.scene->app->renderer();
  run.bare =
      std::make_unique<bench::BareDrawList>(r.sdl(), r.viewport().windowWidth, r.viewport().windowHeight);
  // One pair an animation frame, so the page shows them as it would the game's.
  emscripten_set_main_loop_arg(Pair, &run, 0, 0);
  return 0;
}
