/*
 * Chains configuration, asset check and saves, and reports whether the chain ran.
 */
#include "app/tools/HeadlessSetup.h"

#include "data/GameConfig.h"
#include "data/Storage.h"
#include "frame/resource/ResourceManager.h"

namespace bm {

bool LoadConfigAndSaves(std::ostream& err) {
  bool loaded = false;
  // The callback writes to a local by reference, so it must not run after this function returns.
  GameConfig::Init([&loaded] {
    ResourceManager::CheckBuiltinAssets();
    Storage::instance().Init();
    loaded = true;
  });
  if (!loaded)
    err << "the built-in configuration, language table, views or pictures did not load; see the log above\n";
  return loaded;
}

}  // namespace bm
