/*
 * Turns a caught stop signal into an ordinary app quit, polled from the frame update.
 */
#include "app/start/QuitOnStopSignal.h"

#include <string>

#include "app/start/StopSignal.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace bm {

void QuitOnStopSignal::Update(float) {
  if (!StopSignal::Requested()) return;
  engine::App* app = engine::App::Current();
  if (!app) return;
  engine::Log::Info(std::string(StopSignal::Name()) + ": leaving the frame loop");
  app->Quit();
  // The flag stays set, so a later update would log and quit again.
  node()->RemoveComponent(this);
}

}  // namespace bm
