#pragma once
#include <array>
#include <string>

#include "frame/window/SingletonWindow.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace bm {

// The rating window: five stars; five ask for a review in the store, fewer
// get a thank-you and close. Offered once (see OfferVote).
class VoteWindow : public SingletonWindow<VoteWindow> {
 public:
  static constexpr int kStars = 5;
  static constexpr float kPopTime = 0.5f;      // the frame pops in
  static constexpr float kStarPop = 0.2f;      // each lit star, and the submit button or tip
  static constexpr float kStarApart = 0.1f;    // lit stars follow each other
  static constexpr float kVerdictWait = 1.0f;  // after the last star, before the submit button or tip
  static constexpr float kThanksClose = 3.0f;  // the thank-you tip stays this long
  static constexpr const char* kStoreLink = "market://details?id=";
  // The game's package id in the store; BM_STORE_PACKAGE_ID replaces it at start-up.
  static inline std::string storePackageId = "com.blockmerge.game";
  static constexpr const char* kStoreRefused = "无法打开应用商店";

  engine::Node* contentPanel = nullptr;  // "frame"
  engine::Node* closeBtn = nullptr;      // "bg", the dimmed background; a click on it does nothing
  engine::Node* laterBtn = nullptr;      // "frame/later": closes without a rating
  engine::Node* thxTip = nullptr;
  engine::Node* submitBtn = nullptr;
  std::array<engine::Node*, kStars> starBtns{};
  std::array<engine::Node*, kStars> starGroup{};  // the lit state of each star
  int starNum = 1;
  bool isAnima = false;
  bool isVote = false;

  std::string bundle() const override { return "Vote"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;
  void OnHide() override;

  // Star `index` (0..4) lights it and those before it; ignored while animating or once voted.
  void OnClickStar(int index);
  // Opens the store page through the device's link opener and closes; a device
  // that cannot open it says so.
  void OnClickSubmit();

 private:
  void PlayStarAnima();
  void ShowVerdict();
  void Pop(engine::Node* go);
};

}  // namespace bm
