// The headless round simulator: random legal moves of a Normal_5 round on
// real fall tweens and merge timers, the board settled after each, lines
// raised when due, saves written as the game writes them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/tools/HeadlessSetup.h"
#include "app/tools/RoundSimulator.h"
#include "core/GameData.h"
#include "data/GameConfig.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "frame/Singleton.h"

namespace {

// Times one simulated move per iteration against a headless app and an emptied data folder. Setup
// points the process-wide paths, store, clock and random source at this run before config and
// saves load; teardown resets the shared state in turn.
void BM_SimulatedMoves(benchmark::State& state) {
  const auto data = std::filesystem::temp_directory_path() / "blockmerge-bench-simulate";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  engine::Paths::SetDataDir(data.string());
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  engine::KeyValueStore::ResetDefault();
  engine::Clock::SetNowMs(engine::Clock::NowMs());
  // A fixed seed makes the random moves repeatable, so runs can be compared.
  engine::Random::Seed(1);
  std::ostringstream err;
  if (!bm::LoadConfigAndSaves(err)) return state.SkipWithError(err.str().c_str());
  long moves = 0;
  {
    // The inner block destroys the simulator and app before the data, config and store they ran on
    // are reset.
    engine::App app(engine::AppOptions{.headless = true});
    bm::RoundSimulator sim(app, app.root()->CreateChild("board"));
    sim.StartRound(bm::GameModel::Normal_5);
    for (auto _ : state) {
      if (!sim.PlayMove()) return state.SkipWithError(sim.error().c_str());
      ++moves;
    }
    state.counters["moves_per_s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
    state.counters["rounds"] = sim.totals().rounds;
    // 3000 moves over 60000 frames give 20; no moves give 0 instead of a division by zero.
    state.counters["frames_per_move"] = moves ? double(app.frameCount()) / double(moves) : 0;
    bm::Singletons::ResetAll();
  }
  bm::GameData::Reset();
  bm::GameConfig::Reset();
  engine::KeyValueStore::ResetDefault();
  std::filesystem::remove_all(data);
}

}  // namespace

// The fixed count stops the library from choosing its own, so each run plays equally many moves.
BENCHMARK(BM_SimulatedMoves)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
