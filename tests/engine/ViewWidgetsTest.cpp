#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/resource/ViewLoader.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Slider.h"

using namespace engine;

// Views name engine widgets by member; the loader must know them without any set-up.
TEST(ViewLoader, ReadsEngineWidgetsWithoutRegistration) {
  App app({.headless = true});
  auto view = nlohmann::ordered_json::parse(R"({"name":"v","children":[
    {"name":"bar","size":[300,20],"image":{},"slider":{"value":0.25},
     "children":[{"name":"fill","image":{}},{"name":"handle","image":{}}]},
    {"name":"area","collider":{"size":[40,40]}}]})");
  auto root = ViewLoader::Build(view, "test");
  ASSERT_TRUE(root);
  auto* slider = root->Find("bar")->GetComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_NE(root->Find("area")->GetComponent<Collider>(), nullptr);
}

// A game may replace an engine widget's reader for a while; taking it back
// must leave the engine's own, not nothing.
TEST(ViewLoader, UnregisteringAReplacedWidgetBringsTheEnginesBack) {
  App app({.headless = true});
  int replaced = 0;
  ViewLoader::RegisterComponent("slider", [&](Node&, const nlohmann::ordered_json&) { ++replaced; });
  auto view = nlohmann::ordered_json::parse(
      R"({"name":"bar","size":[300,20],"image":{},"slider":{"value":0.5},
          "children":[{"name":"fill","image":{}},{"name":"handle","image":{}}]})");
  auto first = ViewLoader::Build(view, "test");
  ViewLoader::UnregisterComponent("slider");
  auto second = ViewLoader::Build(view, "test");
  EXPECT_EQ(replaced, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetComponent<Slider>(), nullptr);
  ASSERT_NE(second->GetComponent<Slider>(), nullptr);
  EXPECT_FLOAT_EQ(second->GetComponent<Slider>()->value(), 0.5f);
}
