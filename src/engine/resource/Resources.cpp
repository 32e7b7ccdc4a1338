/*
 * Finds assets by path, loads them as text, JSON, sprites or node templates, and holds
 * asynchronous loads back until Pump. The loaders get their file from Resolve; LoadSprite and
 * LoadTemplate also keep their result in a map. An asynchronous call only queues its synchronous
 * twin together with the callback, so the file is read inside Pump, on the thread that calls it.
 * Pump and Cancel work together through pending_ and cancelledInBatch_, which lets callbacks queue
 * and cancel loads.
 */
#include "engine/resource/Resources.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/resource/ViewLoader.h"

namespace engine {
namespace {
std::unique_ptr<Resources>& Holder() {
  static std::unique_ptr<Resources> instance;
  return instance;
}
}  // namespace

Resources& Resources::Instance() {
  auto& h = Holder();
  if (!h) h = std::make_unique<Resources>();
  return *h;
}

// The next Instance() builds a new object, so references taken earlier dangle and request ids
// start at 1 again. Must not be called from a callback, as Pump is still using the object.
void Resources::Reset() { Holder().reset(); }

std::string Resources::Resolve(const std::string& path, std::initializer_list<const char*> extensions) {
  namespace fs = std::filesystem;
  std::string base = Paths::AssetsDir() + "/" + path;
  std::error_code ec;
  // The order of the extensions decides which file wins. With .svg and .png, "a.png" is tried as
  // a.png.svg, then a.png.png, and only then as itself.
  for (const char* ext : extensions) {
    std::string file = base + ext;
    if (fs::is_regular_file(file, ec)) return file;
  }
  if (fs::path(path).has_extension() && fs::is_regular_file(base, ec)) return base;
  return {};
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  std::string file = Resolve(path, {".json", ".txt"});
  std::string text;
  if (file.empty() || !Paths::ReadFile(file, text)) {
    Log::Warning("resource not found: " + path);
    return std::nullopt;
  }
  return text;
}

// Resolves the file itself instead of calling LoadText, because the parse error has to name the
// real file.
nlohmann::ordered_json Resources::LoadJson(const std::string& path) {
  std::string file = Resolve(path, {".json", ".txt"});
  std::string text;
  if (file.empty() || !Paths::ReadFile(file, text)) {
    Log::Warning("resource not found: " + path);
    return nullptr;
  }
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("cannot parse " + file + ": " + e.what());
    return nullptr;
  }
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
  std::string file = Resolve(path, {".svg", ".png"});
  if (!file.empty()) {
    // The sprite's name leaves out the leading folder: "Image/block/7" becomes "block/7".
    std::string name = path.rfind("Image/", 0) == 0 ? path.substr(6) : path;
    sprite = Sprite::FromFile(name, file);
  }
  if (!sprite) Log::Warning("sprite not found: " + path);
  // A null is stored too, so a file added later is not seen until Reset.
  sprites_[path] = sprite;
  return sprite;
}

std::shared_ptr<const nlohmann::ordered_json> Resources::LoadTemplate(const std::string& path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  std::shared_ptr<const nlohmann::ordered_json> tpl;
  nlohmann::ordered_json j = LoadJson(path);
  // A null here was already logged by LoadJson, so only JSON of another kind is reported below.
  if (j.is_object())
    tpl = std::make_shared<const nlohmann::ordered_json>(std::move(j));
  else if (!j.is_null())
    Log::Error("template " + path + " is not a node tree (a JSON object)");
  templates_[path] = tpl;
  return tpl;
}

Node* Resources::Instantiate(const std::string& templatePath, Node* parent) {
  if (!parent) {
    App* app = App::Current();
    if (!app) {
      Log::Error("cannot instantiate " + templatePath + ": no parent and no scene");
      return nullptr;
    }
    parent = app->root();
  }
  auto tpl = LoadTemplate(templatePath);
  if (!tpl) return nullptr;
  // Each call builds its own nodes from the cached template, which is const and shared by all of
  // them.
  std::unique_ptr<Node> tree = ViewLoader::Build(*tpl, templatePath);
  if (!tree) return nullptr;
  return parent->AddChild(std::move(tree));
}

int Resources::Queue(const std::string& path, std::function<void()> run) {
  int id = nextId_++;
  pending_.push_back({id, path, std::move(run)});
  return id;
}

int Resources::LoadTextAsync(const std::string& path, TextCallback done) {
  return Queue(path, [this, path, done = std::move(done)] {
    auto text = LoadText(path);
    if (done) done(text);
  });
}

int Resources::LoadJsonAsync(const std::string& path, JsonCallback done) {
  return Queue(path, [this, path, done = std::move(done)] {
    auto j = LoadJson(path);
    if (done) done(j);
  });
}

// With an empty callback the load still runs and fills the sprite cache, so this can serve to
// preload.
int Resources::LoadSpriteAsync(const std::string& path, SpriteCallback done) {
  return Queue(path, [this, path, done = std::move(done)] {
    auto s = LoadSprite(path);
    if (done) done(s);
  });
}

int Resources::LoadTemplateAsync(const std::string& path, TemplateCallback done) {
  return Queue(path, [this, path, done = std::move(done)] {
    auto t = LoadTemplate(path);
    if (done) done(t);
  });
}

void Resources::Cancel(int requestId) {
  // An id that is not pending may belong to the batch Pump is working through, so it is noted for
  // Pump to skip. Ids already finished are noted too, without effect.
  auto it =
      std::find_if(pending_.begin(), pending_.end(), [&](const Request& r) { return r.id == requestId; });
  if (it != pending_.end())
    pending_.erase(it);
  else
    cancelledInBatch_.push_back(requestId);
}

int Resources::pendingCount() const { return static_cast<int>(pending_.size()); }

void Resources::Pump() {
  if (pending_.empty()) return;
  std::vector<Request> batch;
  // Callbacks may change pending_, so the loop runs over a separate batch. If request 1 cancels 2
  // and queues 3, then 2 is skipped and 3 waits for the next Pump.
  batch.swap(pending_);
  // Drops ids left by Cancel calls made between two pumps.
  cancelledInBatch_.clear();
  for (Request& r : batch) {
    if (std::find(cancelledInBatch_.begin(), cancelledInBatch_.end(), r.id) != cancelledInBatch_.end())
      continue;
    // One failing callback must not swallow the loads queued after it.
    try {
      r.run();
    } catch (const std::exception& e) {
      Log::Error("load of " + r.path + " failed in its callback: " + e.what());
    }
  }
  cancelledInBatch_.clear();
}

}  // namespace engine
