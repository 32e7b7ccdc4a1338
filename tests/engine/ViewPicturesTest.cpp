/*
 * Compares what can be read from a view's JSON alone with what the built view goes on to use:
 * pictures with their drawn sizes, and skeleton names. BuiltPictures walks a finished tree and
 * Listed formats the result of PicturesOf the same way, so both can be compared as strings, order
 * included. The other two tests load or prepare those assets first, then check that building needs
 * no skeleton file and that the first draw adds no raster.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/render/Renderer.h"
#include "engine/resource/ViewLoader.h"
#include "engine/resource/ViewPictures.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

// What the built tree draws: every Image with a sprite, inactive ones too,
// at its size times the scales above it.
std::vector<std::string> BuiltPictures(Node& n, Vec2 scale = {1, 1}) {
  // The sign is dropped because a mirrored node covers as many pixels as an unmirrored one.
  // `scale` is this call's own copy, so siblings each start from their parent's product.
  scale = {scale.x * std::fabs(n.localScale.x), scale.y * std::fabs(n.localScale.y)};
  std::vector<std::string> out;
  if (auto* img = n.GetComponent<Image>(); img && img->sprite)
    out.push_back(img->sprite->name + " " +
                  std::to_string(int(std::lround(std::fabs(img->size.x) * scale.x))) + "x" +
                  std::to_string(int(std::lround(std::fabs(img->size.y) * scale.y))));
  // A node comes before its children and children keep their order; the comparison with Listed
  // depends on that order.
  for (auto& child : n.children())
    for (auto& s : BuiltPictures(*child, scale)) out.push_back(s);
  return out;
}

std::vector<std::string> Listed(const Json& view) {
  std::vector<std::string> out;
  for (const ViewPicture& p : PicturesOf(view))
    out.push_back(p.sprite->name + " " + std::to_string(int(std::lround(p.size.x))) + "x" +
                  std::to_string(int(std::lround(p.size.y))));
  return out;
}

TEST(ViewPictures, ListsWhatTheBuiltViewDraws) {
  TempAssets assets;
  assets.WriteSvg("Image/a.svg", "#FF0000", 40);
  assets.WriteSvg("Image/b.svg", "#00FF00", 64);
  // In the fourth view the root's scale of 2 applies to both children. "hidden" becomes 10 * 2 *
  // 0.5 = 10 by 20 * 2 * 3 = 120, and "flipped" becomes 60 x 60 in spite of its negative scale.
  const char* views[] = {
      R"({"name": "v", "size": [720, 1600], "image": {"sprite": "a"}})",
      R"({"name": "v", "children": [{"name": "natural", "image": {"sprite": "b"}}]})",
      R"({"name": "v", "size": [300, 200], "image": {"sprite": "a", "size": [50, 60]}})",
      R"({"name": "v", "scale": 2, "children": [
           {"name": "hidden", "active": false, "scale": [0.5, 3], "size": [10, 20], "image": {"sprite": "b"}},
           {"name": "flipped", "scale": [-1, 1], "size": [30, 30], "image": {"sprite": "a"}}]})",
      R"({"name": "v", "children": [{"name": "missing", "size": [10, 10], "image": {"sprite": "nowhere"}},
                                     {"name": "plain", "size": [10, 10], "image": {"color": "#FFFFFF"}}]})",
  };
  App app({.headless = true});
  for (const char* text : views) {
    SCOPED_TRACE(text);
    const Json view = Json::parse(text);
    auto tree = ViewLoader::Build(view, "test");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Listed(view), BuiltPictures(*tree));
  }
}

// Read ahead, the skeletons a view plays need no file when the view is built.
TEST(ViewPictures, TheSkeletonsOfAViewAreReadAhead) {
  TempAssets assets;
  const char* kSkeleton = R"({"animations": {"pop": {"duration": 0.5, "scale": [[0, 0], [0.5, 1]]}}})";
  const std::string a = assets.Write("FX/a.json", kSkeleton);
  const std::string b = assets.Write("FX/b.json", kSkeleton);
  const Json view = Json::parse(R"({"name": "v", "skeleton": "a", "children": [
      {"name": "hidden", "active": false, "skeleton": {"name": "b", "loop": true}},
      {"name": "again", "skeleton": "a"}, {"name": "none", "skeleton": ""}]})");
  // Starts from an empty cache, so the Load calls below have to read the two files just written.
  SkeletonData::ClearCache();
  // "a" is used twice but listed once, "b" counts although its node is inactive, and the empty
  // name is left out.
  EXPECT_EQ(SkeletonsOf(view), (std::vector<std::string>{"a", "b"}));
  for (const std::string& name : SkeletonsOf(view)) ASSERT_NE(SkeletonData::Load(name), nullptr);
  // With the files gone, the build can only succeed from the data loaded above.
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  App app({.headless = true});
  auto tree = ViewLoader::Build(view, "test");
  ASSERT_NE(tree, nullptr);
  std::vector<SkeletonAnimation*> played;
  // `true` takes in inactive nodes too. The three are the root, "hidden" and "again"; the node
  // with the empty name gets no component.
  tree->GetComponentsInChildren<SkeletonAnimation>(played, true);
  ASSERT_EQ(played.size(), 3u);
  for (SkeletonAnimation* s : played)
    EXPECT_NE(s->SetAnimation(0, "pop", false)->animation(), nullptr) << s->node()->name;
  // Keeps later tests from finding skeletons whose files no longer exist.
  SkeletonData::ClearCache();
}

TEST(ViewPictures, APreparedPictureIsNotRasterisedAgainWhenFirstDrawn) {
  TempAssets assets;
  assets.WriteSvg("Image/a.svg", "#FF0000", 40);
  const Json view = Json::parse(R"({"name": "v", "children": [
      {"name": "big", "pos": [0, 300], "size": [300, 300], "image": {"sprite": "a"}},
      {"name": "small", "pos": [0, -300], "size": [50, 50], "image": {"sprite": "a"}}]})");
  // This test draws for real, so the app runs offscreen instead of headless and Init has to
  // succeed first.
  App app({.offscreen = true, .windowWidth = 450, .windowHeight = 1000});
  ASSERT_TRUE(app.Init());
  int prepared = 0;
  // One sprite at two sizes needs two rasters, 300 x 300 and 50 x 50, so the sum must be 2.
  for (const ViewPicture& p : PicturesOf(view)) prepared += app.renderer()->Prepare(*p.sprite, p.size);
  EXPECT_EQ(prepared, 2);
  auto sprite = Resources::Instance().LoadSprite("Image/a");
  const long before = sprite->rasterCount();
  EXPECT_EQ(before, 2);
  Node* canvas = app.root()->CreateChild("Canvas");
  canvas->AddComponent<Canvas>();
  // The view brings no canvas of its own, so it is hung under a node that has one.
  canvas->AddChild(ViewLoader::Build(view, "test"));
  FramePixels px;
  ASSERT_TRUE(app.renderer()->Capture(*app.root(), px));
  EXPECT_EQ(sprite->rasterCount(), before);
}

}  // namespace
