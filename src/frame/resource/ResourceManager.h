#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/LoadCallbacks.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "frame/window/WindowType.h"

namespace engine {
class AudioClip;
class RoutineRunner;
class Sprite;
}  // namespace engine

namespace bm {

// Loads built-in resources by name as routines (start them on Main::Mono; the
// first step runs at once, the rest in the frame the load completes), keeps
// every sprite it loads, a missing one as none, and preloads the menu's pictures.
class ResourceManager : public engine::Component {
 public:
  using TemplateFunc = std::function<void(std::shared_ptr<const nlohmann::ordered_json>)>;
  using ClipFunc = std::function<void(std::shared_ptr<engine::AudioClip>)>;
  using SpriteFunc = std::function<void(std::shared_ptr<engine::Sprite>)>;

  // Sprite name (without "Image/") to sprite, or to none when it is missing.
  std::map<std::string, std::shared_ptr<engine::Sprite>> m_cacheSpriteList;

  // The menu pictures preloaded at start-up, one per mode each.
  static constexpr std::array<const char*, 7> kPreloadNames = {"itemBg",  "menuBg",  "settingBtn", "startBtn",
                                                               "starBg1", "starBg2", "pause"};
  static constexpr int kPreloadCount = 21;
  // Where in the data folder rasters of the vector art are kept between runs.
  static constexpr const char* kRasterCacheFolder = "cache/pictures";
  // About five versions' worth of the art's rasters (one is about 13 MB).
  static constexpr std::uintmax_t kRasterCacheBudget = 64ull << 20;

  // Start-up: the preload, then "[Res Init]" and resolve.
  void Init(const ResolveFunc& resolve, const RejectFunc& reject = nullptr);
  // The view of a window bundle ("Prefab/View/" + bundle, first letter upper-cased);
  // none when it is missing or no node tree.
  static engine::Routine LoadView(std::string name, TemplateFunc func);
  // The template at `path`, or none; an empty path ends without calling func.
  static engine::Routine LoadPrefab(std::string path, TemplateFunc func);
  // The clip "Audio/" + name, or none.
  static engine::Routine LoadAudio(std::string name, ClipFunc func);
  // The sprite "Image/" + name through the cache: a cached name (even a
  // missing one) answers at once without loading.
  engine::Routine LoadSprite(std::string name, SpriteFunc func);
  // Empties the cache and loads the 21 menu pictures on Main::Mono; resolve
  // runs when all of them have arrived, found or not.
  void preLoadSprite(const ResolveFunc& resolve, const RejectFunc& reject = nullptr);

  // Rasterises the pictures of a window's view, those its code picks and those
  // of the pooled objects, at the sizes they are drawn at (and renders their
  // texts), so the frame that opens the window does not stall on them. The
  // number of pictures prepared; none when headless.
  static int PrepareWindowPictures(WindowType winType);
  // The same a few pictures a frame, in frames after the menu has shown
  // and while it rests (no finger down, the last frame on time), so neither
  // the menu's first frame nor its animations wait on it. Showing the window
  // finishes what is left at once (FinishPreparing).
  void PrepareWindowLater(WindowType winType);
  // Prepares now whatever is still waiting for `winType`; nothing when it is
  // all done (or never asked for).
  static void FinishPreparing(WindowType winType);
  // Whether a preparation asked for with PrepareWindowLater is still going.
  bool preparing(WindowType winType) const;
  // Steps (a picture, a text, a layer) it has still to take.
  size_t preparationLeft() const;

  // At most this much of a frame goes to a waiting preparation, in seconds.
  static constexpr double kPrepareBudget = 0.002;
  // A frame this many times as long as the usual one runs late.
  static constexpr float kLateFrame = 1.5f;
  // A menu that never rests (a finger held down, a slow machine) gets a
  // step anyway after this many frames.
  static constexpr int kRestlessFrames = 30;

  // The built-in views and pictures, checked before any save is read: every
  // view of the window table, every pooled template and every other template
  // must read as a node tree, every picture they or the code name must be
  // there, and every picture file must look whole (told from its outline;
  // nothing is decoded, so it costs a few milliseconds). Throws
  // std::runtime_error naming the first that fails: found at the end of a
  // round instead, it would leave the game on a dead screen.
  static void CheckBuiltinAssets();

  // The cached sprite, loading it now when it is not cached (skeleton pictures).
  std::shared_ptr<engine::Sprite> GetSprite(const std::string& name);

  // Where routines of code that is not a component run: Main::Mono, or a
  // runner on the scene root while there is no Main (tests, tools).
  static engine::RoutineRunner* Runner();

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  // A window's pictures, texts and still layer to prepare, one step each.
  struct Preparation {
    WindowType type{};
    std::string name;
    std::vector<std::function<void(Preparation&)>> steps;
    size_t next = 0;
    int pictures = 0, texts = 0;
    bool done() const { return next >= steps.size(); }
    // Runs steps until `seconds` have gone (at least one); all of them when negative.
    void Run(double seconds);
  };
  static std::unique_ptr<Preparation> PlanPreparation(WindowType winType);

  void Remember(const std::string& name, const std::shared_ptr<engine::Sprite>& sprite);

  std::unique_ptr<Preparation> later_;
  int restlessFrames_ = 0;
  float usualFrame_ = 0;  // the frames' length of late, smoothed
  long menuSince_ = -1;   // presents when the menu was first seen shown
};

}  // namespace bm
