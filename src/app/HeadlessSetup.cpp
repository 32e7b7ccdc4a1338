/*
 * Loads the saves only from the configuration's completion callback; a flag set there, read right
 * after Init, becomes the result.
 */
#include "app/HeadlessSetup.h"

#include "data/GameConfig.h"
#include "data/Storage.h"

namespace bm {

bool LoadConfigAndSaves(std::ostream& err) {
  bool loaded = false;
  GameConfig::Init([&loaded] {
    Storage::instance().Init();
    loaded = true;
  });
  if (!loaded) err << "the configuration did not load; see the log above\n";
  return loaded;
}

}  // namespace bm
