// Cost of one save in the key-value store: the game saves the player record
// after every merge, so a write must stay far below a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder on the same disk as the build ($BM_BENCH_DIR overrides),
// since a tmpfs would hide the cost of the disk.
struct ScratchStore {
  std::string dir;
  std::unique_ptr<engine::KeyValueStore> store;
  ScratchStore() {
    const char* base = std::getenv("BM_BENCH_DIR");
    std::string tmpl =
        (fs::path(base && *base ? base : fs::current_path().string()) / "bench-store-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    store = std::make_unique<engine::KeyValueStore>(dir + "/store.db");
  }
  ~ScratchStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// About the size of a saved unfinished round.
std::string RoundSizedText(int variant) {
  std::string text = "{\"seq\":" + std::to_string(variant) + ",\"blocks\":[";
  for (int i = 0; text.size() < 3000; ++i)
    text += "{\"r\":" + std::to_string(i / 6 % 8) + ",\"c\":" + std::to_string(i % 6) +
            ",\"id\":" + std::to_string(i + variant) + ",\"num\":7,\"isGold\":false,\"isDraw\":false},";
  text.back() = ']';
  return text + "}";
}

void BM_SetString3KB(benchmark::State& state) {
  ScratchStore s;
  const std::string texts[2] = {RoundSizedText(1), RoundSizedText(2)};
  int i = 0;
  for (auto _ : state) s.store->SetString("roundData", texts[++i & 1]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texts[0].size()));
}
BENCHMARK(BM_SetString3KB)->Unit(benchmark::kMicrosecond);

void BM_SetInt(benchmark::State& state) {
  ScratchStore s;
  int i = 0;
  for (auto _ : state) s.store->SetInt("blockId", ++i);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_GetString3KB(benchmark::State& state) {
  ScratchStore s;
  s.store->SetString("roundData", RoundSizedText(1));
  for (auto _ : state) benchmark::DoNotOptimize(s.store->GetString("roundData"));
}
BENCHMARK(BM_GetString3KB)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
