// Every screen of the game left alone, run by the real frame loop (App::Run)
// at 720 x 1600 in an offscreen window for 5 s: the share of one core the
// process uses (CPU time of all its threads over wall time), once with every
// changed frame drawn whole and once drawing only the changed areas over the
// kept frame; beside it a bare SDL loop in the same window that moves as many
// pixels (the mean area the game redrew per frame) at the game's present rate,
// a turning see-through picture as the game's moving things are (and, for
// reference, a flat square);
// and once more after the screen was left alone long enough for its
// decoration to rest.
// The machine may be busy: compare the columns of one run, not runs.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "engine/render/Renderer.h"
#include "frame/Param.h"
#include "game/DecorationClock.h"
#include "game/GameWindow.h"
#include "game/QuitType.h"
#include "support/GameScene.h"

namespace {

using bench::GameScene;
using namespace bm;
using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 5;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct Idle {
  double cores = 0;
  double presentsPerSecond = 0;
  double damagedPerPresent = 0;
  double partialShare = 0;  // of the presents, those that drew only the changed areas
};

// The real loop for kSeconds of frames.
Idle RunLoop(GameScene& s) {
  engine::Renderer& r = *s.app->renderer();
  const int frames = int(kSeconds * s.app->targetFrameRate);
  long presents = r.presentCount();
  double damaged = 0, partial = 0;
  // Each present's redrawn area, read as the loop goes.
  auto rendered = [&r, &damaged, &partial, last = r.presentCount()](std::vector<SDL_Event>&) mutable {
    if (r.presentCount() != last) {
      damaged += r.lastFrame().damaged;
      partial += r.lastFrame().partial;
    }
    last = r.presentCount();
  };
  s.app->feedEvents = rendered;
  const double cpu0 = CpuSeconds();
  const auto t0 = Clock::now();
  s.app->Run(frames);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu = CpuSeconds() - cpu0;
  s.app->feedEvents = nullptr;
  presents = r.presentCount() - presents;
  return {wall > 0 ? cpu / wall : 0, wall > 0 ? double(presents) / wall : 0,
          presents > 0 ? damaged / double(presents) : 0, presents > 0 ? partial / double(presents) : 0};
}

// A round see-through picture, as the screens' moving things are (a disc, a
// sparkle, rays): opaque in the middle, its rim faded, filtered when drawn.
SDL_Texture* BarePicture(SDL_Renderer* renderer) {
  constexpr int kSide = 256;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  auto* px = static_cast<Uint8*>(surface->pixels);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double dx = x + 0.5 - kSide / 2.0, dy = y + 0.5 - kSide / 2.0,
                   r = std::hypot(dx, dy) / (kSide / 2.0);
      Uint8* p = px + y * surface->pitch + x * 4;
      p[0] = Uint8(200 + 55 * ((x / 32 + y / 32) % 2));
      p[1] = Uint8(120 + x / 4);
      p[2] = Uint8(60 + y / 4);
      p[3] = Uint8(255 * std::clamp((1.0 - r) * 12.0, 0.0, 1.0));
    }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

// A bare SDL program in the same window: at 120 ticks a second it takes its
// events, and at `rate` a second clears, draws `pixels` that move, and
// presents (flushed, as the game's offscreen presents are). What moves is a
// flat square that slides, or (`picture`) a round see-through picture that
// turns in place, filtered and blended as the game's pictures are.
double RunBare(SDL_Renderer* renderer, double rate, double pixels, bool picture) {
  auto flush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
  SDL_Texture* texture = picture ? BarePicture(renderer) : nullptr;
  const int side = std::max(1, int(std::lround(std::sqrt(pixels))));
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 120));
  const double cpu0 = CpuSeconds();
  const auto t0 = Clock::now();
  auto next = t0;
  long presents = 0;
  for (int tick = 0; tick < int(kSeconds * 120); ++tick) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const long due = std::lround(rate * (tick + 1) / 120.0);
    if (rate > 0 && due > presents) {
      presents = due;
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      if (texture) {
        // The picture's box turned covers about `pixels`, as a turned disc's does.
        const SDL_Rect box{(720 - std::min(side, 720)) / 2, 400, std::min(side, 720), std::min(side, 1600)};
        SDL_RenderCopyEx(renderer, texture, nullptr, &box, double(presents % 360) * 3, nullptr,
                         SDL_FLIP_NONE);
      } else {
        SDL_SetRenderDrawColor(renderer, 250, 220, 90, 255);
        const SDL_Rect square{int(presents * 7 % (720 - std::min(side, 719))), 400, std::min(side, 720),
                              std::min(side, 1600)};
        SDL_RenderFillRect(renderer, &square);
      }
      SDL_RenderPresent(renderer);
      if (flush) flush();
    }
    next += period;
    std::this_thread::sleep_until(next);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  if (texture) SDL_DestroyTexture(texture);
  return wall > 0 ? (CpuSeconds() - cpu0) / wall : 0;
}

