#include "app/start/Program.h"

#include <SDL.h>

#include <filesystem>
#include <iostream>

#include "app/cli/EchoArgument.h"
#include "app/preview/ArtPreview.h"
#include "app/preview/DemoScreen.h"
#include "app/replay/RepeatableRun.h"
#include "app/start/DirectRoundStart.h"
#include "app/start/FloatMessageHook.h"
#include "app/start/GameStart.h"
#include "app/start/QuitOnStopSignal.h"
#include "app/start/StartScene.h"
#include "app/start/StopSignal.h"
#ifdef __EMSCRIPTEN__
#include "app/start/WebStart.h"
#endif
#include "app/tools/BoardPrinter.h"
#include "app/tools/RoundSimulator.h"
#include "data/GameConfig.h"
#include "desktop/DesktopSdk.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/SystemLocale.h"
#include "engine/core/Texts.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "frame/Main.h"
#include "frame/Singleton.h"

namespace bm {
namespace {

// Why `dir` cannot be the data folder, or "" when it can (it is made when missing).
std::string DataFolderProblem(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (fs::exists(status) && !fs::is_directory(status))
    return "the data folder " + EchoArgument(dir) +
           (fs::is_regular_file(status) ? " is a file" : " is not a folder");
  if (!fs::exists(status) && !fs::create_directories(dir, ec) && ec)
    return "the data folder " + EchoArgument(dir) + " cannot be made: " + ec.message();
  return "";
}

// One data folder, one running game: a second copy would save its stale
// record over what the first one has won since. False when another holds it.
bool HoldDataFolder() {
  if (engine::Paths::LockDataDir()) return true;
  engine::Log::Error("Blockmerge cannot start: the game is already running on this data folder (" +
                     EchoArgument(engine::Paths::DataDir()) + "); nothing was read or written");
  return false;
}

// Ends the refusal's window after a while, for a player who does not close it.
class CloseAfter : public engine::Component {
 public:
  explicit CloseAfter(float seconds) : left_(seconds) {}
  void Update(float dt) override {
    if ((left_ -= dt) <= 0 && engine::App::Current()) engine::App::Current()->Quit();
  }

