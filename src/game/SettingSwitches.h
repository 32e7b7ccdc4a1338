#pragma once

namespace engine {
class Node;
}

namespace bm {

class Window;

// The music, sound and vibration switches a window shows: each shows its "on"
// child while the player's setting is on (any button may be missing).
void ShowSettingSwitches(engine::Node* bgmBtn, engine::Node* sfxBtn, engine::Node* vibBtn);
// A click on a switch flips its setting through SettingManager and refreshes all three.
void RegistSettingSwitches(Window& window, engine::Node* bgmBtn, engine::Node* sfxBtn, engine::Node* vibBtn);

}  // namespace bm
