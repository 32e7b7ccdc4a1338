// Peak memory of autoplay in an offscreen 720 x 1600 window (the real drawing
// path, `blockmerge --autoplay --speed 100`) for a stretch of game time,
// against a bare SDL program (the same subsystems) drawing the game's busy
// frame. Both are fresh processes and run side by side: what is weighed is
// memory, not time. Each frame of autoplay steps 1/120 s of game time; --speed
// only shortens the wait between frames, so an hour of game time is 432,000
// frames drawn as fast as the machine allows. The bare program finishes every
// frame, as a window's swap would make it, which is slower than the game's
// offscreen frames: it draws up to as many frames, stops when autoplay has
// ended, and says how many it drew.
//
// The menu row: the game's own start (the guest logged in, the real frame
// loop) left on the menu at rest for a while, beside the bare program drawing
// the menu's pictures and texts over the same time.
//
//   bench_AutoplayMemoryBench [--minutes=M] [--menu-seconds=S]
//     game minutes of autoplay (default 2); seconds on the menu (default 30)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Renderer.h"
#include "support/BareFrame.h"
#include "support/BareProgram.h"
#include "support/Child.h"
#include "support/GameScene.h"
#include "support/OwnStart.h"

namespace {

double minutes = 2;
double menuSeconds = 30;
constexpr double kSampleSeconds = 0.25;

std::filesystem::path Scratch(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The pictures and texts of the busy game screen (or, with `menu`, of the
// menu at rest), for the bare program to draw.
std::filesystem::path WriteFrame(bool menu) {
  const auto file = std::filesystem::temp_directory_path() /
                    (menu ? "blockmerge-bench-menu-frame.json" : "blockmerge-bench-busy-frame.json");
  bench::GameScene scene(false, true);
  if (menu) {
    if (!bench::MenuShown()) return {};
    // Its opening played out and the splash gone, as a player sees it.
    for (int i = 0; i < 240; ++i) scene.app->Step(bench::kFrame);
    if (engine::Node* splash = scene.app->root()->Find("Canvas/StartPanel")) splash->SetActive(false);
  } else {
    scene.OpenScreen();
    if (!scene.error.empty()) return {};
  }
  std::ofstream(file) << bench::ToJson(
      bench::CollectPieces(*scene.app->root(), scene.app->renderer()->viewport()));
  return file;
}

// What one process held over its run.
struct Weighing {
  pid_t pid = 0;
  bool done = false;
  bench::Exit exit;
  std::vector<double> rssMb;  // a sample every kSampleSeconds
};

// RSS a tenth into the run (everything loaded), halfway and at its end: a
// leak keeps climbing after the middle.
double At(const Weighing& w, double share) {
  return w.rssMb.empty() ? 0 : w.rssMb[std::min(w.rssMb.size() - 1, size_t(share * double(w.rssMb.size())))];
}
double Last(const Weighing& w) { return w.rssMb.empty() ? 0 : w.rssMb.back(); }

// Every sample, to look at the curve: seconds, game MB, bare MB.
void WriteSamples(const std::filesystem::path& file, const Weighing& game, const Weighing& bare) {
  std::ofstream out(file);
  out << "seconds,game_MB,bare_MB\n";
  for (size_t i = 0; i < std::max(game.rssMb.size(), bare.rssMb.size()); ++i)
    out << double(i) * kSampleSeconds << "," << (i < game.rssMb.size() ? game.rssMb[i] : 0) << ","
        << (i < bare.rssMb.size() ? bare.rssMb[i] : 0) << "\n";
}

// Samples both until `first` ends, then stops `second` and waits for it.
void WeighTogether(Weighing& first, Weighing& second) {
  std::vector<Weighing*> runs{&first, &second};
  bool stopped = false;
  for (;;) {
    if (first.done && !second.done && !stopped) {
      kill(second.pid, SIGTERM);
      stopped = true;
    }
    bool running = false;
    for (Weighing* w : runs) {
      if (w->done) continue;
      const double mb = bench::ResidentMb(w->pid);
      w->exit = bench::Reap(w->pid, false, &w->done);
      if (!w->done && mb > 0) w->rssMb.push_back(mb);
      running = running || !w->done;
    }
    if (!running) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(kSampleSeconds));
  }
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The peaks of both and the game's over the bare one's.
void Report(benchmark::State& state, const Weighing& game, const Weighing& bare) {
  state.counters["peak_MB"] = game.exit.peakMb;
  state.counters["bare_peak_MB"] = bare.exit.peakMb;
  state.counters["peak_over_bare"] = bare.exit.peakMb > 0 ? game.exit.peakMb / bare.exit.peakMb : 0;
}

void BM_AutoplayPeakMemory(benchmark::State& state) {
  const long frames = std::max(1L, long(minutes * 60 * 120));
  const auto frame = WriteFrame(false);
  if (frame.empty()) return state.SkipWithError("the busy game screen did not open");
  const auto data = Scratch("blockmerge-bench-autoplay");
  const auto out = data.parent_path() / "blockmerge-bench-autoplay.txt";
  const auto bareOut = data.parent_path() / "blockmerge-bench-autoplay-bare.txt";
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Weighing game, bare;
    game.pid = bench::Spawn({bench::Game().string(), "--autoplay", "--offscreen", "--width", "720",
                             "--height", "1600", "--speed", "100", "--rounds", "100000000", "--frames",
                             std::to_string(frames), "--seed", "21", "--data-dir", data.string()},
                            out.string());
    bare.pid = bench::Spawn({bench::Self().string(), "--bare-frames", frame.string(), std::to_string(frames)},
                            bareOut.string());
    WeighTogether(game, bare);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(wall);
    if (!game.exit.ok || !bare.exit.ok)
      return state.SkipWithError(game.exit.ok ? "the bare program failed" : "autoplay failed");
    Report(state, game, bare);
    state.counters["early_MB"] = At(game, 0.1);
    state.counters["half_MB"] = At(game, 0.5);
    state.counters["end_MB"] = Last(game);
    state.counters["bare_early_MB"] = At(bare, 0.1);
    state.counters["bare_end_MB"] = Last(bare);
    WriteSamples(data.parent_path() / "blockmerge-bench-autoplay-rss.csv", game, bare);
  }
  state.counters["wall_s"] = wall;
  // "autoplay: rounds R of N, ..., frames F" says how much was played (a
  // stopped run plays fewer frames than asked).
  const std::string said = Read(out);
  if (auto at = said.find("autoplay: rounds "); at != std::string::npos) {
    state.counters["rounds"] = std::stod(said.substr(at + std::strlen("autoplay: rounds ")));
    if (auto f = said.find(", frames ", at); f != std::string::npos) {
      const double played = std::stod(said.substr(f + std::strlen(", frames ")));
      state.counters["frames"] = played;
      state.counters["game_minutes"] = played / (120 * 60);
    }
  }
  if (const std::string bareSaid = Read(bareOut); bareSaid.rfind("frames ", 0) == 0)
    state.counters["bare_frames"] = std::stod(bareSaid.substr(7));
}

// The menu, left alone from its first frame with the guest logged in.
void BM_MenuPeakMemory(benchmark::State& state) {
  const auto frame = WriteFrame(true);
  if (frame.empty()) return state.SkipWithError("the menu did not show");
  const auto data = Scratch("blockmerge-bench-menu-memory");
  for (auto _ : state) {
    Weighing game, bare;
    game.pid =
        bench::Spawn({bench::Self().string(), "--menu-at-rest", data.string(), std::to_string(menuSeconds)});
    bare.pid = bench::Spawn({bench::Self().string(), "--bare-frames", frame.string(), "1000000000"});
    WeighTogether(game, bare);
    state.SetIterationTime(menuSeconds);
    if (!game.exit.ok || !bare.exit.ok)
      return state.SkipWithError(game.exit.ok ? "the bare program failed" : "the menu run failed");
    Report(state, game, bare);
    state.counters["end_MB"] = Last(game);
    state.counters["bare_end_MB"] = Last(bare);
  }
  state.counters["seconds"] = menuSeconds;
}

// The game's own start, on the menu for `seconds` once it shows.
int MenuAtRest(const std::string& dataDir, double seconds) {
  float shownAt = -1;
  return bench::RunOwnStart(
      dataDir, false,
      [&shownAt, seconds](float waited) {
        if (shownAt < 0 && bench::MenuShown()) shownAt = waited;
        return shownAt >= 0 && waited - shownAt >= seconds;
      },
      nullptr, float(seconds) + 60);
}

volatile std::sig_atomic_t stop = 0;

// The bare program: the game's busy frame, `frames` times (or until SIGTERM),
// as fast as it goes; prints how many it drew.
int BareFrames(const std::string& file, long frames) {
  std::signal(SIGTERM, [](int) { stop = 1; });
  std::ifstream in(file);
  const bench::BarePieces pieces = bench::FromJson(nlohmann::json::parse(in));
  bench::BareProgram program(pieces.windowWidth, pieces.windowHeight);
  if (!program.renderer()) return 1;
  bench::BareFrame bare(program.renderer());
  bare.Add(pieces);
  // Offscreen, a present alone does not make llvmpipe draw: unfinished, the
  // frames' commands pile up in memory, which no program in a window sees.
  auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  long drawn = 0;
  for (; drawn < frames && !stop; ++drawn) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) stop = 1;
    bare.Draw();
    SDL_RenderFlush(program.renderer());
    if (glFinish) glFinish();
  }
  std::printf("frames %ld\n", drawn);
  return 0;
}

}  // namespace

BENCHMARK(BM_AutoplayPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MenuPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--bare-frames") return BareFrames(argv[2], std::stol(argv[3]));
  if (argc > 3 && std::string(argv[1]) == "--menu-at-rest") return MenuAtRest(argv[2], std::stod(argv[3]));
  // Our own flag goes before the benchmark library reads the rest.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--minutes=", 10) == 0)
      minutes = std::stod(argv[i] + 10);
    else if (std::strncmp(argv[i], "--menu-seconds=", 15) == 0)
      menuSeconds = std::stod(argv[i] + 15);
    else
      args.push_back(argv[i]);
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
