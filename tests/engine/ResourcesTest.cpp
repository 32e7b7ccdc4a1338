/*
 * Checks how text, JSON, sprites and prefabs are found by name, cached and reported when they are
 * missing or broken. The tests write files into a temporary asset folder, ask the shared Resources
 * instance for them by a path without extension, and count log lines to see what was reported.
 * Since that instance caches, the order of writing and loading is part of several tests: a file
 * changed after its first load must not show. Asynchronous loads also need an App, whose steps
 * deliver the results.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Image.h"

using namespace engine;

TEST(Resources, TextPrefersJsonThenTxtAndMissingGivesNone) {
  TempAssets assets;
  LogCapture log;
  auto& res = Resources::Instance();
  assets.Write("Config/only.txt", "from txt");
  assets.Write("Config/both.txt", "from txt");
  assets.Write("Config/both.json", "from json");
  // Without an extension .json is tried first and .txt after it, so "both" gives the JSON text
  // although a .txt lies beside it.
  EXPECT_EQ(res.LoadText("Config/only"), "from txt");
  EXPECT_EQ(res.LoadText("Config/both"), "from json");
  EXPECT_EQ(res.LoadText("Config/both.txt"), "from txt");  // an explicit extension is taken as given
  // A missing file is an empty optional, which a caller can tell from a file that is there but
  // empty.
  EXPECT_EQ(res.LoadText("Config/none"), std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Config/none"), 1);
}

TEST(Resources, JsonKeepsMemberOrderAndNamesTheFileOnParseError) {
  TempAssets assets;
  LogCapture log;
  auto& res = Resources::Instance();
  assets.Write("Config/order.json", R"({"zeta": 1, "alpha": 2, "mid": 3})");
  // Write returns the full path, and the error check below looks for it so that the message names
  // the file at fault.
  std::string bad = assets.Write("Config/broken.json", R"({"a": [1, 2,)");
  auto j = res.LoadJson("Config/order");
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // The keys come back as written, not sorted; sorting would put "alpha" first.
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));

  // A broken file and a missing one both give a null value, so callers have one case to handle and
  // the log tells the two apart.
  EXPECT_TRUE(res.LoadJson("Config/broken").is_null());
  ASSERT_EQ(log.Count(LogLevel::Error, bad), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "parse error"), 1);
  EXPECT_TRUE(res.LoadJson("Config/missing").is_null());
}

TEST(Resources, MissingSpriteIsNullWarnedOnceAndCached) {
  TempAssets assets;
  LogCapture log;
  auto& res = Resources::Instance();
  EXPECT_EQ(res.LoadSprite("Image/block/99"), nullptr);
  assets.WriteSvg("Image/block/99.svg", "#FF0000");  // appearing later changes nothing: the miss is cached
  EXPECT_EQ(res.LoadSprite("Image/block/99"), nullptr);
  // The second request is answered from the cached miss and adds no warning, which keeps a sprite
  // asked for in every frame from flooding the log.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Image/block/99"), 1);

  assets.WriteSvg("Image/block/7.svg", "#27AE60");
  auto first = res.LoadSprite("Image/block/7");
  ASSERT_NE(first, nullptr);
  // The name drops the leading "Image/" and the extension but keeps the subfolder.
  EXPECT_EQ(first->name, "block/7");
  // The same object, not an equal one, so users of a sprite also share its textures.
  EXPECT_EQ(res.LoadSprite("Image/block/7"), first);
}

TEST(Resources, SpriteSizeComesFromTheFileHeader) {
  TempAssets assets;
  struct Case {
    const char* file;
    std::string content;
    int w, h;
  } cases[] = {
      {"a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"></svg>)", 120, 80},
      {"b.svg", R"(<?xml version="1.0"?><svg viewBox="0 0 64 32" xmlns="http://www.w3.org/2000/svg"></svg>)",
       64, 32},
      {"c.svg", R"(<svg width="100%" height="100%" viewBox="0,0,30,40"></svg>)", 30, 40},
      {"d.svg", R"(<svg stroke-width="3" width="50px" height='70px'></svg>)", 50, 70},
  };
  // The cases cover plain sizes, a viewBox standing in when sizes are absent or given in percent,
  // commas as well as spaces inside it, "px" endings and single quotes. In the last one
  // "stroke-width" comes first and must not be taken for the width.
  for (const auto& c : cases) {
    assets.Write(std::string("Image/") + c.file, c.content);
    // The first letter alone is the name, so "a.svg" is asked for as "Image/a" and the loader has
    // to find the extension itself.
    std::string name = std::string("Image/") + std::string(c.file).substr(0, 1);
    auto s = Resources::Instance().LoadSprite(name);
    ASSERT_NE(s, nullptr) << c.file;
    EXPECT_EQ(s->width, c.w) << c.file;
    EXPECT_EQ(s->height, c.h) << c.file;
  }
  // A PNG is read from its header; no video is needed.
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_EQ(IMG_SavePNG(surf, (assets.dir() + "/Image/p.png").c_str()), 0);
  SDL_FreeSurface(surf);
  auto p = Resources::Instance().LoadSprite("Image/p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 30);
  EXPECT_EQ(p->height, 20);
  // A bitmap has a fixed pixel size, unlike the SVG files above.
  EXPECT_FALSE(p->isVector());
}

TEST(Resources, AsyncLoadsCompleteOnTheNextStepNotDuringTheCall) {
  TempAssets assets;
  assets.WriteSvg("Image/ui/pause.svg", "#FFFFFF");
  assets.Write("Config/config.json", R"({"v": 1})");
  App app({.headless = true});
  auto& res = Resources::Instance();
  // Filling the cache first rules out a shortcut: a cached result must also wait for the step, so
  // callers can rely on one order of events.
  res.LoadSprite("Image/ui/pause");  // cached already: still not delivered at once

  std::vector<std::string> arrived;
  res.LoadSpriteAsync("Image/ui/pause", [&](std::shared_ptr<Sprite> s) {
    arrived.push_back(s ? "sprite" : "none");
    // Asked for inside a completion: waits for the frame after.
    res.LoadTextAsync("Config/config",
                      [&](const std::optional<std::string>& t) { arrived.push_back(t ? "text" : "none"); });
  });
  res.LoadJsonAsync("Config/config", [&](const nlohmann::ordered_json& j) {
    arrived.push_back("json" + std::to_string(j.value("v", 0)));
  });
  // The returned id is what Cancel takes. Cancelled before the step, the callback must not run,
  // not even to report the missing file.
  int dropped =
      res.LoadSpriteAsync("Image/missing", [&](std::shared_ptr<Sprite>) { arrived.push_back("dropped"); });
  res.Cancel(dropped);
  EXPECT_TRUE(arrived.empty());

  app.Step(1 / 60.0f);
  // Results arrive in the order of the requests. The text asked for during this step is held back
  // for the next, so a callback that keeps asking cannot trap a frame in a loop.
  EXPECT_EQ(arrived, (std::vector<std::string>{"sprite", "json1"}));
  app.Step(1 / 60.0f);
  EXPECT_EQ(arrived, (std::vector<std::string>{"sprite", "json1", "text"}));
  app.Step(1 / 60.0f);
  // A further step brings nothing twice, and the cancelled request does not linger in the pending
  // count.
  EXPECT_EQ(arrived.size(), 3u);
  EXPECT_EQ(res.pendingCount(), 0);
}

TEST(Resources, InstantiateBuildsAFreshTreeFromTheCachedTemplate) {
  TempAssets assets;
  LogCapture log;
  assets.Write("Prefab/block.json", R"({"name": "block", "size": [100, 100],
    "children": [{"name": "icon", "image": {"color": "#27AE60"}}]})");
  App app({.headless = true});
  Node* holder = app.root()->CreateChild("holder");
  auto& res = Resources::Instance();
  Node* a = res.Instantiate("Prefab/block", holder);
  // The template is read once; later edits of the file do not show.
  assets.Write("Prefab/block.json", R"({"name": "changed"})");
  // Still called "block" with its icon, so it was built from the template in memory and not from
  // the edited file.
  Node* b = res.Instantiate("Prefab/block", holder);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->name, "block");
  EXPECT_EQ(holder->childCount(), 2);
  ASSERT_NE(b->Find("icon"), nullptr);
  // Separate components, so a change to one copy's icon cannot show on the other.
  EXPECT_NE(a->Find("icon")->GetComponent<Image>(), b->Find("icon")->GetComponent<Image>());

  EXPECT_EQ(res.Instantiate("Prefab/none", holder), nullptr);
  // A failed instantiate leaves the parent as it was, with no half-built child.
  EXPECT_EQ(holder->childCount(), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Prefab/none"), 1);

  assets.Write("Prefab/list.json", "[1, 2]");
  // The file is valid JSON but a list, not an object, so this is logged as an error where a
  // missing file was only a warning.
  EXPECT_EQ(res.Instantiate("Prefab/list", nullptr), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Prefab/list"), 1);
  Node* top = res.Instantiate("Prefab/block", nullptr);  // no parent: the scene root
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->parent(), app.root());
}
