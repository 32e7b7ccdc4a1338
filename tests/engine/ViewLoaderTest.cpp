/*
 * Parses small JSON views, turns them into node trees with ViewLoader::Build or BuildLooks, and
 * reads the nodes and components back through Find and GetComponent. Two tests add a member of
 * their own, "gauge", to the loader's registry; it outlasts a single test, so they take the member
 * out again once the builds are done. Sprites are written to the temporary assets before the build
 * that loads them. Where messages are counted, the LogCapture has to exist before the build
 * starts.
 */
#include <gtest/gtest.h>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/resource/ViewLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using namespace engine;
using Json = nlohmann::ordered_json;

TEST(ViewLoader, BuildsTheTreeWithItsComponents) {
  TempAssets assets;
  // 84 is the side the sprite reports as its own size. The node "natural" gives no size anywhere,
  // so its image must come out 84 x 84.
  assets.WriteSvg("Image/ui/pause.svg", "#FFFFFF", 84);
  App app({.headless = true});
  Json view = Json::parse(R"({
    "name": "GamePanel", "size": [720, 1600], "canvas": {"order": 3},
    "children": [
      {"name": "info", "pos": [0, 700], "scale": 0.5, "layer": 5, "canvasGroup": {"alpha": 0.25},
       "children": [
         {"name": "pauseBtn", "pos": [-300, 30], "rot": 45, "size": [96, 90],
          "image": {"sprite": "ui/pause", "raycast": true, "color": "#FF000080"}},
         {"name": "natural", "image": {"sprite": "ui/pause"}},
         {"name": "bar", "scale": [2, 3], "active": false,
          "image": {"size": [610, 18], "fill": 0.25, "fillMethod": "Radial360", "fillOrigin": true}},
         {"name": "score", "size": [300, 80],
          "text": {"text": "1234", "size": 72, "color": "#0475FF", "align": "right", "bold": true,
                   "face": "latin", "outline": 3, "outlineColor": "#FF044C"}}]},
      {"name": "well", "size": [610, 820], "mask": {}, "canvas": {"order": 9, "override": false}}]})");
  auto root = ViewLoader::Build(view, "test");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "GamePanel");
  auto* canvas = root->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 3);
  // This canvas has no "override" member and gets true; "well" passes false and is checked at the
  // end of the test.
  EXPECT_TRUE(canvas->overrideSorting);

  Node* info = root->Find("info");
  ASSERT_NE(info, nullptr);
  // A two-number position leaves z at 0. The single scale 0.5 is spread over x and y while z stays
  // 1, and the pair [2, 3] on "bar" leaves z at 1 as well.
  EXPECT_EQ(info->localPosition, Vec3(0, 700, 0));
  EXPECT_EQ(info->localScale, Vec3(0.5f, 0.5f, 1));
  EXPECT_EQ(info->layer, 5);
  ASSERT_NE(info->GetComponent<CanvasGroup>(), nullptr);
  EXPECT_FLOAT_EQ(info->GetComponent<CanvasGroup>()->alpha, 0.25f);

  Node* pause = root->Find("info/pauseBtn");
  ASSERT_NE(pause, nullptr);
  EXPECT_FLOAT_EQ(pause->localRotation, 45);
  auto* img = pause->GetComponent<Image>();
  ASSERT_NE(img, nullptr);
  ASSERT_NE(img->sprite, nullptr);
  // The name is the path as the view writes it, without the Image folder or the file's extension.
  EXPECT_EQ(img->sprite->name, "ui/pause");
  EXPECT_EQ(img->size, Vec2(96, 90));  // the node's size
  EXPECT_TRUE(img->raycastTarget);
  // The last two hex digits are alpha: 0x80 is 128.
  EXPECT_EQ(img->color, Color::FromBytes(255, 0, 0, 128));
  EXPECT_EQ(root->Find("info/natural")->GetComponent<Image>()->size, Vec2(84, 84));  // the sprite's own size

  Node* bar = root->Find("info/bar");
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_EQ(bar->localScale, Vec3(2, 3, 1));
  auto* fill = bar->GetComponent<Image>();
  // The node has no size here, so this one comes from the image member itself. Without a "sprite"
  // the pointer stays null, and the fill settings are read all the same.
  EXPECT_EQ(fill->size, Vec2(610, 18));
  EXPECT_EQ(fill->sprite, nullptr);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
  EXPECT_EQ(fill->fillMethod, FillMethod::Radial360);
  EXPECT_TRUE(fill->fillOrigin);

  auto* text = root->Find("info/score")->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "1234");
  // Inside "text", "size" means the font size; the box of 300 x 80 comes from the node's own size.
  EXPECT_EQ(text->fontSize, 72);
  EXPECT_EQ(text->size, Vec2(300, 80));
  EXPECT_EQ(text->color, Color::FromHex("#0475FF"));
  EXPECT_EQ(text->alignment, TextAlign::Right);
  EXPECT_TRUE(text->bold);
  EXPECT_EQ(text->face, FontFace::Latin);
  EXPECT_FLOAT_EQ(text->outlineWidth, 3);
  EXPECT_EQ(text->outlineColor, Color::FromHex("#FF044C"));

  Node* well = root->Find("well");
  ASSERT_NE(well->GetComponent<Mask>(), nullptr);
  // An empty mask object still creates the Mask, which then takes the node's size.
  EXPECT_EQ(well->GetComponent<Mask>()->size, Vec2(610, 820));
  EXPECT_FALSE(well->GetComponent<Canvas>()->overrideSorting);
  EXPECT_EQ(well->childCount(), 0);
}

