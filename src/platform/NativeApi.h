#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "platform/SdkBridge.h"

namespace bm {

// The start node's bridge to the publisher SDK. Each request stores the
// callables of its kind, replacing earlier ones, and calls the SDK by method
// name; the SDK's answers arrive by method name (SendMessage), are queued and
// delivered in this component's next update, so never inside a caller's own
// call. Each answer logs one line (never the token) and takes its pending
// callable, cleared before it runs, so one answer runs it at most once.
class NativeApi : public engine::Component {
 public:
  std::function<void(bool, std::string)> _onTavroSDKCompleted;
  std::function<void(std::string)> _onTavroLoginSucess;
  std::function<void()> _onTavroLoginCanel;
  std::function<void(std::string)> _onTavroLoginFailure;
  std::function<void()> _onTavroLogout;
  std::function<void()> _onRewardVerify;
  // The video went away without its reward (closed early, or it could not load).
  std::function<void()> _onRewardClosed;

  // The one on the start node, or null.
  static NativeApi* Find();

  void SetBridge(std::unique_ptr<SdkBridge> bridge);
  bool HasBridge() const { return static_cast<bool>(bridge_); }

  void TavroSDKInit(std::function<void(bool, std::string)> onTavroSDKCompleted);
  void TavroSDKLogin(std::function<void(std::string)> onTavroLoginSucess,
                     std::function<void()> onTavroLoginCanel,
                     std::function<void(std::string)> onTavroLoginFailure,
                     std::function<void()> onTavroLogout);
  void ShowRewardAd(const std::string& adId, std::function<void()> onRewardVerify,
                    std::function<void()> onRewardClosed = nullptr);
  // Asks the SDK to end the login; it answers onTavroSDkLogout.
  void TavroSDKLogout();

  // An answer of the SDK by method name; delivered in the next update.
  void SendMessage(const std::string& method, const std::string& text);

  void onTavroSDKInitSuccess(const std::string& text);
  void onTavroSDKInitFailure(const std::string& response);
  void onTavroSDKLoginSucess(const std::string& token);
  void onTavroSDKLoginCancel(const std::string& text);
  void onTavroSDKLoginFailure(const std::string& msg);
  void onTavroSDkLogout(const std::string& text);
  void onRewardVerify(const std::string& text);
  void onRewardAdClosed(const std::string& text);

  void Update(float dt) override;
  void OnDestroy() override;

 private:
  static constexpr int kAnswersPerUpdate = 32;
  std::unique_ptr<SdkBridge> bridge_;
  std::deque<std::pair<std::string, std::string>> inbox_;

  void CallSdk(const std::string& method, const std::vector<std::string>& args = {});
  void Deliver(const std::string& method, const std::string& text);
};

}  // namespace bm