void Show(WindowType type, const EventParam& param = {}) {
  WindowManager::instance().ShowWindow(type, param);
}

struct Screen {
  const char* name;
  std::function<void(GameScene&)> open;
  bool logIn = true;  // false: the menu waits at the login panel
};

const Screen kScreens[] = {
    {"menu", [](GameScene&) {}},
    {"menu, login panel", [](GameScene&) {}, false},
    {"challenge", [](GameScene&) { Show(WindowType::ChallengeWindow); }},
    {"spin wheel", [](GameScene&) { Show(WindowType::DrawWindow); }},
    {"sign-in", [](GameScene&) { Show(WindowType::SignWindow); }},
    {"tasks", [](GameScene&) { Show(WindowType::TaskWindow); }},
    {"result",
     [](GameScene& s) {
       s.OpenScreen();
       Show(WindowType::ResultWindow);
     }},
    {"prop explanation",
     [](GameScene& s) {
       s.OpenScreen();
       Show(WindowType::PropGuideWindow, Param::Make(1));
     }},
    {"tutorial round",
     [](GameScene& s) {
       s.OpenScreen();
       WindowManager::instance().HideWindow(WindowType::GameWindow);
       GameData::isGuide = true;
       Show(WindowType::GameWindow);
     }},
    {"game screen, clock running",
     [](GameScene& s) {
       s.OpenScreen();
       s.screen->GameStart();
     }},
    {"game screen, waiting", [](GameScene& s) { s.OpenScreen(); }},
    {"pause",
     [](GameScene& s) {
       s.OpenScreen();
       s.screen->GameStart();
       s.screen->OnClickPauseBtn();
     }},
    {"quit",
     [](GameScene& s) {
       s.OpenScreen();
       Show(WindowType::QuitWindow, Param::Make(static_cast<int>(QuitType::Game)));
     }},
};

void BM_IdleScreen(benchmark::State& state) {
  const Screen& screen = kScreens[state.range(0)];
  auto scene = std::make_unique<GameScene>(false, false, screen.logIn);
  if (!scene->error.empty()) return state.SkipWithError(scene->error.c_str());
  screen.open(*scene);
  if (!scene->error.empty()) return state.SkipWithError(scene->error.c_str());
  // Whatever opens settles first.
  for (int i = 0; i < 240; ++i) scene->Update();
  Idle kept, whole, rested;
  double bare = 0, bareFill = 0;
  for (auto _ : state) {
    engine::Renderer::partialFrames = true;
    kept = RunLoop(*scene);
    // BM_IDLE_KEPT_ONLY=1 leaves the other two out (for a profiler).
    if (getenv("BM_IDLE_KEPT_ONLY")) continue;
    engine::Renderer::partialFrames = false;
    whole = RunLoop(*scene);
    engine::Renderer::partialFrames = true;
    bare = RunBare(scene->app->renderer()->sdl(), kept.presentsPerSecond, kept.damagedPerPresent, true);
    bareFill = RunBare(scene->app->renderer()->sdl(), kept.presentsPerSecond, kept.damagedPerPresent, false);
    // Then left alone past the time decoration rests after.
    while (scene->app->secondsSinceInput() < bm::DecorationClock::kRestAfter + 1) scene->Update();
    rested = RunLoop(*scene);
  }
  scene.reset();
  double load[3] = {};
  getloadavg(load, 3);
  state.counters["whole_pct"] = 100 * whole.cores;
  state.counters["kept_pct"] = 100 * kept.cores;
  state.counters["bare_pct"] = 100 * bare;
  state.counters["bare_fill_pct"] = 100 * bareFill;
  state.counters["kept_minus_bare"] = 100 * (kept.cores - bare);
  state.counters["rested_pct"] = 100 * rested.cores;
  state.counters["presents_s"] = kept.presentsPerSecond;
  state.counters["moved_px"] = kept.damagedPerPresent;
  state.counters["partial"] = kept.partialShare;
  state.counters["load1"] = load[0];
  state.SetLabel(screen.name);
}

}  // namespace

BENCHMARK(BM_IdleScreen)->DenseRange(0, std::size(kScreens) - 1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
