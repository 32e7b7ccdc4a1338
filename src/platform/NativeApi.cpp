/*
 * Turns requests into named SDK calls and named answers back into stored callables. A request
 * stores its callables before it calls the bridge, because the answer may come from inside that
 * call. SendMessage only queues; Update later takes the answers in arrival order and Deliver finds
 * the handler by name. Each handler clears what its answer settles before running the callable, so
 * that callable can start a new request of the same kind.
 */
#include "platform/NativeApi.h"

#include <map>

#include "engine/core/Log.h"
#include "frame/Main.h"

namespace bm {
namespace {

// Taken before it runs: a callable that asks for the next request of its kind
// sets a new one, and a repeated answer finds nothing.
template <class F>
F Take(F& pending) {
  // A moved-from std::function is left in an unspecified state, so pending is set to null
  // explicitly; the handlers rely on null meaning that nothing waits.
  F f = std::move(pending);
  pending = nullptr;
  return f;
}

// SDK texts are logged short; they are the SDK's words, not ours.
std::string Short(const std::string& text) { return text.size() > 80 ? text.substr(0, 80) + "..." : text; }

}  // namespace

// Gives null both when no component is set and when the one set is of another type.
NativeApi* NativeApi::Find() { return dynamic_cast<NativeApi*>(Main::nativeApi); }

void NativeApi::SetBridge(std::unique_ptr<SdkBridge> bridge) {
  bridge_ = std::move(bridge);
  // The answer callback is installed before the bridge can be called, so even an answer given
  // inside the first Call reaches the queue. A null bridge is allowed and leaves the SDK absent.
  if (bridge_)
    bridge_->SetAnswer(
        [this](const std::string& method, const std::string& text) { SendMessage(method, text); });
}

void NativeApi::CallSdk(const std::string& method, const std::vector<std::string>& args) {
  // Nothing is queued in this case, so callables stored by the request just before stay pending. A
  // caller can ask HasBridge first, as AdManager::ShowVideo does.
  if (!bridge_) {
    engine::Log::Warning("[NativeApi] " + method + ": no publisher SDK on this platform");
    return;
  }
  bridge_->Call(method, args);
}

void NativeApi::TavroSDKInit(std::function<void(bool, std::string)> onTavroSDKCompleted) {
  _onTavroSDKCompleted = std::move(onTavroSDKCompleted);
  CallSdk("tavroSDKInit");
}

void NativeApi::TavroSDKLogin(std::function<void(std::string)> onTavroLoginSucess,
                              std::function<void()> onTavroLoginCanel,
                              std::function<void(std::string)> onTavroLoginFailure,
                              std::function<void()> onTavroLogout) {
  _onTavroLoginSucess = std::move(onTavroLoginSucess);
  _onTavroLoginCanel = std::move(onTavroLoginCanel);
  _onTavroLoginFailure = std::move(onTavroLoginFailure);
  _onTavroLogout = std::move(onTavroLogout);
  CallSdk("tavroSDKLogin");
}

void NativeApi::ShowRewardAd(const std::string& adId, std::function<void()> onRewardVerify,
                             std::function<void()> onRewardClosed) {
  _onRewardVerify = std::move(onRewardVerify);
  _onRewardClosed = std::move(onRewardClosed);
  CallSdk("loadAndShowRewardAd", {adId});
}

void NativeApi::TavroSDKLogout() { CallSdk("tavroSDKLogout"); }

void NativeApi::SendMessage(const std::string& method, const std::string& text) {
  inbox_.emplace_back(method, text);
}

void NativeApi::Update(float) {
  // An answer may lead to a call whose answer comes at once (init, then login): those
  // are delivered in the same update, up to a bound that an SDK answering itself forever cannot pass.
  for (int n = 0; n < kAnswersPerUpdate && !inbox_.empty(); ++n) {
    // The answer is moved out and popped before delivery, because a handler's callable may add to
    // the queue or, through OnDestroy, empty it. With 33 answers waiting, 32 are delivered now and
    // the last in the next update.
    auto [method, text] = std::move(inbox_.front());
    inbox_.pop_front();
    Deliver(method, text);
  }
}

void NativeApi::OnDestroy() {
  // Undelivered answers are dropped. The bridge goes too, as its answer callback points at this
  // component.
  inbox_.clear();
  bridge_.reset();
}

void NativeApi::Deliver(const std::string& method, const std::string& text) {
  using Handler = void (NativeApi::*)(const std::string&);
  // Names are matched exactly, letter case and odd spellings included, so a key changed here no
  // longer matches what the SDK sends. Built once, on the first delivery.
  static const std::map<std::string, Handler> handlers = {
      {"onTavroSDKInitSuccess", &NativeApi::onTavroSDKInitSuccess},
      {"onTavroSDKInitFailure", &NativeApi::onTavroSDKInitFailure},
      {"onTavroSDKLoginSucess", &NativeApi::onTavroSDKLoginSucess},
      {"onTavroSDKLoginCancel", &NativeApi::onTavroSDKLoginCancel},
      {"onTavroSDKLoginFailure", &NativeApi::onTavroSDKLoginFailure},
      {"onTavroSDkLogout", &NativeApi::onTavroSDkLogout},
      {"onRewardVerify", &NativeApi::onRewardVerify},
      {"onRewardAdClosed", &NativeApi::onRewardAdClosed},
  };
  auto it = handlers.find(method);
  if (it == handlers.end()) {
    engine::Log::Warning("[NativeApi] the SDK answered with an unknown method \"" + Short(method) +
                         "\"; ignored");
    return;
  }
  (this->*(it->second))(text);
}

void NativeApi::onTavroSDKInitSuccess(const std::string&) {
  engine::Log::Info("[NativeApi] onTavroSDKInitSuccess");
  if (auto f = Take(_onTavroSDKCompleted)) f(true, "");
}

void NativeApi::onTavroSDKInitFailure(const std::string& response) {
  engine::Log::Info("[NativeApi] onTavroSDKInitFailure: " + Short(response));
  // Success and failure share one callable, so whichever answer comes first uses it up and a later
  // one only logs.
  if (auto f = Take(_onTavroSDKCompleted)) f(false, response);
}

void NativeApi::onTavroSDKLoginSucess(const std::string& token) {
  // The text holds the token: only its length is logged.
  engine::Log::Info("[NativeApi] onTavroSDKLoginSucess: " + std::to_string(token.size()) + " characters");
  // The other two outcomes are cleared before f runs; done afterwards, it would wipe the callables
  // of a new login started by f. The logout callable is kept, since a logout can follow a
  // successful login.
  auto f = Take(_onTavroLoginSucess);
  _onTavroLoginCanel = nullptr;
  _onTavroLoginFailure = nullptr;
  if (f) f(token);
}

void NativeApi::onTavroSDKLoginCancel(const std::string&) {
  engine::Log::Info("[NativeApi] onTavroSDKLoginCancel");
  auto f = Take(_onTavroLoginCanel);
  _onTavroLoginSucess = nullptr;
  _onTavroLoginFailure = nullptr;
  if (f) f();
}

void NativeApi::onTavroSDKLoginFailure(const std::string& msg) {
  engine::Log::Info("[NativeApi] onTavroSDKLoginFailure: " + Short(msg));
  auto f = Take(_onTavroLoginFailure);
  _onTavroLoginSucess = nullptr;
  _onTavroLoginCanel = nullptr;
  if (f) f(msg);
}

void NativeApi::onTavroSDkLogout(const std::string&) {
  engine::Log::Info("[NativeApi] onTavroSDkLogout");
  // Used up by one logout; the next TavroSDKLogin stores a new one.
  if (auto f = Take(_onTavroLogout)) f();
}

// A video ends with one of the two: its reward, or its close without one.
void NativeApi::onRewardVerify(const std::string&) {
  engine::Log::Info("[NativeApi] onRewardVerify");
  // Dropping the close callable means that a close reported after the reward does nothing, so the
  // caller hears one ending per video.
  auto f = Take(_onRewardVerify);
  _onRewardClosed = nullptr;
  if (f) f();
}

void NativeApi::onRewardAdClosed(const std::string&) {
  engine::Log::Info("[NativeApi] onRewardAdClosed");
  auto f = Take(_onRewardClosed);
  _onRewardVerify = nullptr;
  if (f) f();
}

}  // namespace bm
