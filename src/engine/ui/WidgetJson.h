#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

// Reads one component member of a view file onto a node.
using WidgetJsonReader = std::function<void(Node&, const nlohmann::ordered_json&)>;

// "slider": {"value", "min", "max", "wholeNumbers", "interactable",
//            "direction" ("leftToRight" | "rightToLeft" | "bottomToTop" | "topToBottom"),
//            "fillMode" ("resize" | "amount"), "size" [w, h], "fill" path, "handle" path}
void ReadSliderJson(Node& node, const nlohmann::ordered_json& json);
// "collider": {"size" [w, h], "offset" [x, y], "layer" 0..31,
//              "collidesWith" [layers] or a bit mask}
void ReadColliderJson(Node& node, const nlohmann::ordered_json& json);

// "coverWindow": {} — the node's picture grows to cover the window (CoverWindow).
void ReadCoverWindowJson(Node& node, const nlohmann::ordered_json& json);

// The members above with their readers, in a stable order.
std::vector<std::pair<std::string, WidgetJsonReader>> WidgetJsonReaders();
// Hands every reader to a registry, e.g. RegisterWidgetJson(&ViewLoader::RegisterComponent).
void RegisterWidgetJson(const std::function<void(const std::string&, WidgetJsonReader)>& registerReader);

}  // namespace engine
