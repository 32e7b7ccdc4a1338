#pragma once
#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
}

namespace bm {

// The star tutorial's explanation over the game screen; the screen's finger points
// at a copy of the star button meanwhile. Showing it once counts as seen.
class SkillUsageWindow : public SingletonWindow<SkillUsageWindow> {
 public:
  engine::Node* closeBtn = nullptr;

  std::string bundle() const override { return "SkillUsage"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;

  // Closes and raises StopStarGuide.
  void OnClickClose();
};

// The scissors' explanation, the first time a line with a link rises. The round
// waits under it.
class CutPropGuideWindow : public SingletonWindow<CutPropGuideWindow> {
 public:
  // Degrees per second the light behind the scissors turns (clockwise).
  static constexpr float kLightTurn = -30.0f;

  engine::Node* closeBtn = nullptr;
  engine::Node* light = nullptr;

  std::string bundle() const override { return "CutPropGuide"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;
  void OnUpdate() override;

  // Closes and resumes the round.
  void OnClickClose();
};

}  // namespace bm
