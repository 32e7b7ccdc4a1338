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
