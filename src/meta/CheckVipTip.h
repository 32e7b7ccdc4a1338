#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Node;
}

namespace bm {

// Keeps a tip hidden once the player record exists (view member "checkVipTip",
// {"tipGo": path below the node}; without a path the node itself).
class CheckVipTip : public engine::Component {
 public:
  engine::Node* tipGo = nullptr;
  std::string tipPath;  // resolved on the first frame, when the children are there

  void Start() override;
  void Update(float dt) override;
  std::unique_ptr<engine::Component> Clone() const override;

  static void ReadJson(engine::Node& node, const nlohmann::ordered_json& json);
};

}  // namespace bm
