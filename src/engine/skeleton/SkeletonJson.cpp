/*
 * Builds a SkeletonAnimation component on a node from a view's JSON, given as a bare name or an
 * object. The name is settled first, since without one no component is added; the remaining
 * members then overwrite the component's defaults one by one.
 */
#include "engine/skeleton/SkeletonJson.h"

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {
namespace {
void Warn(const Node& node, const std::string& what) {
  Log::Warning("skeleton on \"" + node.Path() + "\": " + what);
}
}  // namespace

void ReadSkeletonJson(Node& node, const nlohmann::ordered_json& json) {
  std::string name;
  if (json.is_string()) {
    name = json.get<std::string>();
  } else if (json.is_object() && json.contains("name") && json["name"].is_string()) {
    name = json["name"].get<std::string>();
  }
  if (name.empty()) return Warn(node, "needs a skeleton name");
  auto* skeleton = node.AddComponent<SkeletonAnimation>();
  // The result is ignored on purpose: the settings below are still stored when loading fails.
  skeleton->SetSkeleton(name);
  if (!json.is_object()) return;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const auto& v = it.value();
    if (it.key() == "name") continue;
    // Key and type are tested together, so "loop": 1 or a timeScale of -1 falls through to the
    // warning and the default stays.
    if (it.key() == "animation" && v.is_string())
      skeleton->startingAnimation = v.get<std::string>();
    else if (it.key() == "loop" && v.is_boolean())
      skeleton->startingLoop = v.get<bool>();
    else if (it.key() == "timeScale" && v.is_number() && v.get<float>() >= 0)
      skeleton->timeScale = v.get<float>();
    else
      Warn(node, "\"" + it.key() + "\" is unknown or has the wrong type");
  }
}

}  // namespace engine
