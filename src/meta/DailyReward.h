#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "frame/window/WindowType.h"

namespace engine {
class Node;
}

namespace bm {

// What the sign-in and the daily challenge share when they pay out a reward.
namespace DailyReward {

constexpr float kPopTime = 0.5f;  // a flying copy grows from nothing
constexpr float kFlyTime = 0.5f;  // then flies to the middle of the window

// A prop type of the stock (Time, Cut, Boom).
bool IsProp(int itemType);
// Adds a prop reward to the player's stock and saves the record at once, so closing the
// window or quitting while the reward flies loses nothing. False, logged by `who`, for an item
// that is no prop or a negative amount.
bool AddProp(int itemType, int amount, const std::string& who);
// AddProp without the save, for a caller that saves the record with what the reward comes with.
bool StockProp(int itemType, int amount, const std::string& who);
// A copy of `original` under `root` at the world point `from`, grown from scale 0, flown to the
// root's local origin and destroyed; `landed` runs then. The copy is returned, or null (with
// `landed` run at once) when there is nothing to copy.
engine::Node* FlyCopy(const engine::Node* original, engine::Node* root, const engine::Vec3& from,
                      std::function<void()> landed);
// When the menu has been left since it asked for this activity window, whose view is only now
// arriving (a round opened at start-up), the window hides again at once, dropping `continuation`
// unrun, rather than cover the round; true then.
bool KeptAway(WindowType type, std::function<void()>& continuation);
// The prop picture on `image`, sized to it; false (the icon hidden) when it does not load.
bool ShowPropPicture(engine::Node* icon, int itemType);

}  // namespace DailyReward
}  // namespace bm
