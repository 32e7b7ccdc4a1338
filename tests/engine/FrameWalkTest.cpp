// The frame keeps the list of reachable components between frames; after any
// change to the tree it must update exactly what a fresh walk would find, in
// the walk's order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

// Writes its node's name on each update, so the log shows both which components a frame updated
// and in what order.
struct Logger : Component {
  Names* log;
  explicit Logger(Names* l) : log(l) {}
  void Update(float) override { log->push_back(node()->name); }
  // The clone gets the same log pointer, so updates of cloned nodes land in the list that is
  // compared.
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Logger>(log); }
};

// What a frame should update: a walk of the tree as it stands now.
void Expected(const Node& n, Names& out) {
  // A hidden or destroyed node ends the walk for its whole subtree, whatever state its children
  // are in.
  if (!n.activeSelf() || n.isDestroyed()) return;
  // A component that has not started gets no update yet, so it is left out here too.
  for (auto& c : n.components())
    if (c->enabled && !c->isDestroyed() && c->started() && dynamic_cast<Logger*>(c.get()))
      out.push_back(n.name);
  // A node's own components come before its children, and children follow sibling order.
  for (auto& ch : n.children()) Expected(*ch, out);
}

TEST(FrameWalk, EveryChangeToTheTreeIsSeenByTheNextFrame) {
  struct Tree {
    // a1 and a2 are children of a, b1 of b. All but a carry a Logger at first.
    Node *a, *a1, *a2, *b, *b1;
  };
  struct Case {
    const char* what;
    std::function<void(Tree&, Names*)> change;
  } cases[] = {
      {"nothing", [](Tree&, Names*) {}},
      {"a node hides", [](Tree& t, Names*) { t.a->SetActive(false); }},
      {"a hidden node shows again",
       [](Tree& t, Names*) {
         t.a->SetActive(false);
         // A frame has to run while the node is hidden, so that the kept list loses the subtree
         // before it is shown again.
         App::Current()->Step(0.01f);
         t.a->SetActive(true);
       }},
      {"siblings change order", [](Tree& t, Names*) { t.a2->SetAsFirstSibling(); }},
      {"a node moves under another parent", [](Tree& t, Names*) { t.a1->SetParent(t.b); }},
      {"a node moves under a hidden parent",
       [](Tree& t, Names*) {
         t.b->SetActive(false);
         t.a1->SetParent(t.b);
       }},
      {"a node is destroyed", [](Tree& t, Names*) { Node::Destroy(t.a); }},
      {"a component is removed",
       [](Tree& t, Names*) { t.b1->RemoveComponent(t.b1->GetComponent<Logger>()); }},
      {"a component is disabled", [](Tree& t, Names*) { t.a2->GetComponent<Logger>()->enabled = false; }},
      {"a child and a component are added",
       [](Tree& t, Names* log) {
         t.b->CreateChild("b2")->AddComponent<Logger>(log);
         t.a->AddComponent<Logger>(log);
       }},
      {"a clone is placed", [](Tree& t, Names*) { Node::Instantiate(*t.a, t.b); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App app({.headless = true});
    Names log;
    Tree t;
    t.a = app.root()->CreateChild("a");
    t.a1 = t.a->CreateChild("a1");
    t.a2 = t.a->CreateChild("a2");
    t.b = app.root()->CreateChild("b");
    t.b1 = t.b->CreateChild("b1");
    for (Node* n : {t.a1, t.a2, t.b, t.b1}) n->AddComponent<Logger>(&log);
    // Lets every component start and the kept list settle, so the change meets a list already in
    // use.
    for (int i = 0; i < 3; ++i) app.Step(0.01f);
    c.change(t, &log);
    for (int frame = 0; frame < 3; ++frame) {
      log.clear();
      // Components added since the last frame start before its updates.
      app.RunPendingStarts();
      // Taken after the pending starts and before the step, so the walk and the frame see the same
      // tree.
      Names expected;
      Expected(*app.root(), expected);
      app.Step(0.01f);
      EXPECT_EQ(log, expected) << "frame " << frame << " after the change";
    }
  }
}

}  // namespace
