#pragma once
#include "desktop/DesktopSdk.h"
#include "platform/SdkBridge.h"

namespace bm {

// The desktop SDK behind the bridge the game calls, as the Java side is on a phone.
class DesktopBridge : public SdkBridge {
 public:
  void Call(const std::string& method, const std::vector<std::string>& args) override {
    sdk_.Call(method, args);
  }
  void SetAnswer(Answer answer) override { sdk_.SetAnswer(std::move(answer)); }
  engine::DesktopSdk& sdk() { return sdk_; }

 private:
  engine::DesktopSdk sdk_;
};

}  // namespace bm
