/*
 * Plays small skeleton clips in a headless app and checks what they write to a node: scale,
 * rotation, sprite, alpha and tint. The fixture tests step the app by fixed amounts of time, so
 * each expected pose can be worked out from the keys in the JSON text. They also record the
 * callbacks, since the order and number of completions matter as much as the pose. The other tests
 * need no fixture: they feed the parser bad text, sample a clip from the game's own assets, and
 * load broken files from a temporary directory. Clock, sprite resolver, assets path and skeleton
 * cache are shared by the whole process, so tests that change them must put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// The expected numbers below follow from these keys. "spin" turns 90 degrees in 0.25 s, so each
// 0.1 s adds 36 degrees, and "pop" scales x and y to different ends so that a mix-up of the axes
// shows.
const char* kPopSkeleton = R"({
  "size": [80, 60],
  "animations": {
    "pop":  { "duration": 0.5,
              "sprite": [[0, "a"], [0.25, "b"]],
              "scale": [[0, 0], [0.5, [1, 2]]],
              "alpha": [[0, 1], [0.5, 0]] },
    "spin": { "duration": 0.25, "rotation": [[0, 0], [0.25, 90]] }
  }
})";

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNowMs(1'700'000'000'000);
    std::string error;
    data = SkeletonData::Parse(kPopSkeleton, "pop", error);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with null data.
    ASSERT_TRUE(data) << error;
    node = app.root()->CreateChild("fx");
    skeleton = node->AddComponent<SkeletonAnimation>();
    skeleton->SetSkeletonData(data);
  }
  void TearDown() override {
    // The resolver is static and a test's lambda captures its locals by reference, so it must be
    // gone before another test steps a skeleton.
    SkeletonAnimation::spriteResolver = nullptr;
    Clock::UseSystemClock();
  }
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) app.Step(dt);
  }

  App app{AppOptions{.headless = true}};
  std::shared_ptr<const SkeletonData> data;
  // Both pointers are borrowed from the app's node tree and are valid only while app lives.
  Node* node = nullptr;
  SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SkeletonTest, OncePlaysToItsEndAndCompletesOnce) {
  int entryCompletes = 0, stateCompletes = 0, completedAtFrame = -1;
  skeleton->state().onComplete = [&](TrackEntry& e) {
    EXPECT_EQ(e.animationName, "pop");
    ++stateCompletes;
  };
  auto entry = skeleton->SetAnimation(0, "pop", false);
  entry->onComplete = [&] {
    ++entryCompletes;
    completedAtFrame = static_cast<int>(app.frameCount());
  };
  app.Step(0.1f);
  // 0.1 s of 0.5 s is a fifth of the way from 0 to (1, 2), hence 0.2 and 0.4.
  EXPECT_FLOAT_EQ(node->localScale.x, 0.2f);
  EXPECT_FLOAT_EQ(node->localScale.y, 0.4f);
  // Four more steps reach 0.5 s exactly on frame 5, the frame the callback must record.
  Run(4, 0.1f);
  EXPECT_EQ(entryCompletes, 1);
  EXPECT_EQ(completedAtFrame, 5);
  EXPECT_FLOAT_EQ(node->localScale.x, 1);
  EXPECT_FLOAT_EQ(node->localScale.y, 2);
  auto* image = node->GetComponent<Image>();
  ASSERT_NE(image, nullptr) << "an image is made for a node without one";
  EXPECT_EQ(image->size, Vec3(80, 60));
  EXPECT_FLOAT_EQ(image->color.a, 0);
  // A second past the end: neither callback may fire again.
  Run(10, 0.1f);
  EXPECT_EQ(entryCompletes, 1);
  EXPECT_EQ(stateCompletes, 1);
  EXPECT_EQ(skeleton->AnimationName(), "pop") << "a finished entry holds its last moment";
  EXPECT_FLOAT_EQ(node->localScale.y, 2);
}

TEST_F(SkeletonTest, LoopKeepsGoingAndCompletesEveryPass) {
  int passes = 0;
  app.Step(0.05f);
  EXPECT_EQ(node->GetComponent<Image>(), nullptr) << "nothing played, nothing shown";
  skeleton->SetAnimation(0, "spin", true)->onComplete = [&] { ++passes; };
  Run(4, 0.05f);
  // 0.2 s into a 0.25 s turn of 90 degrees is 72.
  EXPECT_NEAR(node->localRotation, 72, 1e-3);
  // Twenty steps of 0.05 s make 1 s in all, which is four passes of 0.25 s.
  Run(16, 0.05f);
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(skeleton->AnimationName(), "spin");
  EXPECT_TRUE(skeleton->state().GetCurrent(0)->loop);
  // A non-driven property is the game's: scale stays where the game put it.
  node->localScale = {3, 3, 1};
  app.Step(0.05f);
  EXPECT_EQ(node->localScale, Vec3(3, 3, 1));
}

TEST_F(SkeletonTest, QueuedAnimationFollowsWithTheOvershootAndReplacingEnds) {
  std::vector<std::string> events;
  auto first = skeleton->SetAnimation(0, "pop", false);
  first->onComplete = [&] { events.push_back("pop complete"); };
  first->onEnd = [&] { events.push_back("pop end"); };
  auto next = skeleton->AddAnimation(0, "spin", true);
  next->onStart = [&] { events.push_back("spin start"); };
  app.Step(0.2f);
  app.Step(0.2f);
  app.Step(0.2f);  // 0.6: pop ended at 0.5, spin has had 0.1
  // The finished entry reports completion first, then its end, and only then does the queued one
  // start.
  EXPECT_EQ(events, (std::vector<std::string>{"pop complete", "pop end", "spin start"}));
  EXPECT_EQ(skeleton->AnimationName(), "spin");
  // The 0.1 s left over from the last step is passed on to spin: 0.1 / 0.25 of 90 degrees is 36.
  // Were it dropped, the rotation would still be 0.
  EXPECT_NEAR(node->localRotation, 36, 1e-3);

  int cleared = 0;
  next->onEnd = [&] { ++cleared; };
  // A looping entry has no end of its own, so clearing the track is what fires its onEnd.
  skeleton->ClearTrack(0);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(skeleton->AnimationName(), "");
}

TEST_F(SkeletonTest, SpritesGoThroughTheResolverAndInactiveNodesWait) {
  auto* image = node->AddComponent<Image>();
  auto keep = std::make_shared<Sprite>();
  keep->name = "kept";
  image->sprite = keep;
  skeleton->SetAnimation(0, "pop", false);
  app.Step(0.1f);
  EXPECT_EQ(image->sprite, keep) << "no resolver: the image keeps its sprite";

  std::vector<std::string> asked;
  SkeletonAnimation::spriteResolver = [&](const std::string& name) {
    asked.push_back(name);
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
  };
  // Played again from the start, so that the key at 0 is looked up through the new resolver.
  skeleton->SetAnimation(0, "pop", false);
  app.Step(0.1f);
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->name, "a");
  node->SetActive(false);
  // These 0.5 s would carry pop to its end if the inactive node still advanced.
  Run(5, 0.1f);
  EXPECT_EQ(skeleton->state().GetCurrent(0)->trackTime, 0.1f)
      << "an inactive node's skeleton does not advance";
  node->SetActive(true);
  // Time resumes at 0.1 and reaches 0.3, past the sprite key at 0.25, so "b" is shown.
  Run(2, 0.1f);
  EXPECT_EQ(image->sprite->name, "b");
  EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"})) << "asked once per change";
}

TEST(SkeletonData, RefusesBadShapesWithTheReason) {
  // Each text breaks one rule, and the reason is a fragment that the error message must contain.
  // For example, a key at time 2 in a clip of duration 1 lies "outside".
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"{ not json", "not valid JSON"},
      {"[]", "expected an object"},
      {R"({"animations": {}})", "at least one animation"},
      {R"({"animations": {"a": {"scale": [[0, 1]]}}})", "duration"},
      {R"({"animations": {"a": {"duration": -1}}})", "duration"},
      {R"({"animations": {"a": {"duration": 1, "scale": [[0.5, 1], [0.2, 2]]}}})", "must not go down"},
      {R"({"animations": {"a": {"duration": 1, "alpha": [[0, 1, "OutWobble"]]}}})", "unknown ease"},
      {R"({"animations": {"a": {"duration": 1, "rotation": [[2, 90]]}}})", "outside"},
      {R"({"animations": {"a": {"duration": 1, "sprite": [[0, 7]]}}})", "not a name"},
      {R"({"size": [1], "animations": {"a": {"duration": 1}}})", "size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(SkeletonData::Parse(c.text, "bad", error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(SkeletonData, ShippedSparkleHasIdleAndBurst) {
  // Forces a fresh read instead of a skeleton cached by an earlier test.
  SkeletonData::ClearCache();
  auto sparkle = SkeletonData::Load("sparkle");
  ASSERT_TRUE(sparkle);
  const auto* burst = sparkle->Find("burst");
  const auto* idle = sparkle->Find("idle");
  ASSERT_TRUE(burst && idle);
  SkeletonPose start, mid, end;
  burst->PoseAt(0, start);
  burst->PoseAt(0.25f, mid);
  burst->PoseAt(burst->duration, end);
  EXPECT_LT(start.scale.x, mid.scale.x) << "it pops out";
  EXPECT_GT(end.rotation, start.rotation) << "it spins";
  EXPECT_FLOAT_EQ(end.alpha, 0) << "and fades away";
  SkeletonPose idleStart, idleEnd;
  idle->PoseAt(0, idleStart);
  idle->PoseAt(idle->duration, idleEnd);
  // The loop jumps from the last moment back to the first, so differing scales would show as a
  // jerk.
  EXPECT_FLOAT_EQ(idleStart.scale.x, idleEnd.scale.x) << "the idle loop joins up";
}

TEST(SkeletonFile, BrokenOrMissingFileIsLoggedAndPlaysNothing) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(BM_BINARY_DIR) / "skeleton-test-assets";
  fs::create_directories(dir / "FX");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the skeleton is loaded. Its alpha keys run backwards, from 1 to 0.
  std::ofstream(dir / "FX" / "broken.json")
      << R"({"animations": {"a": {"duration": 1, "alpha": [[1, 0], [0, 1]]}}})";
  const std::string oldAssets = Paths::AssetsDir();
  Paths::SetAssetsDir(dir.string());
  SkeletonData::ClearCache();
  {
    // The checks in this block are non-fatal, so a failure still reaches the lines after it that
    // restore the assets directory.
    LogCapture log;
    App app{AppOptions{.headless = true}};
    Node* n = app.root()->CreateChild("fx");
    auto* s = n->AddComponent<SkeletonAnimation>();
    EXPECT_FALSE(s->SetSkeleton("broken"));
    EXPECT_EQ(log.Count(LogLevel::Error, "skeleton FX/broken.json"), 1);
    EXPECT_FALSE(s->SetSkeleton("missing"));
    EXPECT_EQ(log.Count(LogLevel::Error, "skeleton FX/missing.json: cannot read"), 1);
    // Code waiting for a completion (a pool, a window) still gets it.
    int completes = 0;
    // The callback is attached after SetAnimation returns, so the completion has to come from a
    // later step and not from inside the call.
    s->SetAnimation(0, "gift", false)->onComplete = [&] { ++completes; };
    EXPECT_EQ(log.Count(LogLevel::Error, "no animation \"gift\""), 1);
    for (int i = 0; i < 3; ++i) app.Step(0.1f);
    EXPECT_EQ(completes, 1);
  }
  Paths::SetAssetsDir(oldAssets);
  // Keeps results from the temporary directory out of later tests.
  SkeletonData::ClearCache();
}

TEST_F(SkeletonTest, CloneSharesDataAndStartsItsOwnAnimation) {
  skeleton->startingAnimation = "spin";
  skeleton->startingLoop = true;
  skeleton->color = Color(1, 0, 0, 1);
  Node* copy = Node::Instantiate(*node, app.root());
  auto* other = copy->GetComponent<SkeletonAnimation>();
  ASSERT_NE(other, nullptr);
  // Compares pointers: the clone must hold the same data object, not an equal copy.
  EXPECT_EQ(other->state().data(), data);
  app.Step(0.1f);
  app.Step(0.1f);
  EXPECT_EQ(other->AnimationName(), "spin");
  // Two steps of 0.1 s give 36 degrees, not 72: only one of them advances the clip, as the first
  // is spent on starting it.
  EXPECT_NEAR(copy->localRotation, 36, 1e-3);
  EXPECT_EQ(copy->GetComponent<Image>()->color, Color(1, 0, 0, 1)) << "the tint";
}

}  // namespace