 private:
  float left_;
};

// Said in the second copy's own window too: a player who double-clicked reads no log.
// A counted run (--frames, --screenshot) shows it for its frames, so it can be looked at.
void ShowAlreadyRunning(engine::App& app, const CommandLine& cl) {
  const bool counted = cl.frames > 0;
  if (app.headless() || (!app.onScreen() && !counted)) return;
  GameConfig::LoadEnglishTable();
  engine::Node* canvas = app.root()->CreateChild("Canvas");
  canvas->AddComponent<engine::Canvas>();
  if (!engine::Resources::Instance().Instantiate("Prefab/View/AlreadyRunning", canvas)) return;
  canvas->AddComponent<CloseAfter>(20.0f);
  app.Run(cl.frames);
  if (!cl.screenshot.empty() && !app.SaveScreenshot(cl.screenshot))
    engine::Log::Error("could not save the screenshot " + EchoArgument(cl.screenshot));
}

}  // namespace

int Program::Run(const CommandLine& cl) {
  if (!cl.dataDir.empty()) {
    // Checked before anything opens a store there: every mode would fail later, and less clearly.
    if (std::string why = DataFolderProblem(cl.dataDir); !why.empty()) {
      std::cerr << why << "\n";
      return 1;
    }
    engine::Paths::SetDataDir(cl.dataDir);
  }
  if (cl.seed) engine::Random::Seed(*cl.seed);
  // Days, daily gifts and countdowns follow this clock: a run started on it is a function of its flags.
  if (cl.clockMs) engine::Clock::SetNowMs(*cl.clockMs);
  engine::Texts::SetLanguage(cl.TextLanguageFor(engine::SystemLanguage()));
  RepeatableRun repeatable;
  if (RepeatableRun::Wanted(cl)) {
    int code = 0;
    if (!repeatable.Prepare(cl, std::cerr, code)) return code;
  }
  if (!cl.printBoard.empty()) return BoardPrinter::Run(cl, std::cout, std::cerr);
  if (cl.simulate > 0) {
    // Without --data-dir it plays in a scratch folder of its own.
    if (!cl.dataDir.empty() && !HoldDataFolder()) return 1;
    return RoundSimulator::Run(cl, std::cout, std::cerr);
  }
  GameModel playMode = GameModel::Normal_5;
  if (!cl.play.empty()) {
    if (!ParseGameModel(cl.play, playMode)) {
      std::cerr << "--play " << EchoArgument(cl.play)
                << " is no mode; try Guide (the tutorial), Challenge, Normal_5, Normal_10 or Normal_15\n";
      return 2;
    }
    // A round opened for a tool or a test has no one at the login: it plays as the guest.
    engine::DesktopSdk::quickLogin = std::string();
  }

  engine::AppOptions opts;
  opts.headless = cl.headless;
  opts.offscreen = cl.offscreen;
  opts.softwareRenderer = cl.softwareRenderer;
  opts.windowWidth = cl.width;
  opts.windowHeight = cl.height;
  engine::App app(opts);
  // Managers go while the scene still exists: left to static destruction, the
  // window registry could outlive the event bus its windows sign off from.
  struct SingletonsFirst {
    ~SingletonsFirst() { Singletons::ResetAll(); }
  } singletonsFirst;
  if (!app.Init()) return 1;
  app.root()->AddComponent<QuitOnStopSignal>();
#ifdef __EMSCRIPTEN__
  StartInPage(app);
#endif
  if (!cl.demo.empty()) {
    GameConfig::LoadEnglishTable();
    // A demo screen stands alone: no start-up chain, no saves touched.
    bool built = ArtPreview::Handles(cl.demo) ? ArtPreview::Build(cl.demo, app.root())
                                              : DemoScreen::Build(cl.demo, app.root());
    if (!built) return 2;
  } else {
    if (!HoldDataFolder()) {
      ShowAlreadyRunning(app, cl);
      return 1;
    }
    BuildStartScene(app);
    engine::Node* start = StartGame(app);
    if (!Main::startFailure.empty()) {
      // Playing on would mean playing without the player's saves.
      std::cerr << "Blockmerge cannot start: its built-in configuration, language table, views or "
                   "pictures do not load ("
                << Main::startFailure
                << "). The saved data was neither read nor written; reinstalling the game mends this.\n";
      return 1;
    }
    if (!cl.floatMsg.empty()) start->AddComponent<FloatMessageHook>(cl.floatMsg);
    if (!cl.play.empty()) start->AddComponent<DirectRoundStart>(playMode);
    if (RepeatableRun::Wanted(cl)) {
      const int code = repeatable.Run(app, start, cl, std::cout, std::cerr);
      // The picture of where the run ended, to look at what it did.
      if (!cl.screenshot.empty() && !app.SaveScreenshot(cl.screenshot))
        engine::Log::Error("could not save screenshot " + EchoArgument(cl.screenshot));
      return code;
    }
  }
  if (!cl.screenshot.empty()) {
    int frames = cl.frames > 0 ? cl.frames : 1;
    app.Run(frames);
    // A stopped run did not reach its frame; a picture of it would pass for the one asked.
    if (StopSignal::Requested()) {
      engine::Log::Warning("stopped before frame " + std::to_string(frames) + "; no screenshot saved");
      return 0;
    }
    if (!app.SaveScreenshot(cl.screenshot)) {
      engine::Log::Error("could not save screenshot " + EchoArgument(cl.screenshot));
      return 1;
    }
    return 0;
  }
  const int code = app.Run(cl.frames);
  // The player has left: the window goes now, not after the saves, sound and
  // drivers have been put away behind it.
  if (app.renderer() && app.renderer()->window()) SDL_HideWindow(app.renderer()->window());
  return code;
}

}  // namespace bm
