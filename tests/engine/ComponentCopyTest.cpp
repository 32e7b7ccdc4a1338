#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/ui/Collider.h"

using namespace engine;

namespace {

struct Starter : Component {
  int* starts;
  explicit Starter(int* s) : starts(s) {}
  void Start() override { ++*starts; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Starter>(*this); }
};

// A copy made from a running template is a new component: it starts on its own,
// and a copied trigger area is a separate area.
TEST(ComponentCopy, ClonesOfStartedComponentsStartAgain) {
  App app({.headless = true});
  int starts = 0;
  Node* original = app.root()->CreateChild("template");
  original->AddComponent<Starter>(&starts);
  original->AddComponent<Collider>();
  app.Step(0.016f);
  ASSERT_EQ(starts, 1);

  Node* copy = Node::Instantiate(*original, app.root());
  app.Step(0.016f);
  EXPECT_EQ(starts, 2);
  auto* a = original->GetComponent<Collider>();
  auto* b = copy->GetComponent<Collider>();
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->IsTouching(b)) << "the copy lies on the original";
  EXPECT_EQ(b->node(), copy);
}

}  // namespace
