#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/DesktopLoginPanel.h"
#include "desktop/VideoStandIn.h"

namespace engine {

// What the publisher SDK does on a phone, done on a desktop, called and
// answering by method name as the SDK's Java side would: "tavroSDKInit"
// succeeds at once, "tavroSDKLogin" shows the login panel (a typed name or a
// guest), "tavroSDKLogout" logs out, and "loadAndShowRewardAd" plays the
// countdown stand-in, answering "onRewardVerify" when it runs to its end and
// "onRewardAdClosed" when it is closed early or cannot be shown.
class DesktopSdk {
 public:
  using Answer = std::function<void(const std::string& method, const std::string& text)>;

  // Answers a login at once as this name ("" for a guest) instead of showing the
  // panel; for tests and tools that start the game without a player at the keys.
  static inline std::optional<std::string> quickLogin;
  // The user ids of typed names carry this prefix, so no name can be mistaken
  // for a guest or meet the fixed parts of the save keys.
  static constexpr const char* kUserPrefix = "desk_";

  DesktopSdk();
  ~DesktopSdk();
  void SetAnswer(Answer answer) { answer_ = std::move(answer); }
  void Call(const std::string& method, const std::vector<std::string>& args);

  // The reward video's stand-in (one for the process: tests press its close button).
  static VideoStandIn& Video();
  DesktopLoginPanel& loginPanel() { return *login_; }
  bool loggedIn() const { return loggedIn_; }
  // The user id of a name: "" for a guest, else kUserPrefix + name.
  static std::string UserIdFor(const std::string& name);

 private:
  Answer answer_;
  std::unique_ptr<DesktopLoginPanel> login_;
  bool loggedIn_ = false;

  void Send(const std::string& method, const std::string& text = "");
  void LoggedIn(const std::string& name);
};

}  // namespace engine
