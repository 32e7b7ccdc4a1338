/*
 * Adds prop rewards to the player's stock and shows them, with a flying copy or a picture on an
 * icon, and turns away a daily window that arrives after the menu was left. Stock and show are
 * separate: a reward is counted before any flight begins, so the animation carries no value.
 */
#include "meta/DailyReward.h"

#include "core/GameData.h"
#include "data/ItemType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "frame/window/WindowManager.h"

namespace bm::DailyReward {

bool IsProp(int itemType) {
  // A range test, so it relies on Time and Boom being the lowest and highest prop values in
  // ItemType.
  return itemType >= static_cast<int>(ItemType::Time) && itemType <= static_cast<int>(ItemType::Boom);
}

bool AddProp(int itemType, int amount, const std::string& who) {
  if (!StockProp(itemType, amount, who)) return false;
  Storage::instance().SavePlayerData();
  return true;
}

// Raises the count of an entry already in the record and creates none: a prop type without an
// entry ends in the error below. An amount of 0 is accepted and changes nothing.
bool StockProp(int itemType, int amount, const std::string& who) {
  auto& props = GameData::playData.prop;
  for (auto& p : props)
    if (IsProp(itemType) && amount >= 0 && static_cast<int>(p.type) == itemType) {
      p.num += amount;
      return true;
    }
  engine::Log::Error(who + ": reward item " + std::to_string(itemType) + " x" + std::to_string(amount) +
                     " is no prop of the stock; nothing added");
  return false;
}

// The whole show takes kPopTime + kFlyTime, 1 second. The copy is destroyed at its end, so a
// caller must not keep the returned pointer beyond that.
engine::Node* FlyCopy(const engine::Node* original, engine::Node* root, const engine::Vec3& from,
                      std::function<void()> landed) {
  if (!original || !root) {
    if (landed) landed();
    return nullptr;
  }
  engine::Node* copy = engine::Node::Instantiate(*original, root);
  copy->SetActive(true);
  copy->localPosition = root->InverseTransformPoint(from);
  copy->localScale = engine::Vec3{0, 0, 0};
  engine::Sequence::Create()
      .Append(engine::Tween::Scale(copy, 1, kPopTime))
      .Append(engine::Tween::LocalMove(copy, engine::Vec3{}, kFlyTime))
      .AppendCallback([copy, life = copy->lifetime(), landed = std::move(landed)] {
        // Something else may have destroyed the copy already, so it is checked first; landed runs
        // either way.
        if (!life.expired() && !copy->isDestroyed()) engine::Node::Destroy(copy);
        if (landed) landed();
      })
      .SetTarget(copy);
  return copy;
}

bool KeptAway(WindowType type, std::function<void()>& continuation) {
  if (WindowManager::instance().isShow(WindowType::MenuWindow)) return false;
  engine::Log::Info(WindowTypeName(type) + ": the menu was left before this window arrived; it stays away");
  // Emptied before the hide, because a window's OnHide may run whatever continuation it still
  // finds.
  continuation = nullptr;
  WindowManager::instance().HideWindow(type);
  return true;
}

bool ShowPropPicture(engine::Node* icon, int itemType) {
  auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
  if (!image) return false;
  auto sprite = engine::Resources::Instance().LoadSprite("Image/prop/" + std::to_string(itemType));
  // Switched both ways, so an icon hidden by an earlier failed load comes back once a picture
  // loads.
  icon->SetActive(static_cast<bool>(sprite));
  if (!sprite) return false;
  image->sprite = sprite;
  image->size = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
  return true;
}

}  // namespace bm::DailyReward
