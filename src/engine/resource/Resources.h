#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/resource/Sprite.h"

namespace engine {

class Node;

// Built-in resources by path under Paths::AssetsDir(), without extension:
// "Config/config", "Prefab/View/Start", "Image/block/7". Sprites and
// templates are cached; a missing sprite is remembered as missing.
// Asynchronous loads complete in a later frame: the App pumps them once per
// Step, so a callback never runs inside the call that asked for it.
class Resources {
 public:
  using TextCallback = std::function<void(const std::optional<std::string>&)>;
  using JsonCallback = std::function<void(const nlohmann::ordered_json&)>;
  using SpriteCallback = std::function<void(std::shared_ptr<Sprite>)>;
  using TemplateCallback = std::function<void(std::shared_ptr<const nlohmann::ordered_json>)>;

  static Resources& Instance();
  // Drops every cache and every pending load (tests start clean).
  static void Reset();

  // The text of `path` + ".json", else + ".txt", else `path` itself; none
  // (and a warning) when there is no such file.
  std::optional<std::string> LoadText(const std::string& path);
  // The parsed JSON of LoadText(path), member order kept; null when missing
  // or unreadable, with a log line naming the file and the parse error.
  nlohmann::ordered_json LoadJson(const std::string& path);
  // The sprite at `path` + ".svg", else + ".png"; null and one warning when
  // there is neither. Cached by path, the misses too.
  std::shared_ptr<Sprite> LoadSprite(const std::string& path);
  // A view or object template (a JSON object), cached; null when missing or
  // not a node tree.
  std::shared_ptr<const nlohmann::ordered_json> LoadTemplate(const std::string& path);

  // A fresh node tree built from the template at `templatePath`, appended
  // under `parent` (the scene root of the current App when null). Null when
  // the template is missing.
  Node* Instantiate(const std::string& templatePath, Node* parent);

  // Asynchronous versions: the callback runs during a later App::Step.
  // Each returns a request id for Cancel.
  int LoadTextAsync(const std::string& path, TextCallback done);
  int LoadJsonAsync(const std::string& path, JsonCallback done);
  int LoadSpriteAsync(const std::string& path, SpriteCallback done);
  int LoadTemplateAsync(const std::string& path, TemplateCallback done);
  // Drops a request that has not completed yet; its callback never runs.
  void Cancel(int requestId);
  int pendingCount() const;

  // Completes the loads asked for before this call (the App calls it once
  // per frame); loads asked for by those callbacks wait for the next call.
  void Pump();

  // The file that `path` resolves to with one of `extensions`; empty when none exists.
  static std::string Resolve(const std::string& path, std::initializer_list<const char*> extensions);

 private:
  struct Request {
    int id;
    std::string path;
    std::function<void()> run;
  };
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
  std::map<std::string, std::shared_ptr<const nlohmann::ordered_json>> templates_;
  std::vector<Request> pending_;
  std::vector<int> cancelledInBatch_;
  int nextId_ = 1;

  int Queue(const std::string& path, std::function<void()> run);
};

}  // namespace engine
