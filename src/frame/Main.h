#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "frame/emptyMono.h"

namespace bm {

class ResourceManager;

// The start node's component: runs the start-up chain (configuration, saved
// data, then the engine-side services, resources and windows) and finally adds
// the GameManager, whose frame calls drive everything else.
class Main : public engine::Component {
 public:
  // Components on the start node that the rest of the game reaches through
  // Main. The app puts the web manager and the SDK bridge there (they live in a
  // layer above this one and find themselves through these).
  static inline ResourceManager* ResManager = nullptr;
  static inline engine::Component* WebMgr = nullptr;     // WebManager
  static inline emptyMono* Mono = nullptr;               // routines of code that is not a component
  static inline engine::Component* nativeApi = nullptr;  // NativeApi

  // Why start-up cannot go on: the configuration, the language table, a view
  // or a picture did not load, so no saved data was read. Empty when all did.
  // The chain still runs (a window can say what is wrong); the desktop
  // program stops on it.
  static inline std::string startFailure;

  // At creation: configuration, saved data, the routine runner.
  void Awake() override;
  // Before the first frame: the resource manager, then GameInit.
  void Start() override;
  // The asynchronous part of start-up: web, audio, pools, sprite preload,
  // window preload, then OnInit.
  void GameInit();
  // The last step: logs "OnInit" and adds the GameManager.
  void OnInit();
  // Tells the player, in a floating message, that progress will not be kept
  // (a store that cannot be written, at start or later in a browser).
  static void TellProgressNotKept();
  // Coming back to the game closes the rate-us window and refreshes the
  // menu's countdowns; losing focus does nothing.
  void OnApplicationFocus(bool focus) override;

  // Forgets the start node's components (tests).
  static void ResetStatics();
};

}  // namespace bm
