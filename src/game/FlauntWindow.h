#pragma once
#include <memory>
#include <string>

#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
class SkeletonAnimation;
class TrackEntry;
}  // namespace engine

namespace bm {

// The celebration of a score past the best ("best") or today's best ("today");
// it closes when its animation completes. The round's clock waits while it shows.
class FlauntWindow : public SingletonWindow<FlauntWindow> {
 public:
  // An animation that never reports its end would hold the round's clock: the window closes after this.
  static constexpr float kLongestShow = 4.0f;
  // The label pops from nothing in this time.
  static constexpr float kLabelPop = 0.5f;

  engine::SkeletonAnimation* anima = nullptr;
  engine::Node* bestGo = nullptr;
  engine::Node* todayGo = nullptr;
  engine::Node* msgGo = nullptr;
  // The record being shown, or waiting while a milestone window is up (it
  // shows once that closes); "" for none.
  std::string kind;
  static inline std::string waiting;

  std::string bundle() const override { return "Flaunt"; }
  void OnInit() override;
  // ["best"] or ["today"].
  void OnShow(const EventParam& param) override;
  void OnUpdate() override;
  void OnHide() override;

 private:
  std::shared_ptr<engine::TrackEntry> entry_;
  float shownFor_ = 0;
  bool closing_ = false;
  void CloseSelf();
};

}  // namespace bm
