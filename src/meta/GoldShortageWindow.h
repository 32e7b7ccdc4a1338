#pragma once
#include <optional>
#include <string>

#include "data/ItemType.h"
#include "engine/core/Lifetime.h"
#include "frame/window/SingletonWindow.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace bm {

class GoldWindow;

// What a showing of the shortage window offers.
enum class ShortageType : int { Gold = 0, Prop = 1 };

// The popup offered when the player lacks gold: one reward video grants a
// random amount of gold, or one piece of the missing prop. Opened with no
// parameters for gold, [ShortageType::Gold, a price] for gold that covers at
// least that price, or [ShortageType::Prop, the prop's ItemType as int].
class GoldShortageWindow : public SingletonWindow<GoldShortageWindow> {
 public:
  static constexpr const char* kVideoPlacement = "101510624";
  static constexpr float kPropShrinkTime = 0.9f;
  static constexpr float kPropFlyTime = 1.0f;
  static constexpr float kPropLandScale = 0.8f;

  engine::Node* getBtn = nullptr;     // "videoBtn"
  engine::Node* closeBtn = nullptr;   // "close"
  engine::Text* context = nullptr;    // "decorate/context"
  engine::Text* getBtnTxt = nullptr;  // "videoBtn/text"
  engine::Image* propIcon = nullptr;  // "propGroup/icon"
  GoldWindow* gold = nullptr;         // the window's own display at "Gold"
  ShortageType type = ShortageType::Gold;
  ItemType propType = ItemType::Time;
  bool isAnima = false;  // the prop reward is flying; closing is refused meanwhile
  // The video button took its click; it takes no other until that flow ends.
  bool isClaiming = false;

  std::string bundle() const override { return "GoldShortage"; }
  void OnInit() override;
  void RegistEvents() override;
  // Sets up the gold or the prop offer from the parameters.
  void OnShow(const EventParam& param) override;
  // Frees the video button once a video ends without its reward.
  void OnUpdate() override;

  // The video button: one reward video, then the offer.
  void OnClickVideo();
  // Closes unless the prop reward flies: GoldShortgaeHide, RefreshGold, and the
  // round resumes when the game screen is in front of no pause, relive or result window.
  void OnClickClose();

  // Where a prop's copy flies to, in `space`: over its button on the game screen,
  // wherever the screen's view puts it; none without the game screen or the button.
  static std::optional<engine::Vec3> PropTarget(ItemType type, const engine::Node* space);
  // The language key naming the prop.
  static const char* PropNameKey(ItemType type);

 private:
  bool watching_ = false;      // a video of this window is playing
  bool rewarded_ = false;      // that video reported its reward
  int price_ = 0;              // the price the gold offer is for; 0 for none
  engine::Lifetime lifetime_;  // lets late video and tween callbacks see the window is gone
  void GrantProp();
  void GrantGold();
  void ShowPropIcon();
};

}  // namespace bm
