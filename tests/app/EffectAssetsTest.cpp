/*
 * Checks the skeleton files against the names and moments the game screen relies on.
 * PlayedByTheGame is the shared table: it gives the animations of each skeleton with their time
 * limits, and several tests walk it to load the data and sample poses without running a game.
 * Other tests instantiate the real prefabs in a headless App and step it, to see the effects on
 * their nodes. A name or timing changed in the game has to be changed in the table and constants
 * here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr float kBurstLimit = 1.0f;    // a burst is over before the next move
constexpr float kBannerEnd = 2.5f;     // the banner is hidden then
constexpr float kBeamFlight = 1.0f;    // a beam flies this long, then is returned
constexpr float kLinksBreak = 0.5f;    // the cut breaks the links then
constexpr float kBoardSettles = 1.0f;  // and the board settles then
constexpr float kRewardOpens = 2.0f;   // the reward window opens at the gift then
const char* kWords[] = {"good", "great", "amazing", "perfect", "awesome", "fantastic"};

// Pads to two digits, as the animations are named: 7 gives "07" and 20 gives "20".
std::string Burst(int n) {
  char name[8];
  std::snprintf(name, sizeof name, "%02d", n);
  return name;
}

// Filled by position, so the order of the fields matters. The last two may be left out: the
// animation then only has to last longer than 0 and is taken as played once.
struct Played {
  std::string skeleton;
  std::vector<std::string> animations;
  float longest;       // every animation ends by then
  float outlasts = 0;  // and lasts longer than this
  bool loops = false;  // played in a loop: never held at its end
};

// Every name the game screen plays, by the skeleton it plays it on.
std::vector<Played> PlayedByTheGame() {
  Played merge{"mergeEffect", {"star", "star boom"}, kBurstLimit};
  for (int n = 1; n <= 20; ++n) merge.animations.push_back(Burst(n));
  Played word{"comboWord", {}, kBannerEnd}, number{"comboNumber", {}, kBannerEnd};
  // The six words go with six counts that start at 3, so the names run from "combo3" to "combo8".
  for (int k = 0; k < 6; ++k) {
    word.animations.push_back(kWords[k]);
    number.animations.push_back("combo" + std::to_string(k + 3));
  }
  return {merge,
          {"collectStar", {"animation"}, kBurstLimit},
          word,
          number,
          {"starSkill", {"wujiao"}, kBeamFlight, 0, true},
          {"cutEffect", {"animation"}, kBoardSettles + 0.1f, kBoardSettles - 0.1f},
          {"gift", {"gift"}, kRewardOpens + 2, kRewardOpens}};
}

// Some part of it can be seen at that moment.
bool AnyPartSeen(const SkeletonData::Animation& a, float time) {
  // What shows is the alpha of the pose times that of the part's own colour, so either one can
  // hide a part. Anything at or below 0.05 counts as unseen, and an animation without parts gives
  // false.
  for (const auto& part : a.parts) {
    PartPose pose;
    part.PoseAt(time, pose);
    if (pose.alpha * part.color.a > 0.05f) return true;
  }
  return false;
}

// Brings an angle into 0 to 360. fmod keeps the sign of its input, hence the added turn and the
// second fmod: -90 stays -90, becomes 270 and remains 270, while 450 becomes 90, then 450, then 90
// again.
float Turn(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

class EffectAssetsTest : public ::testing::Test {
 protected:
  // Each test starts and ends with an empty cache, so its loads do not depend on which tests ran
  // before it.
  void SetUp() override { SkeletonData::ClearCache(); }
  void TearDown() override { SkeletonData::ClearCache(); }
};

TEST_F(EffectAssetsTest, EveryPlayedNameExistsEndsInTimeAndEndsUnseen) {
  for (const Played& p : PlayedByTheGame()) {
    SCOPED_TRACE(p.skeleton);
    // Made before Load, so that it catches the warnings logged while the file is read.
    LogCapture log;
    auto data = SkeletonData::Load(p.skeleton);
    ASSERT_TRUE(data);
    EXPECT_EQ(log.Count(LogLevel::Warning, "skeleton"), 0) << "no unknown members";
    for (const std::string& name : p.animations) {
      SCOPED_TRACE(name);
      const auto* a = data->Find(name);
      ASSERT_NE(a, nullptr);
      // The lower bound is strict and the upper one is not. For cutEffect the duration must be
      // over 0.9 s and at most 1.1 s, so that it ends about when the board settles.
      EXPECT_GT(a->duration, p.outlasts);
      EXPECT_LE(a->duration, p.longest);
      ASSERT_FALSE(a->parts.empty());
      if (p.loops) continue;  // never held at an end: see the loop test
      // Held at its end until it is returned or hidden, so nothing may still show.
      for (const auto& part : a->parts) {
        PartPose end;
        part.PoseAt(a->duration, end);
        // Stricter than AnyPartSeen: a faint rest below 0.05 would pass there, but here it would
        // stay on screen for as long as the effect is held.
        EXPECT_FLOAT_EQ(end.alpha * part.color.a, 0) << part.name;
      }
    }
  }
}

TEST_F(EffectAssetsTest, LoopsEndWhereTheyStartSoThePassesJoinUnseen) {
  for (const Played& p : PlayedByTheGame()) {
    if (!p.loops) continue;
    auto data = SkeletonData::Load(p.skeleton);
    ASSERT_TRUE(data) << p.skeleton;
    for (const std::string& name : p.animations) {
      SCOPED_TRACE(p.skeleton + " " + name);
      const auto* a = data->Find(name);
      ASSERT_NE(a, nullptr);
      EXPECT_TRUE(AnyPartSeen(*a, 0)) << "a loop shows from its first moment";
      for (const auto& part : a->parts) {
        SCOPED_TRACE(part.name);
        PartPose start, end;
        part.PoseAt(0, start);
        part.PoseAt(a->duration, end);
        // Compared before the skip below, so a part that is unseen at the start must be unseen at
        // the end too.
        EXPECT_NEAR(start.alpha, end.alpha, 1e-3f);
        // The sprite may be null, which is compared as an empty name. Two parts without a picture
        // therefore match, while one with and one without do not.
        EXPECT_EQ(start.sprite ? *start.sprite : "", end.sprite ? *end.sprite : "");
        // A part unseen at the join may jump back to where it begins.
        if (start.alpha * part.color.a == 0) continue;
        EXPECT_NEAR(start.position.x, end.position.x, 0.5f);
        EXPECT_NEAR(start.position.y, end.position.y, 0.5f);
        EXPECT_NEAR(start.scale.x, end.scale.x, 1e-3f);
        EXPECT_NEAR(start.scale.y, end.scale.y, 1e-3f);
        // Angles are compared around the circle, since a plain difference fails near a full turn.
        // For 359.8 and 0.1 the difference is 359.7, but the shorter way is 360 - 359.7 = 0.3,
        // which is within the limit.
        const float turn = std::fabs(Turn(start.rotation) - Turn(end.rotation));
        EXPECT_LT(std::min(turn, 360 - turn), 0.5f) << start.rotation << " vs " << end.rotation;
      }
    }
  }
}

TEST_F(EffectAssetsTest, SomethingShowsAtTheMomentsTheGameActsOn) {
  struct Case {
    const char* skeleton;
    const char* animation;
    float at;
    const char* why;
  } cases[] = {
      {"cutEffect", "animation", kLinksBreak, "the snip shows as the links break"},
      {"gift", "gift", kRewardOpens, "the reward opens out of the burst, not after it"},
      {"starSkill", "wujiao", kBeamFlight * 0.5f, "the beam shows while it flies"},
      {"mergeEffect", "star boom", 0, "a block hit by a beam pops at once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skeleton) + " " + c.animation);
    auto data = SkeletonData::Load(c.skeleton);
    ASSERT_TRUE(data);
    const auto* a = data->Find(c.animation);
    ASSERT_NE(a, nullptr);
    // Needed before the fmod below, which gives NaN for a duration of zero.
    ASSERT_GT(a->duration, 0);
    // A loop is at that moment somewhere within its pass.
    EXPECT_TRUE(AnyPartSeen(*a, std::fmod(c.at, a->duration))) << c.why;
  }
}

TEST_F(EffectAssetsTest, BurstsWearTheirBlockColourAndTwentyIsGrander) {
  nlohmann::json style;
  // The colours come from the game's own style file, so a changed block colour has to be followed
  // in the bursts. If the file cannot be read, the parser throws and the test fails here.
  std::ifstream(Paths::AssetsDir() + "/Config/blockStyle.json") >> style;
  auto data = SkeletonData::Load("mergeEffect");
  ASSERT_TRUE(data);
  size_t mostParts = 0;
  float longest = 0;
  // Stops at 19, because 20 is measured against the most parts and the longest duration found in
  // this loop.
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE(n);
    const auto* a = data->Find(Burst(n));
    ASSERT_NE(a, nullptr);
    // A number or face absent from the style gives a null value, on which get<std::string> throws.
    const Color face = Color::FromHex(style[std::to_string(n)]["face"].get<std::string>().c_str());
    int tinted = 0;
    for (const auto& part : a->parts)
      if (part.color.r == face.r && part.color.g == face.g && part.color.b == face.b) ++tinted;
    // The match on red, green and blue is exact and leaves alpha out, so a faded part still counts
    // but a slightly lighter shade does not.
    EXPECT_GE(tinted, 2) << "the burst is in its number's colour";
    mostParts = std::max(mostParts, a->parts.size());
    longest = std::max(longest, a->duration);
  }
  const auto* twenty = data->Find("20");
  ASSERT_NE(twenty, nullptr);
  // Both comparisons are strict: a burst for 20 that only equals the richest or longest of the
  // others fails.
  EXPECT_GT(twenty->parts.size(), mostParts);
  EXPECT_GT(twenty->duration, longest);
}

TEST_F(EffectAssetsTest, EveryPictureAPartNamesExists) {
  for (const Played& p : PlayedByTheGame()) {
    auto data = SkeletonData::Load(p.skeleton);
    ASSERT_TRUE(data) << p.skeleton;
    // Goes through all animations in the file, including those the table does not name, and looks
    // at each sprite key rather than only the first picture of a part.
    for (const auto& [name, a] : data->animations)
      for (const auto& part : a.parts)
        for (const auto& key : part.sprites)
          EXPECT_TRUE(std::filesystem::exists(Paths::AssetsDir() + "/Image/" + key.sprite + ".svg"))
              << p.skeleton << " " << name << " " << part.name << ": " << key.sprite;
  }
}

TEST_F(EffectAssetsTest, TheComboNodesOfTheGameViewCarryTheBannerSkeletons) {
  App app{AppOptions{.headless = true}};
  Node* view = Resources::Instance().Instantiate("Prefab/View/Game", app.root());
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* path;
    const char* skeleton;
  } cases[] = {{"combo/title", "comboWord"}, {"combo/subTitle", "comboNumber"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Node* n = view->Find(c.path);
    ASSERT_NE(n, nullptr);
    auto* s = n->GetComponent<SkeletonAnimation>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->skeletonName(), c.skeleton);
    // The name alone would not show that the skeleton was found, so the loaded data is checked as
    // well.
    EXPECT_TRUE(s->state().data()) << "the file loads";
  }
}

// Played the way the screen plays them, on the node the pool or the screen makes.
TEST_F(EffectAssetsTest, OnTheirNodesTheyShowAndOnceOnesLeaveNothingBehind) {
  App app{AppOptions{.headless = true}};
  struct Case {
    const char* tpl;  // "" where the screen makes the node itself
    const char* skeleton;
    const char* animation;
    bool loops;
  } cases[] = {
      {"Prefab/FX/starSkill", "starSkill", "wujiao", true},
      {"Prefab/FX/cutEffect", "cutEffect", "animation", false},
      {"", "gift", "gift", false},
      {"Prefab/FX/mergeEffect", "mergeEffect", "star boom", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skeleton);
    // An empty template name gives a bare child node, the way the screen makes its own.
    Node* fx = *c.tpl ? Resources::Instance().Instantiate(c.tpl, app.root()) : app.root()->CreateChild("fx");
    ASSERT_NE(fx, nullptr);
    auto* skeleton = fx->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(skeleton->SetSkeleton(c.skeleton));
    int passes = 0;
    // Counts the finished passes. An animation played once must report exactly one, even though
    // the stepping goes on after its end, and a loop at least one.
    skeleton->SetAnimation(0, c.animation, c.loops)->onComplete = [&passes] { ++passes; };
    const float length = skeleton->state().GetCurrent(0)->duration;
    // Counts the direct children that are active and whose image or text has an alpha above 0.01.
    // The node itself is not among them, so its own image is checked separately below.
    auto seenParts = [fx] {
      int seen = 0;
      for (const auto& child : fx->children()) {
        if (!child->activeInHierarchy()) continue;
        const auto* image = child->GetComponent<Image>();
        const auto* text = child->GetComponent<Text>();
        if ((image && image->color.a > 0.01f) || (text && text->color.a > 0.01f)) ++seen;
      }
      return seen;
    };
    const float step = 1.0f / 60;
    float t = 0;
    for (; t < length * 0.5f; t += step) app.Step(step);
    EXPECT_GT(seenParts(), 0) << "halfway through";
    // Goes on from the t where the first loop stopped. It runs past both the end of the animation
    // and the beam's flight: a length of 0.6 s is stepped to about 1.05 s, so an effect played
    // once is also seen while held at its end.
    for (; t < std::max(length, kBeamFlight) + 0.05f; t += step) app.Step(step);
    if (c.loops) {
      EXPECT_GE(passes, 1);
      EXPECT_EQ(skeleton->AnimationName(), c.animation) << "still playing";
      EXPECT_GT(seenParts(), 0) << "a loop goes on showing";
    } else {
      EXPECT_EQ(passes, 1);
      EXPECT_EQ(seenParts(), 0) << "held at its end, nothing may show";
    }
    // A template may carry an Image on the node itself, which must be fully transparent or it
    // would show as a plain rectangle around the effect.
    if (const auto* own = fx->GetComponent<Image>()) {
      EXPECT_EQ(own->color.a, 0) << "no bare box";
    }
    // Removes the effect before the next case puts its own under the same root.
    Node::Destroy(fx);
  }
}

TEST_F(EffectAssetsTest, TheStarBeamTemplateIsATriggerArea) {
  App app{AppOptions{.headless = true}};
  Node* beam = Resources::Instance().Instantiate("Prefab/FX/starSkill", app.root());
  ASSERT_NE(beam, nullptr);
  const auto* area = beam->GetComponent<Collider>();
  ASSERT_NE(area, nullptr) << "the blocks react to a beam only through its trigger area";
  // An area with no width or height would exist but cover nothing, so having the component is not
  // enough.
  EXPECT_GT(area->size.x, 0);
  EXPECT_GT(area->size.y, 0);
}

}  // namespace