TEST(ViewLoader, RegisteredMembersAreBuiltAfterTheChildrenAndUnknownOnesWarnOnce) {
  TempAssets assets;
  LogCapture log;
  std::vector<std::pair<std::string, int>> seen;  // node name, children present when built
  // A game member of its own: replacing an engine widget here would leave it unregistered
  // for every later test in the process.
  ViewLoader::RegisterComponent("gauge", [&](Node& n, const Json& j) {
    // The value of "max" is joined to the name, so one entry shows which node ran, that its JSON
    // arrived and how many children it had by then.
    seen.emplace_back(n.name + ":" + std::to_string(j.value("max", 0)), n.childCount());
  });
  Json view = Json::parse(R"({"name": "root", "_comment": "ignored", "frobnicate": 1,
    "gauge": {"max": 10}, "children": [
      {"name": "a", "frobnicate": {}}, {"name": "b"}, {"name": "c", "gauge": {"max": 2}}]})");
  auto root = ViewLoader::Build(view, "Prefab/View/Test");
  // Taken out before the assertions, because a failing ASSERT leaves the test at once. The handler
  // refers to `seen`, a local, and must not stay registered after it is gone.
  ViewLoader::UnregisterComponent("gauge");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->childCount(), 3);
  // "c" comes first with no children, then the root with all three attached. "b" has no gauge and
  // adds no entry.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"c:2", 0}, {"root:10", 3}}));
  // "frobnicate" stands on both the root and "a", yet gives one warning for the whole build. That
  // warning carries the name passed to Build, so the log shows which view to correct.
  EXPECT_EQ(log.Count(LogLevel::Warning, "frobnicate"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Prefab/View/Test"), 1);
  EXPECT_FALSE(log.Contains("_comment"));
}

// A copy for looks alone has every node and what draws it, and none of the
// registered components (their code would run for a view nobody shows).
TEST(ViewLoader, ACopyForLooksLeavesRegisteredMembersOff) {
  TempAssets assets;
  App app({.headless = true});
  int built = 0;
  ViewLoader::RegisterComponent("gauge", [&](Node&, const Json&) { ++built; });
  Json view = Json::parse(R"({"name": "root", "canvas": {"order": 3}, "gauge": {}, "children": [
      {"name": "a", "pos": [10, 20], "image": {"color": "#FF0000"}, "gauge": {}},
      {"name": "b", "canvasGroup": {"alpha": 0.5}, "mask": {"size": [4, 4]},
       "text": {"text": "12", "fontSize": 30}}]})");
  // Built before the full tree, so that the counter can be seen at 0 first. The full build then
  // raises it to 2, once for the root and once for "a".
  auto looks = ViewLoader::BuildLooks(view, "Prefab/View/Test");
  EXPECT_EQ(built, 0);
  auto full = ViewLoader::Build(view, "Prefab/View/Test");
  ViewLoader::UnregisterComponent("gauge");
  EXPECT_EQ(built, 2);
  ASSERT_NE(looks, nullptr);
  ASSERT_NE(looks->Find("a"), nullptr);
  // The two trees are compared with each other, so a change in how positions or colours are read
  // has to reach both builds alike.
  EXPECT_EQ(looks->Find("a")->localPosition, full->Find("a")->localPosition);
  ASSERT_NE(looks->Find("a")->GetComponent<Image>(), nullptr);
  EXPECT_EQ(looks->Find("a")->GetComponent<Image>()->color.r,
            full->Find("a")->GetComponent<Image>()->color.r);
  EXPECT_NE(looks->GetComponent<Canvas>(), nullptr);
  Node* b = looks->Find("b");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->GetComponent<CanvasGroup>(), nullptr);
  EXPECT_NE(b->GetComponent<Mask>(), nullptr);
  ASSERT_NE(b->GetComponent<Text>(), nullptr);
  EXPECT_EQ(b->GetComponent<Text>()->text, "12");
}

TEST(ViewLoader, MalformedValuesAreWarnedAndSkipped) {
  TempAssets assets;
  LogCapture log;
  Json view = Json::parse(R"({"name": "root", "children": [
      {"name": "p", "pos": "top", "scale": [1], "rot": "x", "image": {"color": "red", "fill": 0.5}},
      {"name": "q", "text": "not an object", "children": {"name": "x"}},
      7]})");
  auto root = ViewLoader::Build(view, "bad");
  ASSERT_NE(root, nullptr);
  Node* p = root->Find("p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->localPosition, Vec3(0, 0, 0));
  // A scale list with one entry is not padded or spread; the whole member is dropped and the
  // default stays.
  EXPECT_EQ(p->localScale, Vec3::One());
  EXPECT_FLOAT_EQ(p->localRotation, 0);
  ASSERT_NE(p->GetComponent<Image>(), nullptr);
  EXPECT_EQ(p->GetComponent<Image>()->color, Color());  // kept white
  // The bad colour costs only itself: "fill" in the same image object is still read.
  EXPECT_FLOAT_EQ(p->GetComponent<Image>()->fillAmount, 0.5f);
  Node* q = root->Find("q");
  // When the member as a whole has the wrong type, no component is added at all.
  EXPECT_EQ(q->GetComponent<Text>(), nullptr);
  EXPECT_EQ(q->childCount(), 0);
  // The bare 7 in the list is dropped while its two siblings stay.
  EXPECT_EQ(root->childCount(), 2);
  // Messages name the node by its path from the root, and each mistake must be reported exactly
  // once.
  for (const char* what : {"root/p, \"pos\"", "root/p, \"scale\"", "root/p: \"rot\"", "root/p, \"color\"",
                           "root/q: \"text\"", "root/q: \"children\"", "root: a child"})
    EXPECT_EQ(log.Count(LogLevel::Warning, what), 1) << what;

  // A view that is not an object gives no tree: the result is null, logged as an error and not as
  // a warning.
  EXPECT_EQ(ViewLoader::Build(Json::parse("[1]"), "list"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "list"), 1);
}
