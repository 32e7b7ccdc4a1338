/*
 * Checks the node tree of a headless App: lookup by path, sibling order, world transforms, and
 * when components are started, updated and freed. The helper components count calls in integers
 * owned by the test, which stay readable after the nodes are gone. Time advances only through
 * Step, so the expected counts follow from the number of steps.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {
struct Counter : Component {
  int* starts;
  int* updates;
  Counter(int* s, int* u) : starts(s), updates(u) {}
  void Start() override { ++*starts; }
  void Update(float) override { ++*updates; }
};
// Makes a node with a component during its Update and destroys it in the same frame.
struct ShortLived : Component {
  int* starts;
  int* updates;
  ShortLived(int* s, int* u) : starts(s), updates(u) {}
  void Update(float) override {
    Node* n = node()->CreateChild("brief");
    n->AddComponent<Counter>(starts, updates);
    // Destroyed while its new component is still waiting to be started, so the start list must
    // drop the entry before the memory goes.
    Node::Destroy(n);
  }
};
}  // namespace

TEST(Node, FindByPathAndSiblingOrder) {
  App app({.headless = true});
  Node* root = app.root();
  Node* a = root->CreateChild("a");
  Node* b = a->CreateChild("b");
  Node* c = a->CreateChild("c");
  EXPECT_EQ(root->Find("a/b"), b);
  EXPECT_EQ(root->Find("a/x"), nullptr);
  EXPECT_EQ(a->Find(""), a);
  c->SetAsFirstSibling();
  EXPECT_EQ(a->GetChild(0), c);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  b->SetActive(false);
  EXPECT_EQ(root->Find("a/b"), b) << "inactive nodes are still found";
  EXPECT_FALSE(b->activeInHierarchy());
}

TEST(Node, WorldTransformAndReparentKeepsWorldPosition) {
  App app({.headless = true});
  Node* p = app.root()->CreateChild("p");
  p->localPosition = {100, 50};
  p->localScale = {2, 2, 1};
  Node* child = p->CreateChild("child");
  // The parent's scale applies to the offset before its position is added: 100 + 10 * 2 = 120.
  child->localPosition = {10, 0};
  EXPECT_FLOAT_EQ(child->position().x, 120);
  EXPECT_FLOAT_EQ(child->position().y, 50);
  Node* q = app.root()->CreateChild("q");
  // Passing true keeps the world transform, so the child's local values have to absorb what p
  // contributed.
  child->SetParent(q, true);
  EXPECT_FLOAT_EQ(child->position().x, 120);
  EXPECT_FLOAT_EQ(child->lossyScale().x, 2);
}

TEST(Node, DestroyIsDeferredAndComponentsStartOnce) {
  App app({.headless = true});
  int starts = 0, updates = 0;
  Node* n = app.root()->CreateChild("n");
  n->AddComponent<Counter>(&starts, &updates);
  app.Step(0.016f);
  app.Step(0.016f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(updates, 2);
  Node::Destroy(n);
  // The node can no longer be found right after Destroy, even before the next step runs.
  EXPECT_EQ(app.root()->Find("n"), nullptr);
  app.Step(0.016f);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(app.root()->childCount(), 0);
}

TEST(Node, AComponentMadeAndFreedInOneFrameIsNeverStarted) {
  App app({.headless = true});
  int starts = 0, updates = 0;
  app.root()->CreateChild("maker")->AddComponent<ShortLived>(&starts, &updates);
  app.Step(0.016f);  // the maker starts
  app.Step(0.016f);  // it makes and destroys one; the flush frees it
  EXPECT_EQ(app.pendingStarts(), 0u) << "a freed component left in the start list";
  app.Step(0.016f);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(updates, 0);
}
