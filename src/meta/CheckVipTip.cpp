/*
 * Finds one tip node at start and switches it off whenever it is active once the player data has
 * loaded. ReadJson attaches the component and only stores the path, which Start resolves later.
 */
#include "meta/CheckVipTip.h"

#include "core/GameData.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace bm {

void CheckVipTip::Start() {
  if (tipGo) return;
  tipGo = tipPath.empty() ? node() : node()->Find(tipPath);
  if (!tipGo) engine::Log::Warning("CheckVipTip on " + node()->Path() + ": no tip at \"" + tipPath + "\"");
}

void CheckVipTip::Update(float /*dt*/) {
  // Tested on each update rather than once, so a tip that is shown again after loading is hidden
  // again.
  if (GameData::playDataLoaded && tipGo && tipGo->activeSelf()) tipGo->SetActive(false);
}

std::unique_ptr<engine::Component> CheckVipTip::Clone() const {
  auto copy = std::make_unique<CheckVipTip>(*this);
  // A copy finds its tip under its own node.
  copy->tipGo = nullptr;
  return copy;
}

void CheckVipTip::ReadJson(engine::Node& node, const nlohmann::ordered_json& json) {
  auto* check = node.AddComponent<CheckVipTip>();
  if (json.is_object()) {
    if (auto it = json.find("tipGo"); it != json.end()) {
      if (it->is_string())
        check->tipPath = it->get<std::string>();
      else
        engine::Log::Warning("view node " + node.Path() + ", \"checkVipTip\": \"tipGo\" is not a path");
    }
  } else if (!json.is_null()) {
    engine::Log::Warning("view node " + node.Path() + ", \"checkVipTip\": not an object");
  }
}

}  // namespace bm
