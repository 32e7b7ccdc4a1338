#pragma once
#include <string>

namespace engine {
class Node;
}

namespace bm {

// Small screens for looking at engine features (--demo NAME).
class DemoScreen {
 public:
  // Builds the named demo under the scene root; false (logged) for an unknown name.
  static bool Build(const std::string& name, engine::Node* root);
  // Rows of rectangles running across with one easing each, a kept sequence and a
  // skeleton effect, under a "Canvas" node.
  static engine::Node* BuildTweens(engine::Node* root);
};

}  // namespace bm
