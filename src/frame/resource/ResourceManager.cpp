#include "frame/resource/ResourceManager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "core/GameEnums.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/resource/RasterCache.h"
#include "engine/resource/Resources.h"
#include "engine/resource/ViewLoader.h"
#include "engine/resource/ViewPictures.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "frame/Main.h"
#include "frame/Util.h"
#include "frame/resource/PoolManager.h"
#include "frame/ui/ViewComponents.h"
#include "frame/window/WindowFactory.h"
#include "frame/window/WindowManager.h"

namespace bm {
namespace {
using Template = std::shared_ptr<const nlohmann::ordered_json>;

// Waits for an asynchronous load of the engine's resources.
template <class T>
struct Arrival {
  bool done = false;
  T value;
};

engine::Routine LoadTemplateRoutine(std::string path, ResourceManager::TemplateFunc func) {
  auto arrival = std::make_shared<Arrival<Template>>();
  engine::Resources::Instance().LoadTemplateAsync(path, [arrival](Template t) {
    arrival->value = std::move(t);
    arrival->done = true;
  });
  // Named, not a temporary of the co_await: g++ 12 releases captures of such
  // temporaries once too often.
  auto arrived = engine::WaitUntil([arrival] { return arrival->done; });
  co_await arrived;
  if (func) func(arrival->value);
}
}  // namespace

void ResourceManager::Awake() {
  RegisterViewComponents();
  // Rasters of the vector art are kept between runs in the data folder.
  engine::RasterCache::SetDir(engine::Paths::DataDir() + "/" + kRasterCacheFolder);
  engine::RasterCache::Prune(kRasterCacheBudget);
  engine::SkeletonAnimation::spriteResolver = [this](const std::string& name) { return GetSprite(name); };
}

void ResourceManager::OnDestroy() {
  engine::SkeletonAnimation::spriteResolver = nullptr;
  engine::RasterCache::SetDir("");
}

engine::RoutineRunner* ResourceManager::Runner() {
  if (Main::Mono && !Main::Mono->isDestroyed()) return Main::Mono;
  engine::App* app = engine::App::Current();
  if (!app) throw std::runtime_error("no scene to run routines on");
  engine::Node* root = app->root();
  if (auto* r = root->GetComponent<emptyMono>()) return r;
  return root->AddComponent<emptyMono>();
}

void ResourceManager::Init(const ResolveFunc& resolve, const RejectFunc& reject) {
  preLoadSprite(
      [resolve] {
        engine::Log::Info("[Res Init]");
        if (resolve) resolve();
      },
      reject);
}

namespace {

engine::Renderer* CurrentRenderer() {
  engine::App* app = engine::App::Current();
  return app ? app->renderer() : nullptr;
}

}  // namespace

void ResourceManager::Preparation::Run(double seconds) {
  if (done()) return;
  const auto t0 = std::chrono::steady_clock::now();
  do steps[next++](*this);
  while (!done() && (seconds < 0 ||
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < seconds));
  if (done())
    engine::Log::Info("prepared " + std::to_string(pictures) + " pictures and " + std::to_string(texts) +
                      " texts of " + name);
}

std::unique_ptr<ResourceManager::Preparation> ResourceManager::PlanPreparation(WindowType winType) {
  const WindowTypeInfo* info = FindWindowTypeInfo(winType);
  if (!CurrentRenderer() || !info) return nullptr;
  auto plan = std::make_unique<Preparation>();
  plan->type = winType;
  plan->name = info->name;
  auto& steps = plan->steps;
  // Each step asks for the renderer as it runs: steps may run frames later.
  auto picture = [&steps](std::shared_ptr<engine::Sprite> sprite, engine::Vec2 size, bool preserveAspect) {
    steps.push_back([sprite = std::move(sprite), size, preserveAspect](Preparation& p) {
      if (engine::Renderer* r = CurrentRenderer())
        p.pictures += r->Prepare(*sprite, size, preserveAspect) ? 1 : 0;
    });
  };
  auto text = [&steps](engine::Text t) {
    steps.push_back([t = std::move(t)](Preparation& p) {
      if (engine::Renderer* r = CurrentRenderer()) p.texts += r->Prepare(t) ? 1 : 0;
    });
  };
  // What a view or template draws, and the skeletons it plays.
  auto view = [&](const nlohmann::ordered_json& v) {
    for (engine::ViewPicture& p : engine::PicturesOf(v))
      picture(std::move(p.sprite), p.size, p.preserveAspect);
    for (engine::Text& t : engine::TextsOf(v)) text(std::move(t));
    for (std::string& name : engine::SkeletonsOf(v))
      steps.push_back([name = std::move(name)](Preparation&) { engine::SkeletonData::Load(name); });
  };

  const std::string bundle = info->bundle;
  const std::string source = "Prefab/View/" + Util::UpperFirstLetter(bundle);
  Template tree = bundle.empty() ? nullptr : engine::Resources::Instance().LoadTemplate(source);
  if (tree) view(*tree);
  const WindowFactory& factory = WindowFactory::instance();
  for (const WindowFactory::Picture& p : factory.Pictures(winType))
    if (auto sprite = engine::Resources::Instance().LoadSprite("Image/" + p.sprite))
      picture(sprite, p.size, false);
  for (const engine::Text& t : factory.Texts(winType)) text(t);
  steps.push_back([](Preparation&) {
    if (engine::Renderer* r = CurrentRenderer()) r->PrepareStillLayer();
  });
  // The window's still layer, from a copy of its view placed as the window
  // places it (how it looks only: no window code runs), so the frame that
  // opens the window only copies it.
  if (tree)
    steps.push_back([tree, source](Preparation&) {
      engine::Renderer* r = CurrentRenderer();
      if (!r) return;
      if (std::unique_ptr<engine::Node> looks = engine::ViewLoader::BuildLooks(*tree, source)) {
        looks->localPosition = engine::Vec3::Zero();
        looks->localScale = engine::Vec3::One();
        r->PrepareStillLayer(*looks);
      }
    });
  // The pooled objects (blocks, scores, effects) show up on the game screens.
  for (const auto& [key, tpl] : PoolManager::instance().prefabList)
    if (tpl) view(*tpl);
  return plan;
}

int ResourceManager::PrepareWindowPictures(WindowType winType) {
  std::unique_ptr<Preparation> plan = PlanPreparation(winType);
  if (!plan) return 0;
  plan->Run(-1);
  return plan->pictures;
}

void ResourceManager::PrepareWindowLater(WindowType winType) {
  later_ = PlanPreparation(winType);
  restlessFrames_ = 0;
  usualFrame_ = 0;
  menuSince_ = -1;
}

bool ResourceManager::preparing(WindowType winType) const {
  return later_ && later_->type == winType && !later_->done();
}

size_t ResourceManager::preparationLeft() const { return later_ ? later_->steps.size() - later_->next : 0; }

void ResourceManager::FinishPreparing(WindowType winType) {
  ResourceManager* self = Main::ResManager;
  if (!self || self->isDestroyed() || !self->later_ || self->later_->type != winType) return;
  self->later_->Run(-1);
  self->later_.reset();
}

void ResourceManager::Update(float) {
  if (!later_) return;
  engine::App* app = engine::App::Current();
  if (!app || !app->renderer()) {
    later_.reset();
    return;
  }
  // After the menu's first frame, never before it.
  const long presents = app->renderer()->presentCount();
  if (!WindowManager::instance().isShow(WindowType::MenuWindow)) {
    menuSince_ = -1;
    return;
  }
  if (menuSince_ < 0) menuSince_ = presents;
  if (presents <= menuSince_) return;
  // At rest: no finger on the screen, and the last frame no longer than the
  // frames before it (the menu animates on, so a frame on time is what rest
  // is; on time by the display's own pace, whatever it is).
  const float dt = app->frameTime().unscaledDeltaTime;
  usualFrame_ = usualFrame_ > 0 ? usualFrame_ + (dt - usualFrame_) * 0.1f : dt;
  const bool rested = engine::Input::Instance().PressedCount() == 0 && dt <= usualFrame_ * kLateFrame;
  if (!rested && ++restlessFrames_ < kRestlessFrames) return;
  restlessFrames_ = 0;
  later_->Run(kPrepareBudget);
  if (later_->done()) later_.reset();
}

void ResourceManager::CheckBuiltinAssets() {
  namespace fs = std::filesystem;
  engine::Resources& resources = engine::Resources::Instance();
  const fs::path assets = engine::Paths::AssetsDir();
  // Built-in files below `folder` with one of the extensions, relative to the assets folder, sorted.
  auto filesUnder = [&](const char* folder, std::initializer_list<const char*> extensions) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assets / folder,
                                                    fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::end(it); it.increment(ec))
      for (const char* ext : extensions)
        if (it->path().extension() == ext) out.push_back(it->path().lexically_relative(assets));
    std::sort(out.begin(), out.end());
    return out;
  };
  // The views opened by name: one that is missing is known by that name only.
  std::vector<std::string> templates;
  for (const WindowTypeInfo& info : AllWindowTypes())
    if (*info.bundle) templates.push_back("Prefab/View/" + Util::UpperFirstLetter(info.bundle));
  for (const char* key : PoolManager::keyList) templates.push_back(PoolManager::TemplatePath(key));
  for (const fs::path& file : filesUnder("Prefab", {".json"}))
    templates.push_back(fs::path(file).replace_extension().generic_string());

  std::map<std::string, std::string> pictures;  // picture name -> who names it
  for (const std::string& path : templates) {
    auto view = resources.LoadTemplate(path);
    if (!view) throw std::runtime_error("the built-in view " + path + " is missing or is not a view");
    for (const std::string& name : engine::SpriteNamesOf(*view)) pictures.emplace(name, "the view " + path);
  }
  for (const WindowTypeInfo& info : AllWindowTypes())
    for (const WindowFactory::Picture& p : WindowFactory::instance().Pictures(info.type))
      pictures.emplace(p.sprite, info.name);
  for (const char* picture : kPreloadNames)
    for (GameModel mode : {GameModel::Normal_5, GameModel::Normal_10, GameModel::Normal_15})
      pictures.emplace(std::string("diffPic/") + picture + "_" + GameModelName(mode), "the menu");
  for (const auto& [name, who] : pictures)
    if (engine::Resources::Resolve("Image/" + name, {".svg", ".png"}).empty())
      throw std::runtime_error("the built-in picture Image/" + name + ", shown by " + who + ", is missing");

  for (const fs::path& file : filesUnder("Image", {".svg", ".png"}))
    if (std::string why = engine::Sprite::FileFault((assets / file).string()); !why.empty())
      throw std::runtime_error("the built-in picture " + file.generic_string() + " does not decode: " + why);
}

