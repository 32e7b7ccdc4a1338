#include <gtest/gtest.h>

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

using namespace engine;

namespace {

constexpr float kBurstLimit = 1.0f;   // a burst is over before the next move
constexpr float kBannerEnd = 2.5f;    // the banner is hidden then
const char* kWords[] = {"good", "great", "amazing", "perfect", "awesome", "fantastic"};

std::string Burst(int n) {
  char name[8];
  std::snprintf(name, sizeof name, "%02d", n);
  return name;
}

struct Played {
  std::string skeleton;
  std::vector<std::string> animations;
  float longest;  // every animation ends by then
};

// Every name the game screen plays, by the skeleton it plays it on.
std::vector<Played> PlayedByTheGame() {
  Played merge{"mergeEffect", {"star", "star boom"}, kBurstLimit};
  for (int n = 1; n <= 20; ++n) merge.animations.push_back(Burst(n));
  Played word{"comboWord", {}, kBannerEnd}, number{"comboNumber", {}, kBannerEnd};
  for (int k = 0; k < 6; ++k) {
    word.animations.push_back(kWords[k]);
    number.animations.push_back("combo" + std::to_string(k + 3));
  }
  return {merge, {"collectStar", {"animation"}, kBurstLimit}, word, number};
}

class EffectAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override { SkeletonData::ClearCache(); }
  void TearDown() override { SkeletonData::ClearCache(); }
};

TEST_F(EffectAssetsTest, EveryPlayedNameExistsEndsInTimeAndEndsUnseen) {
  for (const Played& p : PlayedByTheGame()) {
    SCOPED_TRACE(p.skeleton);
    LogCapture log;
    auto data = SkeletonData::Load(p.skeleton);
    ASSERT_TRUE(data);
    EXPECT_EQ(log.Count(LogLevel::Warning, "skeleton"), 0) << "no unknown members";
    for (const std::string& name : p.animations) {
      SCOPED_TRACE(name);
      const auto* a = data->Find(name);
      ASSERT_NE(a, nullptr);
      EXPECT_GT(a->duration, 0);
      EXPECT_LE(a->duration, p.longest);
      ASSERT_FALSE(a->parts.empty());
      // Held at its end until it is returned or hidden, so nothing may still show.
      for (const auto& part : a->parts) {
        PartPose end;
        part.PoseAt(a->duration, end);
        EXPECT_FLOAT_EQ(end.alpha * part.color.a, 0) << part.name;
      }
    }
  }
}

TEST_F(EffectAssetsTest, BurstsWearTheirBlockColourAndTwentyIsGrander) {
  nlohmann::json style;
  std::ifstream(Paths::AssetsDir() + "/Config/blockStyle.json") >> style;
  auto data = SkeletonData::Load("mergeEffect");
  ASSERT_TRUE(data);
  size_t mostParts = 0;
  float longest = 0;
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE(n);
    const auto* a = data->Find(Burst(n));
    ASSERT_NE(a, nullptr);
    const Color face = Color::FromHex(style[std::to_string(n)]["face"].get<std::string>().c_str());
    int tinted = 0;
    for (const auto& part : a->parts)
      if (part.color.r == face.r && part.color.g == face.g && part.color.b == face.b) ++tinted;
    EXPECT_GE(tinted, 2) << "the burst is in its number's colour";
    mostParts = std::max(mostParts, a->parts.size());
    longest = std::max(longest, a->duration);
  }
  const auto* twenty = data->Find("20");
  ASSERT_NE(twenty, nullptr);
  EXPECT_GT(twenty->parts.size(), mostParts);
  EXPECT_GT(twenty->duration, longest);
}

TEST_F(EffectAssetsTest, EveryPictureAPartNamesExists) {
  for (const Played& p : PlayedByTheGame()) {
    auto data = SkeletonData::Load(p.skeleton);
    ASSERT_TRUE(data) << p.skeleton;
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
    EXPECT_TRUE(s->state().data()) << "the file loads";
  }
}

}  // namespace
