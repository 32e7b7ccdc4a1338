// One frame of a busy screen: 60 block sprites and 60 number texts at
// 720 x 1600 in an offscreen window, with the accelerated and the software
// renderer. Textures are warm after the first frame, as in the game.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Writes the scene's one picture under the temp directory and returns that directory for BM_Frame
// to use as its assets root. The file is overwritten on each call, so one left by an earlier run
// is replaced.
std::string BenchAssets() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "blockmerge-bench-assets";
  fs::create_directories(dir / "Image");
  // The stream is a temporary: it closes at the end of this statement, so the file is complete
  // before LoadSprite looks for it.
  std::ofstream(dir / "Image" / "block.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
         R"(<rect x="0" y="0" width="100" height="100" rx="18" fill="#1E6FD0"/>)"
         R"(<rect x="0" y="0" width="100" height="94" rx="18" fill="#2F80ED"/>)"
         R"(<rect x="6" y="6" width="88" height="28" rx="14" fill="#FFFFFF" fill-opacity="0.25"/></svg>)";
  return dir.string();
}

void BM_Frame(benchmark::State& state) {
  Paths::SetAssetsDir(BenchAssets());
  Resources::Reset();
  App app(
      {.offscreen = true, .windowWidth = 720, .windowHeight = 1600, .softwareRenderer = state.range(0) == 1});
  if (!app.Init()) {
    state.SkipWithError("no renderer");
    return;
  }
  Node* canvas = app.root()->CreateChild("Canvas");
  canvas->AddComponent<Canvas>();
  auto sprite = Resources::Instance().LoadSprite("Image/block");
  for (int i = 0; i < 60; ++i) {
    Node* block = canvas->CreateChild("block" + std::to_string(i));
    // Six columns and ten rows, 109 apart; i / 6 is integer division. Block 0 lands at (-270.5,
    // -402.5), block 59 (column 5, row 9) at (274.5, 578.5).
    block->localPosition = {-270.5f + 109.0f * (i % 6), -402.5f + 109.0f * (i / 6), 0};
    auto* img = block->AddComponent<Image>();
    img->sprite = sprite;
    img->size = {100, 100};
    Node* label = block->CreateChild("num");
    auto* t = label->AddComponent<Text>();
    // Numbers run from 1 to 20 and repeat, so the 60 labels hold only 20 distinct strings, all in
    // one style.
    t->text = std::to_string(1 + i % 20);
    t->fontSize = 52;
    t->face = FontFace::Latin;
    t->outlineWidth = 3;
    t->outlineColor = Color::FromHex("#1E6FD0");
    t->size = {100, 100};
  }
  Renderer& r = *app.renderer();
  r.Draw(*app.root());  // warm the caches
  // Only Draw is timed, on a tree that does not change between iterations.
  for (auto _ : state) r.Draw(*app.root());
  state.SetLabel(r.isSoftware() ? "software" : "accelerated");
  Paths::SetAssetsDir("");
  Resources::Reset();
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
