/*
 * Chooses one run mode and returns its exit status. Data folder and seed are applied first, so
 * they hold for every mode; board printing wins over simulation, and both return before an App is
 * created. Otherwise an App shows either a demo or the real start, then runs for a screenshot or
 * with the given frame count.
 */
#include "app/Program.h"

#include <iostream>

#include "app/BoardPrinter.h"
#include "app/DemoScreen.h"
#include "app/GameStart.h"
#include "app/RoundSimulator.h"
#include "app/StartScene.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"

namespace bm {

int Program::Run(const CommandLine& cl) {
  if (!cl.dataDir.empty()) engine::Paths::SetDataDir(cl.dataDir);
  if (cl.seed) engine::Random::Seed(*cl.seed);
  if (!cl.printBoard.empty()) return BoardPrinter::Run(cl, std::cout, std::cerr);
  if (cl.simulate > 0) return RoundSimulator::Run(cl, std::cout, std::cerr);

  engine::AppOptions opts;
  opts.headless = cl.headless;
  opts.offscreen = cl.offscreen;
  opts.softwareRenderer = cl.softwareRenderer;
  opts.windowWidth = cl.width;
  opts.windowHeight = cl.height;
  engine::App app(opts);
  if (!app.Init()) return 1;
  if (!cl.demo.empty()) {
    // A demo screen stands alone: no start-up chain, no saves touched.
    if (!DemoScreen::Build(cl.demo, app.root())) return 2;
  } else {
    BuildStartScene(app);
    StartGame(app);
  }
  if (!cl.screenshot.empty()) {
    // Without a frame count, one frame still runs before the picture is saved.
    int frames = cl.frames > 0 ? cl.frames : 1;
    app.Run(frames);
    if (!app.SaveScreenshot(cl.screenshot)) {
      engine::Log::Error("could not save screenshot " + cl.screenshot);
      return 1;
    }
    return 0;
  }
  return app.Run(cl.frames);
}

}  // namespace bm
