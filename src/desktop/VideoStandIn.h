#pragma once
#include <functional>
#include <memory>

namespace engine {

class Node;

// What a desktop shows where a phone plays a reward video: the screen dims, a
// panel counts the seconds down, and a close button ends it early. Watched to
// the end it reports true, closed early false; it reports exactly once.
class VideoStandIn {
 public:
  // Seconds the stand-in lasts.
  static inline float seconds = 5;

  ~VideoStandIn();
  // Shows the panel over everything under `root`; false while one shows or without a root.
  bool Play(Node* root, std::function<void(bool watched)> onEnd);
  bool IsPlaying() const;
  // The panel while it shows, else null.
  Node* panel() const;
  // Its close button, else null.
  Node* closeButton() const;
  // Seconds still to watch (0 while nothing shows).
  float secondsLeft() const;

 private:
  friend class VideoStandInPanel;
  Node* panel_ = nullptr;
  Node* close_ = nullptr;
  std::weak_ptr<void> life_;
  float left_ = 0;
  std::function<void(bool)> onEnd_;

  // Takes the panel down, then reports.
  void Finish(bool watched);
};

}  // namespace engine
