#pragma once
#include <functional>

#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
}

namespace bm {

// Closes the first-run tutorial: a small gold gift, then "play" sends the time
// bar flying into place and the same board goes on as an ordinary round.
class GuideFinishWindow : public SingletonWindow<GuideFinishWindow> {
 public:
  static constexpr int kGift = 5;
  // The play button breathes: up to kBreathScale and back, each way in kBreathTime.
  static constexpr float kBreathScale = 1.1f;
  static constexpr float kBreathTime = 0.2f;
  // Where "context1" starts (local x): Indonesian runs shorter.
  static constexpr float kContextX = -164;
  static constexpr float kContextXIndonesian = -110;

  engine::Node* playBtn = nullptr;
  engine::Node* context1 = nullptr;

  // Runs right after the gift and the tutorial's done mark are stored (tests stop the process here).
  static inline std::function<void()> afterGift;

  std::string bundle() const override { return "GuideFinish"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;
  void OnHide() override;

  // Raises HideGuideFinish and closes.
  void OnClickPlay();
};

}  // namespace bm
