#pragma once
#include <memory>

#include "core/_roundData.h"
#include "frame/window/SingletonWindow.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace bm {

// Offered when the board overflows: ten seconds to continue for gold (free
// once a day), by a reward video (three times a round), or to give up. While
// it is open the round lives only in storeData, off the store.
class ReliveWindow : public SingletonWindow<ReliveWindow> {
 public:
  // Seconds of the countdown, and the count from which the give-up button shows.
  static constexpr int kCountFrom = 10;
  static constexpr int kSkipFrom = 7;
  // Video relives allowed in one round.
  static constexpr int kVideoRelives = 3;
  // Rows a gold and a video relive clear.
  static constexpr int kGoldRows = 5;
  static constexpr int kVideoRows = 3;
  // Every relive of the round so far adds this to the gold price.
  static constexpr int kPriceStep = 10;
  static constexpr const char* kVideoPlacement = "101510625";

  engine::Node* starTip = nullptr;
  engine::Node* starBtn = nullptr;
  engine::Text* scoreTxt = nullptr;
  engine::Image* timeProgress = nullptr;
  engine::Text* timeTxt = nullptr;
  engine::Node* videoBtn = nullptr;
  engine::Node* continueBtn = nullptr;
  engine::Node* skipBtn = nullptr;
  // The ring's fill, 1 to 0 over the countdown.
  float progressValue = 1;
  // Seconds left, from kCountFrom.
  int countTime = kCountFrom;
  // The round, taken off the store as the window shows.
  std::shared_ptr<_roundData> storeData;
  int relivePrice = 0;
  // The gold-shortage popup is open: the countdown and the ring stop until it has closed.
  bool isPause = false;

  std::string bundle() const override { return "Relive"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;
  // The ring drains and the seconds tick unless the countdown is stopped.
  void OnUpdate() override;
  // Clears every timer of the application, the countdown's among them.
  void OnHide() override;

  // A tick a second of unfrozen time: the number counts down, the give-up button shows
  // at kSkipFrom, and one second after 0 the window gives up.
  void StartCountDown();
  // A reward video, then the round is restored with kVideoRows cleared.
  void OnVideo();
  // Pays the price (or opens the gold shortage), then kGoldRows are cleared.
  void OnContinue();
  // Gives up: the round ends and the result follows. With the shortage popup or a
  // video in front it waits for that to close.
  void OnSkip();

  // Relived or given up: nothing that answers later changes the outcome.
  bool IsResolved() const { return resolved_; }
  // The countdown is stopped: the shortage popup or a relive video is in front.
  bool IsFrozen() const { return isPause || videoPending_; }

 private:
  bool resolved_ = false;
  // A relive video plays; its button stays refused until it ends.
  bool videoPending_ = false;
  // A give-up arrived while something was in front; it runs once that closes.
  bool skipPending_ = false;
  // Which showing a reward belongs to, so a late one cannot touch a later round.
  int showing_ = 0;
  // Unfrozen time since the last tick.
  float tickClock_ = 0;
  // The shortage popup asked for has shown; its going unfreezes the countdown.
  bool shortageSeen_ = false;

  void Tick();

  // The round comes back from the copy, to be cleared by `rows` rows.
  void Relive(int rows);
};

}  // namespace bm
