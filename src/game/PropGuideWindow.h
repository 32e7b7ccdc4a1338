#pragma once
#include <array>
#include <string>

#include "data/ItemType.h"
#include "engine/core/Math.h"
#include "frame/window/SingletonWindow.h"
#include "game/DecorationClock.h"

namespace engine {
class Image;
class Node;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace bm {

// A prop unlocked by the player's merges: its picture and what it does, then "start"
// flies it to its button under the board. The round goes on meanwhile.
class PropGuideWindow : public SingletonWindow<PropGuideWindow> {
 public:
  // Degrees per second the light behind the prop turns (clockwise).
  static constexpr float kLightTurn = -180.0f;
  // The prop is shown this large, and lands at kLandScale after kFlight seconds.
  static constexpr float kShowScale = 1.75f;
  static constexpr float kLandScale = 0.9f;
  static constexpr float kFlight = 1.0f;
  // Seconds between the landing and the window closing.
  static constexpr float kCloseDelay = 1.0f;

  engine::Node* hidePanel = nullptr;
  engine::Text* titleTxt = nullptr;
  engine::Node* sureBtn = nullptr;
  engine::Node* lightGo = nullptr;
  DecorationClock lightClock;  // the rays turn, and the stars twinkle, 30 times a second
  engine::Node* propGo = nullptr;
  engine::Image* propIcon = nullptr;
  engine::SkeletonAnimation* starAnima = nullptr;
  engine::SkeletonAnimation* unlockAnima = nullptr;
  engine::Text* propContext = nullptr;
  std::array<engine::Node*, 3> targetList{};
  ItemType itemType = ItemType::Time;
  // What each prop does, by ItemType.
  std::array<std::string, 3> propDetail{"使用获得额外的时间", "用于剪开链接的数字", "使用消除掉选中3行"};

  // The pieces an unlock gives: 1 bomb, 2 of anything else.
  static int Gift(ItemType type) { return type == ItemType::Boom ? 1 : 2; }

  std::string bundle() const override { return "PropGuide"; }
  void OnInit() override;
  void RegistEvents() override;
  // [type]: the prop unlocked.
  void OnShow(const EventParam& param) override;
  void OnUpdate() override;
  void OnHide() override;

  void OnClickSureBtn();

 private:
  bool flying_ = false;
  int iconRequest_ = 0;
  engine::Vec3 TargetOf(ItemType type) const;
  void OnLanded();
};

}  // namespace bm