engine::Routine ResourceManager::LoadView(std::string name, TemplateFunc func) {
  return LoadTemplateRoutine("Prefab/View/" + Util::UpperFirstLetter(name), std::move(func));
}

engine::Routine ResourceManager::LoadPrefab(std::string path, TemplateFunc func) {
  if (path.empty()) co_return;
  co_await LoadTemplateRoutine(path, std::move(func));
}

engine::Routine ResourceManager::LoadAudio(std::string name, ClipFunc func) {
  // Clips are read whole; the wait keeps the answer out of the asking frame.
  co_await engine::NextFrame();
  std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadResource("Audio/" + name);
  if (func) func(clip);
}

void ResourceManager::Remember(const std::string& name, const std::shared_ptr<engine::Sprite>& sprite) {
  // Two loads of one name may overlap; the first to finish fills the cache.
  m_cacheSpriteList.emplace(name, sprite);
}

engine::Routine ResourceManager::LoadSprite(std::string name, SpriteFunc func) {
  if (auto it = m_cacheSpriteList.find(name); it != m_cacheSpriteList.end()) {
    if (func) func(it->second);
    co_return;
  }
  auto arrival = std::make_shared<Arrival<std::shared_ptr<engine::Sprite>>>();
  engine::Resources::Instance().LoadSpriteAsync("Image/" + name,
                                                [arrival](std::shared_ptr<engine::Sprite> s) {
                                                  arrival->value = std::move(s);
                                                  arrival->done = true;
                                                });
  std::weak_ptr<void> alive = lifetime();
  // Named, not a temporary of the co_await: g++ 12 releases captures of such
  // temporaries once too often.
  auto arrived = engine::WaitUntil([arrival] { return arrival->done; });
  co_await arrived;
  if (!alive.expired()) Remember(name, arrival->value);
  if (func) func(arrival->value);
}

std::shared_ptr<engine::Sprite> ResourceManager::GetSprite(const std::string& name) {
  if (auto it = m_cacheSpriteList.find(name); it != m_cacheSpriteList.end()) return it->second;
  auto sprite = engine::Resources::Instance().LoadSprite("Image/" + name);
  Remember(name, sprite);
  return sprite;
}

void ResourceManager::preLoadSprite(const ResolveFunc& resolve, const RejectFunc& reject) {
  try {
    m_cacheSpriteList.clear();
    // Counted per arrival, not by the cache's size: a sprite loaded by someone
    // else meanwhile must not hold start-up back.
    auto arrived = std::make_shared<int>(0);
    engine::RoutineRunner* runner = Runner();
    for (const char* picture : kPreloadNames)
      for (GameModel mode : {GameModel::Normal_5, GameModel::Normal_10, GameModel::Normal_15}) {
        std::string name = std::string("diffPic/") + picture + "_" + GameModelName(mode);
        runner->StartRoutine(LoadSprite(name, [arrived, resolve](std::shared_ptr<engine::Sprite>) {
          if (++*arrived == kPreloadCount && resolve) resolve();
        }));
      }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[Res Init] ") + e.what());
    if (reject) reject(e);
  }
}

}  // namespace bm
