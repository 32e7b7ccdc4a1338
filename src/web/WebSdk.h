#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// A publisher's web SDK plugged into the page as window.BlockmergeSdk: the
// game calls its methods by the SDK's names (BlockmergeSdk.tavroSDKLogin(),
// BlockmergeSdk.loadAndShowRewardAd(id)) and it answers by the same names
// through BlockmergeSdk.answer(method, text), which the game sets before its
// first call ("onTavroSDKLoginSucess" with "userId|token", "onRewardVerify",
// ...). Without one on the page the game's own panels serve (DesktopSdk).
class WebSdk {
 public:
  using Answer = std::function<void(const std::string& method, const std::string& text)>;

  // Whether the page has a SDK object.
  static bool Present();

  WebSdk();
  ~WebSdk();
  void SetAnswer(Answer answer);
  void Call(const std::string& method, const std::vector<std::string>& args);

  // An answer from the page; for the page's glue only.
  static void Deliver(const std::string& method, const std::string& text);

 private:
  Answer answer_;
};

}  // namespace engine
