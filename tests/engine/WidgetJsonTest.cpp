/*
 * Checks how JSON members become Slider and Collider components on a node, and what is logged when
 * they are malformed. Each test starts a headless App, hangs nodes from its root, hands parsed
 * JSON to a reader and then looks at the component the reader added. Good values are also sent
 * through a registry filled by RegisterWidgetJson, while bad ones are read under a LogCapture.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/WidgetJson.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

TEST(WidgetJson, ReadsSliderAndColliderMembers) {
  App app({.headless = true});
  Node* n = app.root()->CreateChild("progress");
  n->AddComponent<Image>()->size = {300, 20};
  // Created before the read because "fill" refers to this child by name.
  n->CreateChild("bar")->AddComponent<Image>();
  ReadSliderJson(*n, Json::parse(R"({"min": 0, "max": 6, "value": 9, "wholeNumbers": true,
      "interactable": false, "direction": "bottomToTop", "fillMode": "amount",
      "size": [20, 300], "fill": "bar", "handle": ""})"));
  auto* s = n->GetComponent<Slider>();
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->value(), 6) << "clamped to the range read with it";
  EXPECT_TRUE(s->wholeNumbers);
  EXPECT_FALSE(s->interactable);
  EXPECT_EQ(s->direction, SliderDirection::BottomToTop);
  EXPECT_EQ(s->fillMode, SliderFill::Amount);
  // The track length comes from the "size" member, [20, 300], and not from the node's own image,
  // which is 300 x 20.
  EXPECT_FLOAT_EQ(s->TrackSize().y, 300);
  // A value of 6 in the range 0..6 is a full bar, so in amount mode the fill image ends at 1.
  EXPECT_FLOAT_EQ(n->Find("bar")->GetComponent<Image>()->fillAmount, 1);

  Node* block = app.root()->CreateChild("block");
  ReadColliderJson(*block, Json::parse(R"({"size": [108, 108], "offset": [0, 4], "layer": 2,
      "collidesWith": [1, 5]})"));
  auto* c = block->GetComponent<Collider>();
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->size.x, 108);
  EXPECT_FLOAT_EQ(c->offset.y, 4);
  EXPECT_EQ(c->layer, 2);
  // One bit per layer number: layers 1 and 5 give 2 + 32 = 34.
  EXPECT_EQ(c->collidesWith, (1u << 1) | (1u << 5));

  std::map<std::string, WidgetJsonReader> registry;
  // The map keeps each reader under its member name, so the size below counts distinct names.
  RegisterWidgetJson([&](const std::string& member, WidgetJsonReader r) { registry[member] = std::move(r); });
  EXPECT_EQ(registry.size(), 3u);
  EXPECT_TRUE(registry.count("coverWindow"));
  Node* viaRegistry = app.root()->CreateChild("r");
  registry.at("collider")(*viaRegistry, Json::parse(R"({"layer": 7})"));
  EXPECT_EQ(viaRegistry->GetComponent<Collider>()->layer, 7);
}

TEST(WidgetJson, BadMembersAreLoggedAndLeftAtDefaults) {
  struct Case {
    const char* json;
    const char* logged;
  };
  // Each row has a single fault, paired with a piece of the warning it must cause. The last row is
  // not an object at all, and still yields a slider with defaults.
  std::vector<Case> sliders = {
      {R"({"value": "half"})", "\"value\" must be a number"},
      {R"({"direction": "sideways"})", "\"direction\" has an unknown value"},
      {R"({"size": [1]})", "\"size\" must be [x, y]"},
      {R"({"vaule": 0.5})", "unknown member \"vaule\""},
      {R"([0.5])", "expected an object"},
  };
  App app({.headless = true});
  for (auto& c : sliders) {
    SCOPED_TRACE(c.json);
    // A fresh capture per row keeps the warnings of earlier rows out of the count.
    LogCapture logs;
    Node* n = app.root()->CreateChild("s");
    ReadSliderJson(*n, Json::parse(c.json));
    auto* s = n->GetComponent<Slider>();
    ASSERT_TRUE(s) << "the view still gets its slider";
    EXPECT_FLOAT_EQ(s->value(), 0);
    EXPECT_EQ(s->direction, SliderDirection::LeftToRight);
    EXPECT_EQ(logs.Count(LogLevel::Warning, c.logged), 1);
    EXPECT_TRUE(logs.Contains("slider on \"s\""));
  }
  std::vector<Case> colliders = {
      {R"({"layer": 40})", "\"layer\" must be a whole number 0..31"},
      {R"({"collidesWith": [1, -2]})", "\"collidesWith\" layers"},
      {R"({"collidesWith": "all"})", "\"collidesWith\" must be"},
  };
  for (auto& c : colliders) {
    SCOPED_TRACE(c.json);
    LogCapture logs;
    Node* n = app.root()->CreateChild("c");
    ReadColliderJson(*n, Json::parse(c.json));
    auto* col = n->GetComponent<Collider>();
    ASSERT_TRUE(col);
    EXPECT_EQ(col->layer, 0);
    // All 32 bits set is the default, colliding with every layer. For [1, -2] the valid 1 is not
    // kept either: one bad entry leaves the whole mask at its default.
    EXPECT_EQ(col->collidesWith, 0xFFFFFFFFu);
    EXPECT_EQ(logs.Count(LogLevel::Warning, c.logged), 1);
  }
}

}  // namespace
