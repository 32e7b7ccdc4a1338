#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Lifetime.h"
#include "frame/window/SingletonWindow.h"
#include "meta/DailyRenewal.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace bm {

class GoldWindow;

// The daily challenge: the bar of today's 20s against six targets, a free and a
// video reward per target, and the start of a challenge round. Opened by the
// menu's button with no parameters, or by the menu's pop-up chain with
// [continuation], which runs once when the window hides.
class ChallengeWindow : public SingletonWindow<ChallengeWindow> {
 public:
  static constexpr int kSteps = 6;
  static constexpr float kBarWidth = 27;
  static constexpr const char* kContent = "frame/Scroll View/Viewport/Content";

  engine::Node* closeBtn = nullptr;  // "frame/close"
  engine::Node* startBtn = nullptr;  // "frame/startBtn": a challenge round
  std::array<engine::Node*, kSteps> m_freeItemList{};
  std::array<engine::Node*, kSteps> m_vipItemList{};
  std::array<engine::Node*, kSteps> m_targetList{};
  engine::Image* m_progressImg = nullptr;
  float m_progressHeight = 740;  // the bar's full height
  GoldWindow* gold = nullptr;    // the window's own display, "Gold"
  std::function<void()> closeFunc;

  std::string bundle() const override { return "Challenge"; }
  void OnInit() override;
  void RegistEvents() override;
  // [continuation] when opened by the pop-up chain.
  void OnShow(const EventParam& param) override;
  // Gives a video button back once its video ended without the reward; shows the
  // new day's record when midnight passes while the window is open.
  void OnUpdate() override;
  // Runs the continuation once.
  void OnHide() override;

  void Refresh();
  void RefreshRow(bool isVip);
  void OnClickFree(int idx);
  void OnClickVip(int idx);
  void OnClickClose();
  // Leaves the menu for a challenge round; the pop-up chain ends here.
  void OnClickStart();

 private:
  int watchingVip_ = -1;  // the step whose video plays, or -1
  float barBottom_ = 0;   // the bar grows up from here (its parent's space)
  engine::Lifetime lifetime_;
  DailyRenewal::DayWatch day_;
  // Pays reward idx of the row: gold through the bank, a prop into the stock (saved), then its flight.
  void Grant(int idx, bool isVip);
};

}  // namespace bm
