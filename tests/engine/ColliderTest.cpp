/*
 * Checks which areas are reported as touching, to whom, and when. Each test places box colliders
 * on nodes, moves or changes them, steps the App, and compares the enter and exit calls gathered
 * in one shared log. Stepping is what finds new overlaps, and a lasting overlap is reported once.
 * The later tests guard shortcuts for areas at rest and for areas that can meet no one: whatever
 * changes in the meantime must still show up in the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/ui/Collider.h"

using namespace engine;

namespace {

// Logs "self>other:enter" and "self>other:exit".
struct TriggerLog : Component, ITriggerHandler {
  // Shared by the nodes of a test, so it also records the order in which they are told. The test
  // owns it.
  std::vector<std::string>* log;
  explicit TriggerLog(std::vector<std::string>* l) : log(l) {}
  void OnTriggerEnter(Collider* other) override {
    log->push_back(node()->name + ">" + other->node()->name + ":enter");
  }
  void OnTriggerExit(Collider* other) override {
    log->push_back(node()->name + ">" + other->node()->name + ":exit");
  }
};

// Hides its own node on the first touch, like a block swept by the star skill.
struct HideOnTouch : Component, ITriggerHandler {
  int* enters;
  explicit HideOnTouch(int* e) : enters(e) {}
  void OnTriggerEnter(Collider*) override {
    ++*enters;
    // Hides the node from inside the callback, so the collision pass must cope with an area
    // vanishing while it reports.
    node()->SetActive(false);
  }
};

// The box is centred on pos, so size 100 at x 0 covers -50 to 50. A null log gives an area that
// collides but records nothing.
Node* Area(Node* parent, const std::string& name, Vec3 pos, Vec2 size, std::vector<std::string>* log) {
  Node* n = parent->CreateChild(name);
  n->localPosition = pos;
  n->AddComponent<Collider>()->size = size;
  if (log) n->AddComponent<TriggerLog>(log);
  return n;
}

using Lines = std::vector<std::string>;

TEST(Collider, EnterAndExitOncePerOverlap) {
  App app({.headless = true});
  Lines log;
  Node* a = Area(app.root(), "a", {0, 0}, {100, 100}, &log);
  Node* b = Area(app.root(), "b", {300, 0}, {100, 100}, &log);
  app.Step(0.016f);
  EXPECT_TRUE(log.empty());

  // Now covers 30 to 130 against a's -50 to 50. Three steps of the same overlap must give one
  // enter per side.
  b->localPosition = {80, 0};
  for (int i = 0; i < 3; ++i) app.Step(0.016f);
  EXPECT_EQ(log, (Lines{"a>b:enter", "b>a:enter"}));
  EXPECT_TRUE(a->GetComponent<Collider>()->IsTouching(b->GetComponent<Collider>()));

  b->localPosition = {40, 10};  // still inside: nothing new
  app.Step(0.016f);
  b->localPosition = {300, 0};
  app.Step(0.016f);
  app.Step(0.016f);
  b->localPosition = {0, 0};
  app.Step(0.016f);
  EXPECT_EQ(log, (Lines{"a>b:enter", "b>a:enter", "a>b:exit", "b>a:exit", "a>b:enter", "b>a:enter"}));
}

TEST(Collider, ShapesLayersAndTouchingEdges) {
  struct Case {
    const char* name;
    Vec3 bPos;
    float aRotation;
    Vec3 aParentScale;
    int bLayer;
    // One bit per layer: a meets b if the bit numbered bLayer is set.
    uint32_t aMask;
    Vec2 bSize;
    bool overlap;  // reported as a trigger
  };
  const uint32_t all = 0xFFFFFFFFu;
  // Box a covers -50 to 50 unless turned or scaled. In the corner cases b's nearest corner is (40,
  // 40): turned by 45 degrees, a holds points with |x| + |y| up to 70.7, and 80 is outside; not
  // turned, 40 is inside 50. Scaled by 2 along x, a reaches 100, past b's edge at 90.
  std::vector<Case> cases = {
      {"overlapping", {90, 0}, 0, {1, 1, 1}, 0, all, {100, 100}, true},
      {"edges only touch", {100, 0}, 0, {1, 1, 1}, 0, all, {100, 100}, false},
      // The turned square reaches 70.7 along x, past the other box's edge at 60.
      {"turned, tip inside", {110, 0}, 45, {1, 1, 1}, 0, all, {100, 100}, true},
      // Bounding boxes meet, the turned square does not reach the corner box.
      {"turned, corner clear", {55, 55}, 45, {1, 1, 1}, 0, all, {30, 30}, false},
      {"not turned, corner inside", {55, 55}, 0, {1, 1, 1}, 0, all, {30, 30}, true},
      {"scaled by its parent", {140, 0}, 0, {2, 1, 1}, 0, all, {100, 100}, true},
      {"layer not collided with", {0, 0}, 0, {1, 1, 1}, 3, all & ~(1u << 3), {100, 100}, false},
      {"other layer collided with", {0, 0}, 0, {1, 1, 1}, 3, 1u << 3, {100, 100}, true},
      {"no size", {0, 0}, 0, {1, 1, 1}, 0, all, {0, 0}, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app({.headless = true});
    Lines log;
    Node* holder = app.root()->CreateChild("holder");
    holder->localScale = c.aParentScale;
    Node* a = Area(holder, "a", {0, 0}, {100, 100}, &log);
    a->localRotation = c.aRotation;
    a->GetComponent<Collider>()->collidesWith = c.aMask;
    Node* b = Area(app.root(), "b", c.bPos, c.bSize, &log);
    b->GetComponent<Collider>()->layer = c.bLayer;
    app.Step(0.016f);
    EXPECT_EQ(!log.empty(), c.overlap) << testing::PrintToString(log);
    // The shape test alone knows nothing of layers.
    bool shapesMeet = c.overlap || c.bLayer != 0;
    // The cases with a layer other than 0 place both boxes at the same spot, so their shapes meet
    // whatever the mask says.
    EXPECT_EQ(a->GetComponent<Collider>()->Overlaps(*b->GetComponent<Collider>()), shapesMeet);
  }
}

TEST(Collider, HiddenOrDestroyedAreasEndTheirOverlaps) {
  App app({.headless = true});
  Lines log;
  Area(app.root(), "a", {0, 0}, {100, 100}, &log);
  Node* b = Area(app.root(), "b", {50, 0}, {100, 100}, &log);
  app.Step(0.016f);
  log.clear();

  b->SetActive(false);
  app.Step(0.016f);
  EXPECT_EQ(log, (Lines{"a>b:exit"})) << "the hidden side hears nothing";
  b->SetActive(true);
  app.Step(0.016f);
  EXPECT_EQ(log, (Lines{"a>b:exit", "a>b:enter", "b>a:enter"}));

  log.clear();
  // No step runs before the check, so the exit has to come from Destroy itself, and the steps
  // after it must not report it again.
  Node::Destroy(b);  // the partner hears of it at once
  EXPECT_EQ(log, (Lines{"a>b:exit"}));
  app.Step(0.016f);
  app.Step(0.016f);
  EXPECT_EQ(log.size(), 1u);

  // A block that hides itself when the sweep reaches it is reported once.
  int enters = 0;
  Node* block = app.root()->CreateChild("block");
  block->AddComponent<Collider>();
  block->AddComponent<HideOnTouch>(&enters);
  Node* sweep = Area(app.root(), "starSkill", {-400, 0}, {40, 400}, nullptr);
  // The sweep is 40 wide and moves 20 at a time, so it cannot jump over a spot and would cover the
  // block in several steps in a row. The count stays at 1 because the block is hidden from the
  // first touch on.
  for (float x = -400; x <= 400; x += 20) {
    sweep->localPosition.x = x;
    app.Step(0.016f);
  }
  EXPECT_EQ(enters, 1);
  EXPECT_FALSE(block->activeSelf());
}

// Resting areas keep their overlaps without being tested again; anything
// that changes one side (its parent moving, its layer, its being shown) is seen.
TEST(Collider, RestingAreasKeepTheirOverlapsAndChangesAreSeen) {
  struct Case {
    const char* what;
    // Runs once the areas have rested for ten frames. Some changes step the App themselves, so
    // that a state in between is seen before it is undone.
    std::function<void(Node* sweep, Node* holder, Node* block)> change;
    Lines after;  // the log after the change and ten more frames
  } cases[] = {
      {"nothing", [](Node*, Node*, Node*) {}, {}},
      {"the holder of the sweep moves it away",
       [](Node*, Node* holder, Node*) { holder->localPosition.x = 500; },
       {"sweep>block:exit", "block>sweep:exit"}},
      {"the block changes layer",
       [](Node*, Node*, Node* block) {
         // Nothing moves and the shapes still overlap; the layer and mask alone must end the
         // overlap, for both sides.
         block->GetComponent<Collider>()->layer = 3;
         block->GetComponent<Collider>()->collidesWith = 1u << 3;
       },
       {"sweep>block:exit", "block>sweep:exit"}},
      {"the block hides and shows again",
       [](Node*, Node*, Node* block) {
         block->SetActive(false);
         // Without this step the hide would be undone before any frame saw it. The hidden block
         // hears no exit, but both sides hear the new enter.
         App::Current()->Step(0.016f);
         block->SetActive(true);
       },
       {"sweep>block:exit", "sweep>block:enter", "block>sweep:enter"}},
      {"the sweep grows off the block and back",
       [](Node* sweep, Node*, Node*) {
         // Shifts the box to 350 to 450, clear of the block's 10 to 110, while the node stays put,
         // so watching node positions alone would miss it.
         sweep->GetComponent<Collider>()->offset = {400, 0};
         App::Current()->Step(0.016f);
         sweep->GetComponent<Collider>()->offset = {0, 0};
       },
       {"sweep>block:exit", "block>sweep:exit", "sweep>block:enter", "block>sweep:enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App app({.headless = true});
    Lines log;
    Node* holder = app.root()->CreateChild("holder");
    Node* sweep = Area(holder, "sweep", {0, 0}, {100, 100}, &log);
    Node* block = Area(app.root(), "block", {60, 0}, {100, 100}, &log);
    for (int i = 0; i < 10; ++i) app.Step(0.016f);
    ASSERT_EQ(log, (Lines{"sweep>block:enter", "block>sweep:enter"}));
    log.clear();
    c.change(sweep, holder, block);
    for (int i = 0; i < 10; ++i) app.Step(0.016f);
    EXPECT_EQ(log, c.after);
  }
}

// Blocks that never meet each other cost nothing while no sweep is out; what
// they did meanwhile must still be seen once something can meet them.
TEST(Collider, AreasThatCanMeetNoOneAreSeenWhenSomethingCan) {
  // Blocks meet each layer but their own, and the sweep meets blocks alone. With the sweep hidden
  // no pair is left that could meet, so the ten frames before the change must log nothing.
  constexpr int kBlocks = 1, kSweeps = 2;
  struct Case {
    const char* what;
    std::function<void(Node* a, Node* b, Node* sweep)> change;
    Lines after;
  } cases[] = {
      {"the sweep shows over a block",
       [](Node*, Node*, Node* sweep) { sweep->SetActive(true); },
       {"a>sweep:enter", "sweep>a:enter"}},
      {"a block moves under the hidden sweep before it shows",
       [](Node*, Node* b, Node* sweep) {
         // At 20 the block overlaps both the other block and the hidden sweep. Just the sweep may
         // be reported, as blocks still ignore each other.
         b->localPosition.x = 20;
         App::Current()->Step(0.016f);
         sweep->SetActive(true);
       },
       {"a>sweep:enter", "sweep>a:enter", "b>sweep:enter", "sweep>b:enter"}},
      {"a block leaves the hidden sweep's place before it shows",
       [](Node* a, Node*, Node* sweep) {
         // Moved and stepped while nothing could meet it; a position remembered from before would
         // give a false enter when the sweep shows.
         a->localPosition.x = -400;
         App::Current()->Step(0.016f);
         sweep->SetActive(true);
       },
       {}},
      {"overlapping blocks start to meet each other",
       [](Node* a, Node* b, Node*) {
         // The blocks overlap for a frame unreported. Opening the masks afterwards, with no
         // further movement, must bring the enter.
         b->localPosition.x = 20;
         App::Current()->Step(0.016f);
         a->GetComponent<Collider>()->collidesWith = ~0u;
         b->GetComponent<Collider>()->collidesWith = ~0u;
       },
       {"a>b:enter", "b>a:enter"}},
      {"one block alone on a layer that meets itself, then a second joins it",
       [](Node* a, Node* b, Node*) {
         a->GetComponent<Collider>()->collidesWith = ~0u;
         b->GetComponent<Collider>()->collidesWith = ~0u;
         // Leaves a as the sole active area on a layer that now meets itself, so there is still no
         // pair until b returns on top of it.
         b->SetActive(false);
         App::Current()->Step(0.016f);
         b->localPosition.x = 20;
         b->SetActive(true);
       },
       {"a>b:enter", "b>a:enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App app({.headless = true});
    Lines log;
    Node* a = Area(app.root(), "a", {0, 0}, {100, 100}, &log);
    Node* b = Area(app.root(), "b", {300, 0}, {100, 100}, &log);
    Node* sweep = Area(app.root(), "sweep", {0, 0}, {100, 100}, &log);
    for (Node* n : {a, b}) {
      n->GetComponent<Collider>()->layer = kBlocks;
      n->GetComponent<Collider>()->collidesWith = ~(1u << kBlocks);
    }
    sweep->GetComponent<Collider>()->layer = kSweeps;
    sweep->GetComponent<Collider>()->collidesWith = 1u << kBlocks;
    sweep->SetActive(false);
    for (int i = 0; i < 10; ++i) app.Step(0.016f);
    ASSERT_TRUE(log.empty());
    c.change(a, b, sweep);
    for (int i = 0; i < 10; ++i) app.Step(0.016f);
    EXPECT_EQ(log, c.after);
  }
}

}  // namespace
