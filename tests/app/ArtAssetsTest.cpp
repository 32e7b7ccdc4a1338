/*
 * Checks the shipped art at three levels: the SVG files, the colours and number looks that
 * BlockStyle gives, and the node trees built from the view templates. The file tests rasterise a
 * picture and read single pixels; the layout tests turn nodes into world rectangles and compare
 * those. ArtAssets resets the shared state around each test, and GameView adds a headless App with
 * the game panel built under its root. Tests that demand a quiet log open their LogCapture before
 * the loading they judge.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/preview/ArtPreview.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "frame/ui/ViewComponents.h"
#include "game/BlockStyle.h"
#include "support/CleanWorld.h"
#include "support/SvgRaster.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The sprites the code loads by name (the asset manifest's sprite table).
std::vector<std::string> ManifestSprites() {
  // Yields 54 names: 20 numbered blocks, 11 single pictures, 7 pictures in 3 modes each, and 2
  // sparkle frames. The SVG test uses this count as its lower limit, so a name added here raises
  // that limit too.
  std::vector<std::string> names;
  for (int n = 1; n <= 20; ++n) names.push_back("block/" + std::to_string(n));
  for (const char* n : {"block/100", "block/-1", "prop/0", "prop/1", "prop/2", "prop/3", "common/video",
                        "common/star_0", "common/star_1", "common/disable", "common/enable"})
    names.push_back(n);
  for (const char* picture : {"itemBg", "menuBg", "settingBtn", "startBtn", "starBg1", "starBg2", "pause"})
    for (const char* mode : {"Normal_5", "Normal_10", "Normal_15"})
      names.push_back(std::string("diffPic/") + picture + "_" + mode);
  // Frames of the sparkle effect.
  names.push_back("fx/sparkle_0");
  names.push_back("fx/sparkle_1");
  return names;
}

std::string ImageDir() { return Paths::AssetsDir() + "/Image"; }

std::vector<fs::path> AllSvgs() {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(ImageDir()))
    if (e.path().extension() == ".svg") out.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes failures come in the same order on each
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

std::string SpriteName(const fs::path& file) {
  return fs::relative(file, ImageDir()).replace_extension().generic_string();
}

// The picture drawn at its own size; null when SDL_image cannot read it.
SDL_Surface* Rasterise(const fs::path& file, int w, int h) {
  return bm::test::RasteriseSvg(file.string(), w, h);
}

// Expects four bytes per pixel in the order red, green, blue, alpha, and does no bounds check: x
// and y must lie inside the surface. Rows are stepped by pitch, since a row may be longer than its
// pixels.
SDL_Color Pixel(SDL_Surface* s, int x, int y) {
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Counts pixels with alpha above 16 of 255, so a faint haze at a soft edge does not pass for
// drawing.
int OpaquePixels(SDL_Surface* s) {
  int count = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) count += Pixel(s, x, y).a > 16;
  return count;
}

// The weights add up to 1, so white gives 1 and black 0. Green counts most: a pure green gives
// 0.7152, a pure blue only 0.0722.
float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Walks the raw template, not built nodes, so a sprite name is gathered even if the loader could
// not use it. Nodes without an image or a sprite add nothing, and repeated names fall together in
// the set.
void CollectSprites(const nlohmann::ordered_json& node, std::set<std::string>& out) {
  if (!node.is_object()) return;
  if (auto it = node.find("image"); it != node.end() && it->contains("sprite"))
    out.insert((*it)["sprite"].get<std::string>());
  if (auto it = node.find("children"); it != node.end())
    for (auto& child : *it) CollectSprites(child, out);
}

// An upright rectangle with y growing upwards, so bottom is the smaller number. Contains accepts
// shared edges, while Overlaps wants a common area: a rectangle ending at x = 50 and one starting
// there do not overlap.
struct Rect {
  float left, right, bottom, top;
  bool Contains(const Rect& o) const {
    return o.left >= left && o.right <= right && o.bottom >= bottom && o.top <= top;
  }
  bool Overlaps(const Rect& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
};

// Takes the node's position as the middle of the rectangle and ignores rotation. A width of 100 at
// x = 40 with scale 1 runs from -10 to 90; with scale 2 it runs from -60 to 140.
Rect WorldRect(const Node& n, Vec2 size) {
  const Vec3 p = n.position();
  const Vec3 s = n.lossyScale();
  return {p.x - size.x * s.x / 2, p.x + size.x * s.x / 2, p.y - size.y * s.y / 2, p.y + size.y * s.y / 2};
}

// A node without an Image is reported as a failure and measured as an empty rectangle at its
// position, so the calling test can go on.
Rect ImageRect(const Node& n) {
  auto* image = n.GetComponent<Image>();
  EXPECT_NE(image, nullptr) << n.Path();
  return WorldRect(n, image ? image->size : Vec2{0, 0});
}

// The reset in TearDown also runs after a test that stopped at a failed ASSERT, so the next one
// does not depend on how this one ended.
class ArtAssets : public ::testing::Test {
 protected:
  void SetUp() override { bm::test::ResetWorld(); }
  void TearDown() override { Resources::Reset(); }
};

// Either file type will do here; the SVG test below looks only at the vector files.
TEST_F(ArtAssets, EverySpriteTheCodeNamesIsAPictureFile) {
  for (const std::string& name : ManifestSprites()) {
    const std::string file = Resources::Resolve("Image/" + name, {".svg", ".png"});
    EXPECT_FALSE(file.empty()) << name;
  }
}

TEST_F(ArtAssets, EverySvgHasASizeAndDrawsSomething) {
  const auto files = AllSvgs();
  // Without a lower limit an empty or wrong directory would leave the loop nothing to check, and
  // the test would pass.
  ASSERT_GE(files.size(), ManifestSprites().size());
  LogCapture log;
  for (const fs::path& file : files) {
    const std::string name = SpriteName(file);
    std::string text;
    ASSERT_TRUE(Paths::ReadFile(file.string(), text)) << name;
    // The space before each name matters: without it stroke-width=" would be taken for the
    // picture's own width.
    for (const char* attribute : {" width=\"", " height=\"", " viewBox=\""})
      EXPECT_NE(text.find(attribute), std::string::npos) << name << " has no" << attribute;
    // Bare fractions in a gradient draw flat; percentages or user-space coordinates only.
    for (size_t at = text.find("Gradient "); at != std::string::npos; at = text.find("Gradient ", at + 1)) {
      // The search text ends in a space, so it meets opening tags with attributes and passes over
      // closing ones. From <linearGradient id="g" x1="0%"> the piece cut out is Gradient id="g"
      // x1="0%", which passes for its percent sign.
      const std::string tag = text.substr(at, text.find('>', at) - at);
      EXPECT_TRUE(tag.find("userSpaceOnUse") != std::string::npos || tag.find('%') != std::string::npos)
          << name << ": " << tag;
    }

    auto sprite = Resources::Instance().LoadSprite("Image/" + name);
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_GT(sprite->width, 0) << name;
    EXPECT_GT(sprite->height, 0) << name;
    EXPECT_TRUE(sprite->isVector()) << name;

    SDL_Surface* s = Rasterise(file, sprite->width, sprite->height);
    ASSERT_NE(s, nullptr) << name << ": " << IMG_GetError();
    // Asks for more than a fiftieth of the area: a 100 by 100 picture needs at least 201 pixels
    // that count.
    EXPECT_GT(OpaquePixels(s), s->w * s->h / 50) << name << " draws (almost) nothing";
    SDL_FreeSurface(s);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
}

TEST_F(ArtAssets, GradientsAreDrawnAsGradients) {
  // The game background runs from the top colour to the bottom colour; 20 is a gold gradient.
  SDL_Surface* bg = Rasterise(ImageDir() + "/game/bg.svg", 72, 160);
  ASSERT_NE(bg, nullptr);
  // The samples lie one pixel inside the first and last of the 160 rows. A flat fill cannot pass
  // both: red may be 15 to 27 at the top and 32 to 44 at the bottom, and these ranges do not meet.
  const SDL_Color top = Pixel(bg, 1, 1), bottom = Pixel(bg, 1, 158);
  EXPECT_NEAR(top.r, 0x15, 6);
  EXPECT_NEAR(top.b, 0x33, 6);
  EXPECT_NEAR(bottom.r, 0x26, 6);
  EXPECT_NEAR(bottom.b, 0x57, 6);
  SDL_FreeSurface(bg);

  SDL_Surface* gold = Rasterise(ImageDir() + "/block/20.svg", 100, 100);
  ASSERT_NE(gold, nullptr);
  // Both samples share column 85, so only the height differs between them.
  const SDL_Color upper = Pixel(gold, 85, 40), lower = Pixel(gold, 85, 84);
  // The subtraction is done in int, so a face that brightens downwards gives a negative number and
  // fails, as a flat one does with 0.
  EXPECT_GT(upper.g - lower.g, 20) << "the gold face darkens towards its lower edge";
  SDL_FreeSurface(gold);
}

TEST_F(ArtAssets, BlockFacesMatchTheirStyleAndNeighboursDiffer) {
  bm::BlockStyle style;
  std::vector<int> numbers;
  for (int n = 1; n <= 20; ++n) numbers.push_back(n);
  numbers.push_back(100);
  numbers.push_back(-1);
  for (int n : numbers) {
    ASSERT_TRUE(style.Has(n)) << n;
    // The factor asks for a visible step: a face of luminance 0.5 needs an edge below 0.4.
    EXPECT_LT(Luminance(style.Edge(n)), Luminance(style.Face(n)) * 0.8f) << n << ": the edge is darker";
    // These two skip only the pixel comparison; their style entries and the edge contrast are
    // already checked above.
    if (n == 20 || n == 100) continue;  // gradient and star faces
    // The face colour is what the picture shows at the left of its middle (below the band).
    SDL_Surface* s = Rasterise(ImageDir() + "/block/" + std::to_string(n) + ".svg", 100, 100);
    ASSERT_NE(s, nullptr) << n;
    const SDL_Color face = Pixel(s, 6, 60), edge = Pixel(s, 50, 97);
    // Style colours run from 0 to 1 and pixels from 0 to 255, hence the factor below. The
    // tolerance of 3 leaves room for rounding in the rasteriser.
    const Color want = style.Face(n), wantEdge = style.Edge(n);
    EXPECT_NEAR(face.r, want.r * 255, 3) << n;
    EXPECT_NEAR(face.g, want.g * 255, 3) << n;
    EXPECT_NEAR(face.b, want.b * 255, 3) << n;
    EXPECT_NEAR(edge.g, wantEdge.g * 255, 3) << n << ": the lower edge";
    SDL_FreeSurface(s);
  }
  // Stops at 19 because each step looks at n + 1, which makes 19 pairs from 1 and 2 up to 19 and
  // 20.
  for (int n = 1; n < 20; ++n) {
    const Color a = style.Face(n), b = style.Face(n + 1);
    // Adds up the differences of the three channels, so the result lies between 0 and 3. Two faces
    // 0.05 apart in each channel reach only 0.15 and fail.
    const float d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    EXPECT_GT(d, 0.3f) << n << " and " << n + 1 << " look alike";
  }
}

TEST_F(ArtAssets, NumbersAreDressedBySizeAndOutlinedInTheEdgeColour) {
  bm::BlockStyle style;
  struct Case {
    int num;
    const char* text;
    int size;
  };
  // The size drops from 52 to 46 between 9 and 10, where a second digit appears. Only 1 to 20 are
  // written out: 0, -1, 21 and 100 get an empty text, yet still a size and an outline.
  for (const Case& c : {Case{1, "1", 52}, Case{9, "9", 52}, Case{10, "10", 46}, Case{20, "20", 46},
                        Case{100, "", 46}, Case{0, "", 52}, Case{-1, "", 52}, Case{21, "", 46}}) {
    Text t;
    // Old text shows that DressNumber overwrites the label even when the new text is empty, as it
    // must when a node is dressed again for another number.
    t.text = "stale";
    style.DressNumber(t, c.num);
    EXPECT_EQ(t.text, c.text) << c.num;
    EXPECT_EQ(t.fontSize, c.size) << c.num;
    EXPECT_EQ(t.outlineColor, style.Edge(c.num)) << c.num;
  }
  Text grey;
  style.DressNumber(grey, 7);
  // Comes after DressNumber on the same label: it replaces the outline with that of -1 and must
  // leave the text alone.
  style.DressGameOver(grey);
  EXPECT_EQ(grey.text, "7") << "the game-over look keeps the number";
  EXPECT_EQ(grey.outlineColor, style.Edge(-1));
}

TEST_F(ArtAssets, ABrokenStyleFileKeepsTheGoodEntriesAndSaysWhatItSkipped) {
  const std::string dir = std::string(BM_BINARY_DIR) + "/test-assets/ArtAssets.BrokenStyle";
  // Clears what an interrupted run may have left, so the test starts from files it wrote itself.
  fs::remove_all(dir);
  fs::create_directories(dir + "/Config");
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // BlockStyle reads it. Entry 3 is good, "x" is no number, 4 has an unreadable face and no edge,
  // and 5 is not an object.
  std::ofstream(dir + "/Config/blockStyle.json")
      << R"({"3": {"face": "#BB6BD9", "edge": "#834B98"}, "x": {"face": "#000000", "edge": "#000000"},
            "4": {"face": "orange"}, "5": 7})";
  Paths::SetAssetsDir(dir);
  Resources::Reset();
  LogCapture log;
  bm::BlockStyle style;
  EXPECT_TRUE(style.Has(3));
  EXPECT_EQ(style.Edge(3), Color::FromHex("#834B98"));
  EXPECT_FALSE(style.Has(4));
  EXPECT_FALSE(style.Has(5));
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"x\" is not a block number"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "block 4 needs"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "block 5 needs"), 1);
  // A skipped number still has a face and an edge to draw with, and the substitute edge must be
  // the darker of the two.
  EXPECT_LT(Luminance(style.Edge(4)), Luminance(style.Face(4))) << "a missing number still gets an outline";

  // Opening the file again empties it first, so nothing of the earlier entries remains. A file
  // that cannot be parsed must leave no numbers at all, unlike a single bad entry.
  std::ofstream(dir + "/Config/blockStyle.json") << "{ not json";
  LogCapture log2;
  bm::BlockStyle none;
  EXPECT_FALSE(none.Has(1));
  EXPECT_TRUE(log2.Contains("blockStyle: no block colours"));
  Paths::SetAssetsDir("");
  fs::remove_all(dir);
}

// Names what ExpectKind demands of a node. Node asks only that it exists, and Button means an
// Image that takes touches, not a component of its own.
enum class Kind { Node, Text, Image, Button, MaskedImage, OwnCanvas, FadeGroup };

struct PathCase {
  const char* path;
  Kind kind;
};

// Every node the game screen's code looks up.
const PathCase kGamePaths[] = {
    {"info/pauseBtn", Kind::Button},
    {"info/videoGold", Kind::Button},
    {"info/videoGold/time", Kind::Node},
    {"info/videoGold/time/txt", Kind::Text},
    {"info/best/score", Kind::Text},
    {"info/todayBest/score", Kind::Text},
    {"info/score/num", Kind::Text},
    {"info/make20/num", Kind::Text},
    {"info/make20/icon", Kind::Node},
    {"info/time", Kind::OwnCanvas},
    {"info/time/text", Kind::Node},
    {"info/time/cutTime/bar", Kind::Image},
    {"info/time/cutTime/barPlus", Kind::Image},
    {"content", Kind::MaskedImage},
    {"content/itemGroup", Kind::Node},
    {"content/itemGroup/boomSelect", Kind::Image},
    {"content/itemGroup/reliveSelect", Kind::Image},
    {"content/itemGroup/reliveSelect/text", Kind::Text},
    {"content/linkGroup", Kind::Node},
    {"content/alarm", Kind::Image},
    {"combo", Kind::Node},
    {"combo/title", Kind::Node},
    {"combo/subTitle", Kind::Node},
    {"tip", Kind::FadeGroup},
    {"tip/txt", Kind::Text},
    {"scorePanel", Kind::Node},
    {"effectPanel", Kind::Node},
    {"bottom/prop/0", Kind::Button},
    {"bottom/prop/1", Kind::Button},
    {"bottom/prop/2", Kind::Button},
    {"bottom/star", Kind::Button},
    {"bottom/star/unlock", Kind::Node},
    {"bottom/star/unlock/num/txt", Kind::Text},
    {"bottom/star/lock", Kind::Node},
    {"bottom/star/lockStar", Kind::Node},
    {"bottom/star/star", Kind::Node},
    {"bottom/star/progress", Kind::Image},
    {"skillMask", Kind::Node},
    {"skillMask/cancleBoom", Kind::Button},
    {"skillMask/cancleBoom/unlock/num", Kind::Node},
    {"skillMask/cancleBoom/unlock/num/txt", Kind::Text},
    {"skillMask/cancleBoom/unlock/price/txt", Kind::Text},
    {"skillMask/close", Kind::Button},
    {"guideMask", Kind::Image},
    {"guidePanel", Kind::MaskedImage},
    {"guidePanel/finger", Kind::Node},
    {"guidePanel/guide_from", Kind::Node},
    {"guidePanel/guide_to", Kind::Node},
    {"guidePanel/skip", Kind::Button},
    {"skillGuide", Kind::Node},
    {"Gold", Kind::Node},
    {"Gold/icon", Kind::Node},
    {"Gold/text", Kind::Text},
    {"debug/newLine", Kind::Button},
    {"debug/addStar", Kind::Button},
    {"debug/scoreUp", Kind::Button},
};

// A failed ASSERT returns from this function only, not from the test that called it, so the loop
// over the paths goes on and one run reports each missing node.
void ExpectKind(Node* panel, const PathCase& c) {
  Node* n = panel->Find(c.path);
  ASSERT_NE(n, nullptr) << c.path;
  auto* image = n->GetComponent<Image>();
  switch (c.kind) {
    case Kind::Node:
      break;
    case Kind::Text:
      EXPECT_NE(n->GetComponent<Text>(), nullptr) << c.path;
      break;
    case Kind::Image:
      EXPECT_NE(image, nullptr) << c.path;
      break;
    case Kind::Button:
      // Must be an ASSERT, since the next line reads through the pointer.
      ASSERT_NE(image, nullptr) << c.path;
      EXPECT_TRUE(image->raycastTarget) << c.path << " must catch touches";
      break;
    case Kind::MaskedImage:
      EXPECT_NE(image, nullptr) << c.path;
      EXPECT_NE(n->GetComponent<Mask>(), nullptr) << c.path;
      break;
    case Kind::OwnCanvas:
      EXPECT_NE(n->GetComponent<Canvas>(), nullptr) << c.path;
      break;
    case Kind::FadeGroup:
      EXPECT_NE(n->GetComponent<CanvasGroup>(), nullptr) << c.path;
      break;
  }
}

class GameView : public ArtAssets {
 protected:
  // If the panel cannot be built, the ASSERT makes the framework skip the test body, so tests may
  // use panel_ without a check. The App must exist first because the panel is built under its
  // root.
  void SetUp() override {
    ArtAssets::SetUp();
    app_ = std::make_unique<App>(AppOptions{.headless = true});
    // The game's own view members, as start-up teaches them to the loader.
    bm::RegisterViewComponents();
    panel_ = Resources::Instance().Instantiate("Prefab/View/Game", app_->root());
    ASSERT_NE(panel_, nullptr);
  }
  // Reports a missing node and returns null; an ASSERT cannot be used in a function that returns a
  // value.
  Node* At(const char* path) {
    Node* n = panel_->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return n;
  }
  std::unique_ptr<App> app_;
  // A plain pointer into the tree under app_->root(); the fixture does not delete it.
  Node* panel_ = nullptr;
};

TEST_F(GameView, HasEveryNodeTheGameLooksUp) {
  EXPECT_EQ(panel_->name, "GamePanel");
  for (const PathCase& c : kGamePaths) ExpectKind(panel_, c);
  // The three slots share one structure, so their children are checked by pattern instead of being
  // listed for each slot.
  for (const char* prop : {"0", "1", "2"}) {
    const std::string base = std::string("bottom/prop/") + prop;
    for (const char* child : {"/unlock", "/lock", "/unlock/num", "/unlock/price"})
      EXPECT_NE(panel_->Find(base + child), nullptr) << base + child;
    for (const char* text : {"/unlock/num/txt", "/unlock/price/txt"}) {
      Node* n = panel_->Find(base + text);
      ASSERT_NE(n, nullptr) << base + text;
      EXPECT_NE(n->GetComponent<Text>(), nullptr) << base + text;
    }
    Node* icon = panel_->Find(base + "/unlock/icon");
    ASSERT_NE(icon, nullptr);
    auto* image = icon->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite, nullptr);
    // Ties the slot to its picture: slot 1 must show prop/1, so swapped icons fail here.
    EXPECT_EQ(image->sprite->name, std::string("prop/") + prop);
  }
  auto* bar = At("info/time/cutTime/bar")->GetComponent<Image>();
  EXPECT_EQ(bar->size.x, 610);
  EXPECT_EQ(bar->size.y, 18);
}

TEST_F(GameView, BuildsWithoutWarningsAndEverySpriteItNamesExists) {
  // Opened after SetUp has built its panel, so that build is not in this log; the loop therefore
  // builds the game view once more.
  LogCapture log;
  for (const char* path :
       {"Prefab/View/Game", "Prefab/View/GoldShortage", "Prefab/block", "Prefab/link", "Prefab/highestEft"}) {
    auto json = Resources::Instance().LoadTemplate(path);
    ASSERT_NE(json, nullptr) << path;
    std::set<std::string> sprites;
    CollectSprites(*json, sprites);
    // An empty set would let the sprite check below pass without looking at anything.
    EXPECT_FALSE(sprites.empty()) << path;
    for (const std::string& s : sprites)
      EXPECT_NE(Resources::Instance().LoadSprite("Image/" + s), nullptr) << s;
    EXPECT_NE(Resources::Instance().Instantiate(path, app_->root()), nullptr) << path;
  }
  // Turns each captured line into a failure of its own, so the report shows the texts and not just
  // a count.
  for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}

TEST_F(GameView, ItemsSitInBoardCoordinatesInsideTheWell) {
  Node* items = At("content/itemGroup");
  Node* links = At("content/linkGroup");
  EXPECT_EQ(items->position(), Vec3(0, 0, 0)) << "board coordinates are the design space";
  EXPECT_EQ(links->position(), Vec3(0, 0, 0));
  const Rect well = ImageRect(*At("content/well"));
  EXPECT_TRUE(ImageRect(*At("content")).Contains(well)) << "the board's clip shows the whole well";
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 6; ++c) {
      // Cells are 109 apart and blocks 100 wide, which leaves gaps of 9. Row 0 is the lowest. The
      // first cell spans x -320.5 to -220.5 and y -452.5 to -352.5; the last, row 7 and column 5,
      // reaches 324.5 and 410.5.
      const Rect block{-270.5f + 109 * c - 50, -270.5f + 109 * c + 50, -402.5f + 109 * r - 50,
                       -402.5f + 109 * r + 50};
      EXPECT_TRUE(well.Contains(block)) << "cell " << r << "," << c << " spills out of the well";
    }
  // The drag limits lie inside the well too: a pulled block's centre never leaves it.
  EXPECT_LE(well.left, -305);
  EXPECT_GE(well.right, 305);
  EXPECT_LE(well.bottom, -434);
  EXPECT_GE(well.top, 387);
}

TEST_F(GameView, EffectLayersShareTheBoardsOrigin) {
  // Effects go to the block parent's local position plus a board position, star beams and
  // the flying star to local positions of blocks and of the star button: all of these
  // layers must share one origin for the effects to land on what they belong to.
  for (const char* path : {"content", "content/itemGroup", "content/linkGroup", "effectPanel", "scorePanel",
                           "guidePanel", "bottom"}) {
    // Both positions are checked because either alone can mislead: a local zero says nothing of a
    // shifted parent, and a world zero may come from offsets that cancel out.
    EXPECT_EQ(At(path)->localPosition, Vec3(0, 0, 0)) << path;
    EXPECT_EQ(At(path)->position(), Vec3(0, 0, 0)) << path;
  }
  // Holds only while the parents add no offset or scale, and lets code use the star button's local
  // position as a board position.
  EXPECT_EQ(At("bottom/star")->localPosition, At("bottom/star")->position());
}

TEST_F(GameView, AreasSitWhereTheLayoutPutsThemAndDoNotOverlap) {
  struct Place {
    const char* path;
    float x, y;
  };
  // These are the middles of the nodes in world units. The cancel button skillMask/cancleBoom has
  // the same place as bottom/prop/2 on purpose of the layout, so it would fail the overlap check
  // and is not among the areas below.
  for (const Place& p :
       {Place{"info/pauseBtn", -300, 730}, Place{"Gold", 230, 730}, Place{"info/best", -210, 610},
        Place{"info/todayBest", 210, 610}, Place{"info/score", 0, 600}, Place{"info/make20", 290, 520},
        Place{"info/time", 0, 440}, Place{"bottom/prop/0", -240, -620}, Place{"bottom/prop/1", -100, -620},
        Place{"bottom/prop/2", 40, -620}, Place{"bottom/star", 240, -620}, Place{"tip", 0, -500},
        Place{"combo", 0, 150}, Place{"skillMask/cancleBoom", 40, -620}}) {
    const Vec3 at = At(p.path)->position();
    EXPECT_FLOAT_EQ(at.x, p.x) << p.path;
    EXPECT_FLOAT_EQ(at.y, p.y) << p.path;
  }
  // Each entry needs an Image, as its size is what gets measured; where the group itself is not
  // measured, a picture inside it is named, such as Gold/bg.
  const std::vector<const char*> areas = {"info/pauseBtn",
                                          "info/videoGold",
                                          "Gold/bg",
                                          "info/make20/icon",
                                          "info/time/back",
                                          "content/well",
                                          "tip",
                                          "bottom/prop/0",
                                          "bottom/prop/1",
                                          "bottom/prop/2",
                                          "bottom/star/ringBack"};
  const Rect screen{-360, 360, -800, 800};
  for (size_t i = 0; i < areas.size(); ++i) {
    const Rect a = ImageRect(*At(areas[i]));
    EXPECT_TRUE(screen.Contains(a)) << areas[i] << " leaves the screen";
    // Starting at i + 1 compares each pair once and no area with itself: 11 areas make 55 pairs.
    // Areas that merely touch pass.
    for (size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(a.Overlaps(ImageRect(*At(areas[j])))) << areas[i] << " overlaps " << areas[j];
  }
}

TEST_F(GameView, BlockAndLinkTemplatesCarryWhatTheViewsUse) {
  Node* block = Resources::Instance().Instantiate("Prefab/block", app_->root());
  ASSERT_NE(block, nullptr);
  EXPECT_NE(block->GetComponent<Collider>(), nullptr) << "the star sweep finds blocks by their trigger area";
  auto* icon = block->Find("icon")->GetComponent<Image>();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->raycastTarget) << "the finger presses the block through its picture";
  EXPECT_EQ(icon->size, Vec2(100, 100));
  auto* num = block->Find("num")->GetComponent<Text>();
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(num->face, FontFace::Latin);
  // The template starts with the size DressNumber gives to one-digit numbers.
  EXPECT_EQ(num->fontSize, 52);
  EXPECT_EQ(num->outlineWidth, 3);
  EXPECT_EQ(num->color, Color(1, 1, 1, 1));
  for (const char* mark : {"gold", "gift"}) {
    Node* n = block->Find(mark);
    ASSERT_NE(n, nullptr) << mark;
    EXPECT_FALSE(n->activeSelf()) << mark << " shows only on marked blocks";
    // Measured against the 100 by 100 block picture around the origin, where the template is
    // expected to stand.
    const Rect r = WorldRect(*n, n->GetComponent<Image>()->size);
    EXPECT_TRUE(r.Overlaps(Rect{-50, 50, -50, 50})) << mark << " sits on the block";
  }
  Node* link = Resources::Instance().Instantiate("Prefab/link", app_->root());
  ASSERT_NE(link, nullptr);
  auto* bar = link->GetComponent<Image>();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->sprite, nullptr);
  EXPECT_GT(bar->size.x, bar->size.y) << "unturned, the bar joins two blocks of a row";
  // Half the distance between centres is 54.5, and a block covers 50 of it, so half the gap is
  // 4.5. The bar must be longer than 9 to bridge the gap, and at most 49 long to keep 30 units
  // free around each centre.
  EXPECT_GT(bar->size.x / 2, 109.0f / 2 - 50) << "it spans the gap between two blocks";
  EXPECT_LE(bar->size.x / 2, 109.0f / 2 - 30) << "it stays clear of the numbers";

  Node* glow = Resources::Instance().Instantiate("Prefab/highestEft", app_->root());
  ASSERT_NE(glow, nullptr);
  auto* ring = glow->GetComponent<Image>();
  ASSERT_NE(ring, nullptr);
  EXPECT_GT(ring->size.x, 100) << "the glow rings the block";
}

TEST_F(ArtAssets, ArtPreviewBuildsTheGameScreenFromTheTemplates) {
  App app({.headless = true});
  ASSERT_TRUE(bm::ArtPreview::Handles("art"));
  ASSERT_TRUE(bm::ArtPreview::Build("art", app.root()));
  Node* items = app.root()->Find("Canvas/GamePanel/content/itemGroup");
  ASSERT_NE(items, nullptr);
  std::set<std::string> shown;
  int highlighted = 0;
  for (const auto& child : items->children()) {
    // The group also holds nodes that are not blocks; the icon child tells them apart, and the
    // number is read only from those that have it.
    if (!child->Find("icon")) continue;
    shown.insert(child->Find("num")->GetComponent<Text>()->text);
    // Adds 1 for each block that carries the glow; the check below wants exactly one.
    highlighted += child->Find("highestEft") != nullptr;
  }
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(shown.count(std::to_string(n))) << n;
  EXPECT_TRUE(shown.count("")) << "the star block has no number";
  EXPECT_EQ(highlighted, 1);
  EXPECT_GE(app.root()->Find("Canvas/GamePanel/content/linkGroup")->childCount(), 2);
  EXPECT_FALSE(bm::ArtPreview::Handles("tweens"));
}

TEST_F(ArtAssets, EveryArtPreviewBuildsWithoutComplaint) {
  for (const char* name : {"art", "art-overlays", "art-popup", "art-menu", "art-sheet"}) {
    // Each preview starts from reset resources and an App of its own, so none can lean on what an
    // earlier one loaded.
    Resources::Reset();
    App app({.headless = true});
    // Opened after the App is made and closed before it is destroyed, so only the preview's own
    // building and the lookups here are judged.
    LogCapture log;
    ASSERT_TRUE(bm::ArtPreview::Handles(name)) << name;
    EXPECT_TRUE(bm::ArtPreview::Build(name, app.root())) << name;
    EXPECT_NE(app.root()->Find("Canvas"), nullptr) << name;
    for (const auto& line : log.Lines()) ADD_FAILURE() << name << ": " << line.text;
  }
}

}  // namespace
