#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace bm {

// Teaches the view loader the game's own component members ("layout",
// "frameAnimator", "language") and then the meta-game's; safe to call more than once.
void RegisterViewComponents();
// The meta-game's members ("goldWindow"), from src/meta/, which lies above this layer.
void RegisterMetaViewComponents();

// "layout": {"layoutList": [paths below the node], "m_type": 0..3,
//            "isResizeOnPad": bool, "aspectList": [4 ratios]}
void ReadLayoutJson(engine::Node& node, const nlohmann::ordered_json& json);
// "frameAnimator": {"frames": [sprite names], "framerate", "ignoreTimeScale", "loop", "playing"}
void ReadFrameAnimatorJson(engine::Node& node, const nlohmann::ordered_json& json);
// "language": "key" or {"key": "key"}
void ReadLanguageJson(engine::Node& node, const nlohmann::ordered_json& json);

}  // namespace bm
