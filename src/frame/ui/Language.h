#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace bm {

// Fills its node's text from the language table when the node starts.
class Language : public engine::Component {
 public:
  std::string key;

  void Start() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<Language>(*this); }
};

}  // namespace bm
