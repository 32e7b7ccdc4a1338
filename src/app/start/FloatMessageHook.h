#pragma once
#include <string>

#include "engine/core/Component.h"

namespace bm {

// --float-msg TEXT: shows the message once start-up has reached OnInit (the
// GameManager is on the start node), then removes itself.
class FloatMessageHook : public engine::Component {
 public:
  explicit FloatMessageHook(std::string message) : message_(std::move(message)) {}
  void Update(float dt) override;

 private:
  std::string message_;
};

}  // namespace bm
