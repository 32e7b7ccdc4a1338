#pragma once
#include "platform/SdkBridge.h"
#include "web/WebSdk.h"

namespace bm {

// The publisher's web SDK on the page behind the bridge the game calls.
class WebBridge : public SdkBridge {
 public:
  void Call(const std::string& method, const std::vector<std::string>& args) override {
    sdk_.Call(method, args);
  }
  void SetAnswer(Answer answer) override { sdk_.SetAnswer(std::move(answer)); }

 private:
  engine::WebSdk sdk_;
};

}  // namespace bm
