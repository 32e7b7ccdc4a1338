#pragma once
#include <functional>

#include "frame/window/SingletonWindow.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace bm {

// Closes a lost round: the score counts up beside the best, the round's gold
// by score band is paid on the way out, and a reward video doubles it.
class ResultWindow : public SingletonWindow<ResultWindow> {
 public:
  // Seconds of the score's count-up, and of the coins after doubling; the
  // continue button waits for both.
  static constexpr float kCountUp = 0.75f;
  static constexpr float kDoubleFlight = 1.5f;
  static constexpr const char* kDoublePlacement = "101510624";

  engine::Text* scoreTxt = nullptr;
  engine::Text* highScoreTxt = nullptr;
  engine::Text* earnGoldTxt = nullptr;
  engine::Node* continueBtn = nullptr;
  engine::Node* doubleBtn = nullptr;
  // The gold the round earned, still to be paid.
  int m_gold = 0;
  // The count-up or the doubled coins run; continue is ignored meanwhile.
  bool isPlaying = false;
  // Run when the window hides.
  std::function<void()> closeFun;

  // The round's gold by its score: 0 up to 99, 5 to 999, 10 to 9999, 30 from 10000.
  static int GoldForScore(int score);

  std::string bundle() const override { return "Result"; }
  void OnInit() override;
  void RegistEvents() override;
  // No parameters, or exactly one: the action stored as closeFun.
  void OnShow(const EventParam& param) override;
  // Notices a doubling video that ended without its reward.
  void OnUpdate() override;
  void OnHide() override;

  // Pays m_gold with a coin flight, then leaves for the menu; acts once.
  void OnContinue();
  // A reward video, then twice m_gold is paid and nothing is left to pay.
  void OnDoubleClaim();

 private:
  int shownScore_ = 0;
  // The gold the label shows; it counts up to the doubled gold after the video.
  int shownGold_ = 0;
  // Continue has acted: the coins fly or the round is left.
  bool leaving_ = false;
  // The doubling video plays, or its reward came: the button is refused.
  bool claiming_ = false;
  bool doubled_ = false;
  int showing_ = 0;
  // Where the view puts the continue button and the panel under both buttons.
  engine::Vec3 playAt_{};
  engine::Vec3 panelAt_{};
  engine::Vec2 panelSize_{};

  // With no double button, continue takes its place and the panel closes up under it.
  void FitToButtons(bool withDouble);

  // Pays through the window's own gold display; `then` runs when its coins have landed.
  void GrantGold(int amount, std::function<void()> then);
};

}  // namespace bm
