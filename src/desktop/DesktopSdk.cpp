/*
 * Serves SDK calls by method name and sends the outcomes back through one answer callback. Login
 * and the reward video hand a lambda to their panel, which calls it once the player is done; init,
 * logout and quickLogin answer before Call returns. SetAnswer has to come before Call, or the
 * answers are dropped.
 */
#include "desktop/DesktopSdk.h"

#include <random>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

// A token as the publisher's would look: 32 hex digits no one can guess.
std::string NewToken() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += kHex[device() % 16];
  return token;
}

}  // namespace

DesktopSdk::DesktopSdk() : login_(std::make_unique<DesktopLoginPanel>()) {}
DesktopSdk::~DesktopSdk() = default;

VideoStandIn& DesktopSdk::Video() {
  static VideoStandIn video;
  return video;
}

std::string DesktopSdk::UserIdFor(const std::string& name) { return name.empty() ? "" : kUserPrefix + name; }

void DesktopSdk::Send(const std::string& method, const std::string& text) {
  if (answer_) answer_(method, text);
}

// The flag is set before the answer goes out, so a handler that asks loggedIn() already sees true.
// The name Ann answers "desk_Ann|" plus the token, a guest "|" plus the token.
void DesktopSdk::LoggedIn(const std::string& name) {
  loggedIn_ = true;
  Log::Info(std::string("[desktop SDK] logged in as ") + (name.empty() ? "a guest" : "\"" + name + "\""));
  Send("onTavroSDKLoginSucess", UserIdFor(name) + "|" + NewToken());
}

void DesktopSdk::Call(const std::string& method, const std::vector<std::string>& args) {
  if (method == "tavroSDKInit") {
    Send("onTavroSDKInitSuccess");
  } else if (method == "tavroSDKLogin") {
    if (quickLogin) {
      LoggedIn(*quickLogin);
      return;
    }
    App* app = App::Current();
    const bool shown = login_->Show(app ? app->root() : nullptr, [this](std::optional<std::string> name) {
      if (name)
        LoggedIn(*name);
      else
        Send("onTavroSDKLoginCancel");
    });
    // Show also refuses while the panel is up, so a second login request fails at once.
    if (!shown) Send("onTavroSDKLoginFailure", "登录界面无法打开");
  } else if (method == "tavroSDKLogout") {
    // A logout without a login gets no answer.
    if (!loggedIn_) return;
    loggedIn_ = false;
    Log::Info("[desktop SDK] logged out");
    Send("onTavroSDkLogout");
  } else if (method == "loadAndShowRewardAd") {
    App* app = App::Current();
    const bool started = Video().Play(app ? app->root() : nullptr, [this](bool watched) {
      Send(watched ? "onRewardVerify" : "onRewardAdClosed");
    });
    if (!started) {
      Log::Warning("[desktop SDK] the reward video " + (args.empty() ? std::string() : args[0]) +
                   " cannot be shown");
      Send("onRewardAdClosed");
    }
  } else {
    Log::Warning("[desktop SDK] no method \"" + method + "\"");
  }
}

}  // namespace engine
