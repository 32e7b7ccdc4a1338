/*
 * Polls the stop signal on each update and asks the current App to quit.
 */
#include "app/QuitOnStopSignal.h"

#include "app/StopSignal.h"
#include "engine/core/App.h"

namespace bm {

void QuitOnStopSignal::Update(float) {
  if (!StopSignal::Requested()) return;
  if (engine::App* app = engine::App::Current()) app->Quit();
}

}  // namespace bm
