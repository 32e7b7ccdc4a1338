#pragma once
#include <string>
#include <vector>

#include "platform/SdkBridge.h"

namespace bm::test {

// A publisher SDK that answers as its script says: init, then the login with
// the given text (or a cancel, a failure, or no answer at all), videos
// watched or closed, a logout when asked.
enum class ScriptedLogin { Succeed, Cancel, Fail, Silent };
struct SdkScript {
  bool initOk = true;
  ScriptedLogin login = ScriptedLogin::Succeed;
  std::string loginText = "1001|good-token";
  std::string failText = "network down";
  bool videoWatched = true;
};

class ScriptedSdk : public SdkBridge {
 public:
  using Login = ScriptedLogin;
  using Script = SdkScript;
  static inline Script script;
  static inline std::vector<std::string> calls;  // every method called, in order
  static inline ScriptedSdk* live = nullptr;

  static void Reset() {
    script = Script{};
    calls.clear();
    live = nullptr;
  }

  ScriptedSdk() { live = this; }
  ~ScriptedSdk() override {
    if (live == this) live = nullptr;
  }
  void SetAnswer(Answer answer) override { answer_ = std::move(answer); }
  // An answer the SDK sends on its own (a logout from its own screen, a late reply).
  void Send(const std::string& method, const std::string& text = "") {
    if (answer_) answer_(method, text);
  }

  void Call(const std::string& method, const std::vector<std::string>&) override {
    calls.push_back(method);
    if (method == "tavroSDKInit") {
      if (script.initOk)
        Send("onTavroSDKInitSuccess");
      else
        Send("onTavroSDKInitFailure", "no network at start");
    } else if (method == "tavroSDKLogin") {
      switch (script.login) {
        case Login::Succeed:
          Send("onTavroSDKLoginSucess", script.loginText);
          break;
        case Login::Cancel:
          Send("onTavroSDKLoginCancel");
          break;
        case Login::Fail:
          Send("onTavroSDKLoginFailure", script.failText);
          break;
        case Login::Silent:
          break;
      }
    } else if (method == "tavroSDKLogout") {
      Send("onTavroSDkLogout");
    } else if (method == "loadAndShowRewardAd") {
      Send(script.videoWatched ? "onRewardVerify" : "onRewardAdClosed");
    }
  }

 private:
  Answer answer_;
};

}  // namespace bm::test
