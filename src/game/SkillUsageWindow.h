#pragma once
#include <string>

#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
}

namespace bm {

// A one-time explanation over the game screen: its panel "content" pops in, showing
// it once counts as seen, and "close" puts it away.
template <class T>
class ExplanationWindow : public SingletonWindow<T> {
 public:
  engine::Node* closeBtn = nullptr;

  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;
  virtual void OnClickClose() = 0;

 protected:
  // Stores the explanation as seen.
  virtual void MarkSeen() = 0;
};

// The star tutorial's explanation; the game screen's finger points at a copy of the
// star button meanwhile.
class SkillUsageWindow : public ExplanationWindow<SkillUsageWindow> {
 public:
  std::string bundle() const override { return "SkillUsage"; }
  // Closes and raises StopStarGuide.
  void OnClickClose() override;

 protected:
  void MarkSeen() override;
};

// The scissors' explanation, the first time a line with a link rises. The round
// waits under it.
class CutPropGuideWindow : public ExplanationWindow<CutPropGuideWindow> {
 public:
  // Degrees per second the light behind the scissors turns (clockwise).
  static constexpr float kLightTurn = -30.0f;

  engine::Node* light = nullptr;

  std::string bundle() const override { return "CutPropGuide"; }
  void OnInit() override;
  void OnUpdate() override;
  // Closes and resumes the round.
  void OnClickClose() override;

 protected:
  void MarkSeen() override;
};

}  // namespace bm
