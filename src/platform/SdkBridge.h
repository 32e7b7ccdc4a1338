#pragma once
#include <functional>
#include <string>
#include <vector>

namespace bm {

// The publisher SDK as the game sees it: methods called by name with no
// argument or one text, and answers sent back by method name with one text.
// On a phone this is the Java side; on a desktop the desktop SDK; in tests a
// script. An answer may come from inside Call or any later frame, always on
// the main thread.
class SdkBridge {
 public:
  using Answer = std::function<void(const std::string& method, const std::string& text)>;
  virtual ~SdkBridge() = default;
  virtual void Call(const std::string& method, const std::vector<std::string>& args) = 0;
  // Where the answers go; set once, before the first Call.
  virtual void SetAnswer(Answer answer) = 0;
};

}  // namespace bm
