/*
 * Checks skeleton animations built from parts: JSON is parsed into shared data, a component on a
 * node plays it, and each part shows up as a child node carrying a picture or a word. The fixture
 * tests step a headless app with fixed time steps and read back the child nodes' transforms,
 * colours, sprites and visibility. The remaining tests need no fixture: they feed JSON to the
 * parser or the view loader and compare the error texts and warnings. The sprite resolver, the
 * clock and the skeleton data cache are global, so whatever a test sets there has to be put back
 * before the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/ViewLoader.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// A spark thrown from the centre to (kEndX, kEndY) while growing and fading,
// and a word over it; "one" has a single part; "plain" has none.
constexpr float kDuration = 0.4f;
// These constants repeat values written in kBurst (the last position key, the word's size, the
// duration above), so change both places together.
constexpr float kEndX = 80, kEndY = -40;
constexpr int kWordSize = 72;
// A curve is a list of [time, value] keys. A single scale number sets both axes and a pair sets
// each, so the spark grows from 0.5 x 0.5 to 1.5 x 2.5. The "alpha" beside "duration" fades the
// whole effect, on top of each part's own.
const char* kBurst = R"({
  "animations": {
    "burst": { "duration": 0.4, "alpha": [[0, 1], [0.4, 0.5]],
      "parts": [
        { "name": "spark", "sprite": [[0, "fx/a"], [0.2, "fx/b"]], "color": "#FF000080",
          "position": [[0, [0, 0]], [0.4, [80, -40]]],
          "scale": [[0, 0.5], [0.4, [1.5, 2.5]]],
          "alpha": [[0, 1], [0.4, 0]],
          "rotation": [[0, 0], [0.4, 120]] },
        { "name": "word", "text": {"text": "GOOD", "size": 72, "color": "#FFD166",
                                   "outline": "#3A2400", "outlineWidth": 6} }
      ] },
    "one": { "duration": 0.2, "parts": [ { "size": [30, 20] } ] },
    "plain": { "duration": 0.2, "scale": [[0, 1], [0.2, 2]] }
  }
})";

// Gives every test a fresh app with one node, "fx", whose skeleton has the kBurst data but plays
// nothing yet; each test starts the animation it needs.
class SkeletonPartsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use `data`, `node` and
  // `skeleton` without checking them.
  void SetUp() override {
    Clock::SetNowMs(1'700'000'000'000);
    std::string error;
    data = SkeletonData::Parse(kBurst, "burst", error);
    ASSERT_TRUE(data) << error;
    // The resolver is static, shared by all skeleton components. This one makes a new 24 x 12
    // sprite per request, so no image files are needed, and notes each name so that a test can
    // count the requests.
    SkeletonAnimation::spriteResolver = [this](const std::string& name) {
      asked.push_back(name);
      auto s = std::make_shared<Sprite>();
      s->name = name;
      s->width = 24;
      s->height = 12;
      return s;
    };
    node = app.root()->CreateChild("fx");
    skeleton = node->AddComponent<SkeletonAnimation>();
    skeleton->SetSkeletonData(data);
  }
  // The resolver holds a pointer to this fixture, so it must go before the fixture is destroyed;
  // the fixed clock would otherwise carry over into later tests.
  void TearDown() override {
    SkeletonAnimation::spriteResolver = nullptr;
    Clock::UseSystemClock();
  }
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) app.Step(dt);
  }
  // Parts are found by the name derived from their index in the "parts" list, not by the "name" in
  // the JSON: in "burst" 0 is the spark and 1 the word.
  Node* Part(Node* owner, int index) { return owner->Find(SkeletonParts::NodeName(index)); }

  // Declared first, so it is destroyed last; `node` and `skeleton` below point into its tree and
  // own nothing.
  App app{AppOptions{.headless = true}};
  std::shared_ptr<const SkeletonData> data;
  // Sprite names in the order they were requested, repeats included.
  std::vector<std::string> asked;
  Node* node = nullptr;
  SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SkeletonPartsTest, PartsFollowTheirOwnCurves) {
  skeleton->SetAnimation(0, "burst", false);
  // Poses the parts at time 0 without a step; the first moment below runs no frames and relies on
  // it.
  skeleton->ApplyPose();
  struct Moment {
    float time;
    // Equal to time / 0.4, as the spark's position, scale, alpha and rotation each run straight
    // from a key at 0 to one at 0.4. Sprites switch at their key instead of blending: 0.1 still
    // shows "fx/a", 0.3 is past the key at 0.2 and shows "fx/b".
    float share;  // of the way along the spark's curves
    const char* sprite;
  } moments[] = {{0, 0, "fx/a"}, {0.1f, 0.25f, "fx/a"}, {0.3f, 0.75f, "fx/b"}, {0.4f, 1, "fx/b"}};
  float at = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.time);
    // Steps only the time since the last moment: 0, 1, 2 and 1 frames. The added 0.5 rounds to the
    // nearest count, since the cast alone would lose a frame when the quotient falls just under a
    // whole number.
    Run(static_cast<int>((m.time - at) / 0.1f + 0.5f), 0.1f);
    at = m.time;
    Node* spark = Part(node, 0);
    ASSERT_NE(spark, nullptr);
    EXPECT_NEAR(spark->localPosition.x, kEndX * m.share, 1e-3);
    EXPECT_NEAR(spark->localPosition.y, kEndY * m.share, 1e-3);
    EXPECT_NEAR(spark->localScale.x, 0.5f + 1.0f * m.share, 1e-3);
    EXPECT_NEAR(spark->localScale.y, 0.5f + 2.0f * m.share, 1e-3);
    EXPECT_NEAR(spark->localRotation, 120 * m.share, 1e-3);
    auto* image = spark->GetComponent<Image>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite->name, m.sprite);
    // Part alpha x its colour's alpha (0x80) x the whole effect's alpha.
    const float rootAlpha = 1 - 0.5f * m.share;
    // At share 0.25 this is 0.75 x 0.502 x 0.875, about 0.329.
    EXPECT_NEAR(image->color.a, (1 - m.share) * (128.0f / 255) * rootAlpha, 1e-3);
    EXPECT_FLOAT_EQ(image->color.r, 1);
    EXPECT_FLOAT_EQ(image->color.g, 0);
    EXPECT_EQ(image->size, Vec3(24, 12)) << "without a size a part takes its sprite's";
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"fx/a", "fx/b"})) << "asked once per change, not per frame";
  auto* word = Part(node, 1)->GetComponent<Text>();
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->text, "GOOD");
  EXPECT_EQ(word->fontSize, kWordSize);
  EXPECT_FLOAT_EQ(word->outlineWidth, 6);
  EXPECT_EQ(word->outlineColor, Color::FromHex("#3A2400"));
  EXPECT_EQ(word->face, FontFace::Latin);
  EXPECT_EQ(Part(node, 1)->GetComponent<Image>(), nullptr) << "a word has no picture";
  EXPECT_EQ(node->GetComponent<Image>(), nullptr) << "no bare square for an effect made of parts";
}

// The node's own picture comes first, then the parts in list order. The exact count of three also
// shows that nothing else in the tree is drawn.
TEST_F(SkeletonPartsTest, PartsAreDrawnInOrderAboveTheNode) {
  auto* own = node->AddComponent<Image>();
  skeleton->SetAnimation(0, "burst", false);
  app.Step(0.1f);
  std::vector<DrawItem> items;
  CollectDrawOrder(*app.root(), items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].image, own);
  EXPECT_EQ(items[1].node, Part(node, 0));
  EXPECT_NE(items[1].image, nullptr);
  EXPECT_EQ(items[2].node, Part(node, 1));
  EXPECT_NE(items[2].text, nullptr);
}

TEST_F(SkeletonPartsTest, CompletesOnceAtItsDurationAndHoldsItsEnd) {
  int completes = 0;
  skeleton->SetAnimation(0, "burst", false)->onComplete = [&] { ++completes; };
  // 0.4 / 0.05 gives 8 frames, rounded as above. After 7 of them (0.35 s) the callback must not
  // have run; the eighth reaches the duration.
  const int framesToEnd = static_cast<int>(kDuration / 0.05f + 0.5f);
  Run(framesToEnd - 1, 0.05f);
  EXPECT_EQ(completes, 0);
  app.Step(0.05f);
  EXPECT_EQ(completes, 1);
  Run(10, 0.05f);
  EXPECT_EQ(completes, 1);
  EXPECT_NEAR(Part(node, 0)->localPosition.x, kEndX, 1e-3);
  // The spark's own alpha ends at 0, which hides it although the whole effect only fades to 0.5.
  EXPECT_FLOAT_EQ(Part(node, 0)->GetComponent<Image>()->color.a, 0);
}

// Ten frames (0.5 s) run past the end, leaving the spark at its last keys. The replay must bring
// back the first keys of every curve, with nothing left of position, scale, rotation, alpha or
// sprite.
TEST_F(SkeletonPartsTest, ReplayOnARecycledNodeStartsFreshWithTheSameChildren) {
  skeleton->SetAnimation(0, "burst", false);
  Run(10, 0.05f);
  const int children = node->childCount();
  ASSERT_EQ(children, 2);
  node->SetActive(false);  // back in the pool
  app.Step(0.05f);
  node->SetActive(true);
  skeleton->SetAnimation(0, "burst", false);
  // Applied without a step, so the values below are those of time 0 exactly.
  skeleton->ApplyPose();
  EXPECT_EQ(node->childCount(), children) << "parts are kept, not made again";
  Node* spark = Part(node, 0);
  EXPECT_EQ(spark->localPosition, Vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(spark->localScale.x, 0.5f);
  EXPECT_FLOAT_EQ(spark->localRotation, 0);
  EXPECT_NEAR(spark->GetComponent<Image>()->color.a, 128.0f / 255, 1e-3);
  EXPECT_EQ(spark->GetComponent<Image>()->sprite->name, "fx/a");
}

// Plays animations with two, one and no parts on the same node. Parts beyond the current
// animation's count are made inactive but not removed, so the child count stays at 2 throughout.
TEST_F(SkeletonPartsTest, UnusedPartsHideAndClearingHidesAll) {
  // The order matters: "burst" comes first and creates both children, which the later rows look up
  // even when they are hidden.
  struct Step {
    const char* animation;  // "" clears the track
    bool sparkShown, wordShown;
  } steps[] = {{"burst", true, true},
               {"one", true, false},
               {"plain", false, false},
               {"burst", true, true},
               {"", false, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.animation);
    if (*s.animation)
      skeleton->SetAnimation(0, s.animation, false);
    else
      skeleton->ClearTracks();
    app.Step(0.05f);
    EXPECT_EQ(node->childCount(), 2) << "children are reused between animations";
    EXPECT_EQ(Part(node, 0)->activeSelf(), s.sparkShown);
    EXPECT_EQ(Part(node, 1)->activeSelf(), s.wordShown);
  }
  // Child 0 last showed the spark, so the sprite and size left from "burst" must be replaced, not
  // merely kept.
  skeleton->SetAnimation(0, "one", false);
  app.Step(0.05f);
  auto* rect = Part(node, 0)->GetComponent<Image>();
  EXPECT_EQ(rect->sprite, nullptr) << "a part without a sprite is a plain rectangle";
  EXPECT_EQ(rect->size, Vec3(30, 20));
  EXPECT_TRUE(rect->enabled);
}

// The component's colour multiplies each part's own, pictures and words alike: both have full red
// here, so a tint of 0.5 gives 0.5.
TEST_F(SkeletonPartsTest, TintColoursEveryPartAndAnUnresolvedSpriteStaysHidden) {
  skeleton->color = Color(0.5f, 1, 1, 1);
  skeleton->SetAnimation(0, "burst", false);
  app.Step(0.05f);
  EXPECT_FLOAT_EQ(Part(node, 0)->GetComponent<Image>()->color.r, 0.5f);
  EXPECT_NEAR(Part(node, 1)->GetComponent<Text>()->color.r, Color::FromHex("#FFD166").r * 0.5f, 1e-5);

  Node* other = app.root()->CreateChild("unresolved");
  auto* s = other->AddComponent<SkeletonAnimation>();
  s->SetSkeletonData(data);
  // Replaces the fixture's resolver for every skeleton. The first effect has already been given
  // its sprite; only the new node meets a resolver that finds nothing.
  SkeletonAnimation::spriteResolver = [](const std::string&) { return std::shared_ptr<Sprite>(); };
  s->SetAnimation(0, "burst", false);
  app.Step(0.05f);
  EXPECT_FALSE(Part(other, 0)->GetComponent<Image>()->enabled) << "no bare rectangle in place of a spark";
}

// Instantiating the node copies its part children too, so playing on the copy must reuse those two
// instead of adding two more.
TEST_F(SkeletonPartsTest, ACopyTakesOverThePartsItWasGivenAndRemovingTheComponentRemovesThem) {
  skeleton->SetAnimation(0, "burst", false);
  app.Step(0.05f);
  Node* copy = Node::Instantiate(*node, app.root());
  ASSERT_EQ(copy->childCount(), 2);
  copy->GetComponent<SkeletonAnimation>()->SetAnimation(0, "burst", false);
  Run(3, 0.05f);
  EXPECT_EQ(copy->childCount(), 2) << "no second set of parts";
  EXPECT_GT(Part(copy, 0)->localPosition.x, 0) << "the copy drives the parts it took over";

  // The children are checked after one more frame, and `skeleton` is not used again once it is
  // removed.
  node->RemoveComponent(skeleton);
  app.Step(0.05f);
  EXPECT_EQ(node->childCount(), 0);
}

// A node without a picture of its own never shows a bare square, not even
// while a parts-only effect waits out its delay.
TEST_F(SkeletonPartsTest, ADelayedEffectOfPartsAddsNoPictureOfItsOwn) {
  // Ten frames cover the 0.3 s delay and about 0.2 s of play, so the check holds both while
  // waiting and while the parts show.
  skeleton->AddAnimation(0, "burst", false, 0.3f);
  for (int i = 0; i < 10; ++i) {
    app.Step(0.05f);
    EXPECT_EQ(node->GetComponent<Image>(), nullptr) << "frame " << i;
  }
  ASSERT_NE(Part(node, 0), nullptr) << "the parts show once it starts";
}

// Here the curves drive the node itself: five frames (0.25 s) pass the 0.2 s duration, and the
// scale holds at its last key, 2.
TEST_F(SkeletonPartsTest, AnimationWithoutPartsMakesNoChildren) {
  skeleton->SetAnimation(0, "plain", false);
  Run(5, 0.05f);
  EXPECT_EQ(node->childCount(), 0);
  EXPECT_NE(node->GetComponent<Image>(), nullptr) << "the single-picture form still shows its image";
  EXPECT_FLOAT_EQ(node->localScale.x, 2);
}

// One bad part makes the whole parse fail: it returns null and the error says where. A part is
// called by its name if it has one ("ring"), otherwise by its index.
TEST(SkeletonPartsData, RefusesBadPartsWithTheirPlace) {
  struct Case {
    const char* parts;
    const char* reason;
  } cases[] = {
      {R"({})", "animation \"a\" parts: expected a list of parts"},
      {R"([7])", "parts part 0: expected an object"},
      {R"([{"name": 3}])", "part 0: name 3 is not a text"},
      {R"([{}, {"name": "ring", "position": [[0, 5]]}])",
       "parts part \"ring\" position: value 5 is not [x, y]"},
      {R"([{"position": [[2, [0, 0]]]}])", "part 0 position: key time 2 is outside"},
      {R"([{"scale": [[0.5, 1], [0.1, 2]]}])", "part 0 scale: key times must not go down"},
      {R"([{"alpha": [[0, [1, 1]]]}])", "part 0 alpha: value [1,1] is not a number"},
      {R"([{"rotation": [[0, 0, "Wobble"]]}])", "part 0 rotation: unknown ease"},
      {R"([{"sprite": [[0, 1]]}])", "part 0 sprite: sprite 1 is not a name"},
      {R"([{"color": "red"}])", "part 0 color: colour \"red\" is not"},
      {R"([{"color": "#12345G"}])", "is not \"#RRGGBB\""},
      {R"([{"size": [0, 10]}])", "part 0: size is [width, height], both above 0"},
      {R"([{"sprite": "fx/a", "text": {"text": "x"}}])", "a picture or a word, not both"},
      {R"([{"text": {"size": 40}}])", "part 0 text: needs a \"text\""},
      {R"([{"text": {"text": "x", "size": 0}}])", "size 0 is not a whole number"},
      {R"([{"text": {"text": "x", "outline": "#12"}}])", "text outline: colour"},
      {R"([{"text": {"text": "x", "outlineWidth": -1}}])", "outlineWidth -1"},
      {R"([{"text": {"text": "x", "face": "serif"}}])", "face \"serif\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    // Wraps the case's list in an animation "a" that lasts 1 second, which is why a key at time 2
    // is out of range. The three braces close "a", "animations" and the document.
    const std::string text =
        std::string(R"({"animations": {"a": {"duration": 1, "parts": )") + c.parts + "}}}";
    std::string error;
    EXPECT_EQ(SkeletonData::Parse(text, "bad", error), nullptr);
    // The reason need only occur somewhere in the message, so the wording around it may change
    // freely.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Unlike a bad value, an unknown member does not fail the parse: it gives one warning, in the part
// or in its text, and the rest of the part is kept.
TEST(SkeletonPartsData, UnknownPartMembersWarnAndAreSkipped) {
  // Must exist before the parse, whose warnings it counts.
  LogCapture log;
  std::string error;
  auto d = SkeletonData::Parse(
      R"({"animations": {"a": {"duration": 1, "parts": [{"blend": "add", "text": {"text": "x", "glow": 1}}]}}})",
      "odd", error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(log.Count(LogLevel::Warning, "part 0 has an unknown member \"blend\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "part 0 text has an unknown member \"glow\""), 1);
  ASSERT_EQ(d->Find("a")->parts.size(), 1u);
  EXPECT_TRUE(d->Find("a")->parts[0].hasText);
}

// Builds a view whose "skeleton" member is a plain name or an object. An unknown member in the
// object only warns; without a name, or with a number, no component is made and one warning is
// logged.
TEST(SkeletonViewMember, PutsTheNamedSkeletonOnTheNode) {
  TempAssets assets;
  assets.Write("FX/pulse.json",
               R"({"animations": {"beat": {"duration": 0.5, "scale": [[0, 1], [0.5, 2]]}}})");
  // Cleared before, so that "pulse" is read from the file just written, and again at the end, so
  // that later tests do not get this data.
  SkeletonData::ClearCache();
  struct Case {
    const char* member;
    bool made;
    const char* starting;
    int warnings;
  } cases[] = {
      {R"("pulse")", true, "", 0},
      {R"({"name": "pulse", "animation": "beat", "loop": true, "timeScale": 2})", true, "beat", 0},
      {R"({"name": "pulse", "speed": 2})", true, "", 1},
      {R"({"animation": "beat"})", false, "", 1},
      {R"(7)", false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // A new capture for each case, so the warnings of one do not count for the next.
    LogCapture log;
    App app{AppOptions{.headless = true}};
    auto view = nlohmann::ordered_json::parse(std::string(R"({"name": "fx", "skeleton": )") + c.member + "}");
    auto root = ViewLoader::Build(view, "test");
    ASSERT_TRUE(root);
    auto* s = root->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(s != nullptr, c.made);
    EXPECT_EQ(log.Count(LogLevel::Warning, "skeleton on \"fx\""), c.warnings);
    // Where no component was made there is nothing more to look at.
    if (!s) continue;
    EXPECT_EQ(s->skeletonName(), "pulse");
    // The data is loaded even when the member names no animation to start with.
    EXPECT_TRUE(s->state().data());
    EXPECT_EQ(s->startingAnimation, c.starting);
  }
  SkeletonData::ClearCache();
}

}  // namespace
