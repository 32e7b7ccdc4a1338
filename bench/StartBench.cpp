// Start to the first frame: the game (offscreen, 720 x 1600, one frame, then
// out) against a bare SDL program that starts the same subsystems (video,
// audio, two fonts found through fontconfig, one SVG rasterised) and presents
// once. Both are started as fresh processes and timed until they exit.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path Self() { return std::filesystem::read_symlink("/proc/self/exe"); }

double RunMs(const std::vector<std::string>& args) {
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    double ms = RunMs(args);
    if (ms < 0) return state.SkipWithError("the program failed");
    state.SetIterationTime(ms / 1000);
    total += ms;
    ++runs;
  }
  state.counters["ms"] = runs ? total / runs : 0;
}

void BM_BareSdlStart(benchmark::State& state) { Measure(state, {Self().string(), "--bare-start"}); }

void BM_GameStart(benchmark::State& state) {
  const auto data = std::filesystem::temp_directory_path() / "blockmerge-bench-start";
  std::filesystem::create_directories(data);
  const auto game = Self().parent_path().parent_path() / "blockmerge";
  Measure(state, {game.string(), "--offscreen", "--width", "720", "--height", "1600", "--frames", "1",
                  "--data-dir", data.string()});
}

std::string FindFont(const char* family, const char* lang) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (lang) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  std::string file;
  FcChar8* f = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) file = reinterpret_cast<char*>(f);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return file;
}

// The bare program.
int BareStart() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
  TTF_Init();
  TTF_Font* latin = TTF_OpenFont(FindFont("Comfortaa", nullptr).c_str(), 40);
  TTF_Font* cjk = TTF_OpenFont(FindFont("sans-serif", "zh-cn").c_str(), 40);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 720, 1600, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) return 1;
  const auto svg = std::filesystem::path(BM_SOURCE_ASSETS_DIR) / "Image/common/startBg.svg";
  SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, 720, 1600) : nullptr;
  if (rw) SDL_RWclose(rw);
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
  SDL_RenderClear(renderer);
  if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  if (texture) SDL_DestroyTexture(texture);
  if (surface) SDL_FreeSurface(surface);
  if (latin) TTF_CloseFont(latin);
  if (cjk) TTF_CloseFont(cjk);
  TTF_Quit();
  Mix_CloseAudio();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace

BENCHMARK(BM_BareSdlStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--bare-start") return BareStart();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
