/*
 * Builds small node trees in headless apps, flattens each with CollectDrawOrder and checks the
 * resulting list: the order of its items, their alpha and the node that clips them. The last test
 * needs no app and checks how Viewport maps design coordinates to screen pixels and back.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"

using namespace engine;

TEST(DrawOrder, CanvasesSortByOrderAndGroupsMultiplyAlpha) {
  App app({.headless = true});
  Node* canvas = app.root()->CreateChild("Canvas");
  auto addPanel = [&](const char* name, int order) {
    Node* p = canvas->CreateChild(name);
    auto* c = p->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
    p->AddComponent<Image>();
    return p;
  };
  // Created before low, so creation order alone would list it first; order 50 against 1 puts it
  // last.
  Node* top = addPanel("top", 50);
  Node* low = addPanel("low", 1);
  Node* child = low->CreateChild("child");
  child->AddComponent<Image>();
  // The two groups nest, so child ends at 0.5 * 0.5 = 0.25.
  low->AddComponent<CanvasGroup>()->alpha = 0.5f;
  child->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Node* hidden = low->CreateChild("hidden");
  hidden->AddComponent<Image>();
  hidden->SetActive(false);

  std::vector<DrawItem> items;
  CollectDrawOrder(*app.root(), items);
  // The inactive node adds no item. A wrong count stops the test here, before the indexing below.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].node, low);
  EXPECT_EQ(items[1].node, child);
  EXPECT_FLOAT_EQ(items[1].alpha, 0.25f);
  EXPECT_EQ(items[2].node, top);
}

// A mask clips all below it, except a picture marked overMask; that picture's own children keep the clip.
TEST(DrawOrder, AnOverMaskPictureEscapesItsMaskButNotItsChildren) {
  App app({.headless = true});
  Node* board = app.root()->CreateChild("board");
  board->AddComponent<Image>();
  board->AddComponent<Mask>();
  Node* block = board->CreateChild("block");
  block->AddComponent<Image>();
  Node* glow = block->CreateChild("glow");
  glow->AddComponent<Image>()->overMask = true;
  Node* spark = glow->CreateChild("spark");
  spark->AddComponent<Image>();

  std::vector<DrawItem> items;
  CollectDrawOrder(*app.root(), items);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].node, block);
  EXPECT_EQ(items[1].clip, board);
  EXPECT_EQ(items[2].node, glow);
  EXPECT_EQ(items[2].clip, nullptr);
  EXPECT_EQ(items[3].node, spark);
  EXPECT_EQ(items[3].clip, board);
}

TEST(Viewport, LetterboxesAndRoundTrips) {
  Viewport v{900, 1000};  // wider than 9:20, so bars left and right
  // Height sets the scale, 0.625, so the 720 design units across take 450 of 900 pixels and the
  // bars share the rest.
  EXPECT_FLOAT_EQ(v.Scale(), 1000 / 1600.0f);
  EXPECT_GT(v.OffsetX(), 0);
  EXPECT_FLOAT_EQ(v.OffsetY(), 0);
  // Design space has its origin at the centre with y up, so this is the top left corner.
  Vec3 s = v.DesignToScreen({-360, 800});
  EXPECT_FLOAT_EQ(s.x, v.OffsetX());
  EXPECT_FLOAT_EQ(s.y, 0);
  Vec3 back = v.ScreenToDesign(s.x, s.y);
  EXPECT_NEAR(back.x, -360, 1e-3);
  EXPECT_NEAR(back.y, 800, 1e-3);
}
