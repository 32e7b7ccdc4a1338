/*
 * Starts the game through StartGame and checks which step of the start-up chain happens in which
 * frame, reading the order from captured log lines and the state from the Main statics, the
 * component list and the window manager. StartupTest runs headless, once with the normal assets
 * and once with a configuration that is refused. StartupPreparationTest renders offscreen, waits
 * in SetUp until the menu shows, and then follows how the game screen's pictures get made. The
 * work is spread over frames, so each check holds only after the number of Step calls made before
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/start/GameStart.h"
#include "app/start/StartScene.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/resource/RasterCache.h"
#include "engine/resource/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/resource/ResourceManager.h"
#include "frame/window/WindowFactory.h"
#include "frame/window/WindowManager.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

// Index of the first log line containing `part`, or -1.
int LineOf(const engine::LogCapture& log, const std::string& part) {
  // The index serves as a position in time: a larger one means a later line. Since a missing line
  // gives -1, a check that it comes after a line that was found fails too.
  const auto& lines = log.Lines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].text.find(part) != std::string::npos) return static_cast<int>(i);
  return -1;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetWorld(); }
  void TearDown() override { test::ResetWorld(); }
};

// Walks the normal start one frame at a time, so a step that runs a frame too early or too late
// fails.
TEST_F(StartupTest, TheChainRunsInOrderAndAddsTheGameManagerLast) {
  engine::App app({.headless = true});
  // A value other than the 120 expected below, so that the check proves start-up set it.
  app.targetFrameRate = 30;
  // Must exist before StartGame, because the first steps of the chain log inside that call.
  engine::LogCapture log;

  engine::Node* start = StartGame(app);
  ASSERT_EQ(start->name, "Start");
  EXPECT_EQ(start->parent(), app.root());
  // At creation: configuration, then saved data inside its completion, then the routine runner.
  int config = LineOf(log, "--Load Resource Config--");
  int saved = LineOf(log, "本地数据加载完毕");
  int loaded = LineOf(log, "[GameConfig Init]:Loaded");
  // This anchors the chain: once the configuration line is known to exist, each later comparison
  // also proves that its own line was logged.
  EXPECT_GE(config, 0);
  EXPECT_GT(saved, config);
  EXPECT_GT(loaded, saved);
  EXPECT_EQ(app.targetFrameRate, 120);
  ASSERT_NE(Main::Mono, nullptr);
  EXPECT_EQ(Main::Mono->node(), start);
  // No frame has run yet, so the GameManager must not be there; it is added last, with OnInit.
  EXPECT_EQ(start->GetComponent<GameManager>(), nullptr);
  EXPECT_EQ(LineOf(log, "OnInit"), -1);

  // Before the first frame: resources, audio and pools, then the sprite preload
  // (one frame), the float window (one more), and only then OnInit.
  app.Step(1.0f / 120);
  // First frame: audio is up, but the sprite preload has not reported, as the missing "[Res Init]"
  // line below shows.
  int audio = LineOf(log, "[Audio Manager Init]");
  EXPECT_GT(audio, loaded);
  ASSERT_NE(Main::ResManager, nullptr);
  EXPECT_EQ(Main::ResManager->node(), start);
  EXPECT_EQ(LineOf(log, "[Res Init]"), -1);
  app.Step(1.0f / 120);
  int res = LineOf(log, "[Res Init]");
  EXPECT_GT(res, audio);
  EXPECT_EQ(LineOf(log, "OnInit"), -1);
  app.Step(1.0f / 120);
  // Third frame: the float window's panel is created first and OnInit follows, both later than the
  // preload's line.
  int onInit = LineOf(log, "OnInit");
  EXPECT_GT(onInit, LineOf(log, "CreatePanel::>>name-->Float"));
  EXPECT_GT(LineOf(log, "CreatePanel::>>name-->Float"), res);
  // The float window exists, hidden, before anything else is shown.
  ASSERT_NE(WindowManager::instance().GetWindow(WindowType::FloatWindow), nullptr);
  EXPECT_FALSE(WindowManager::instance().isShow(WindowType::FloatWindow));
  // Calling back() on an empty list would be undefined, so the test stops here if there are no
  // components.
  ASSERT_FALSE(start->components().empty());
  // Looking at the last component, rather than asking for one by type, also checks that nothing
  // was added after the GameManager.
  auto* manager = dynamic_cast<GameManager*>(start->components().back().get());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);

  // The GameManager opens the menu, which puts the start splash away.
  for (int i = 0; i < 5 && !WindowManager::instance().isShow(WindowType::MenuWindow); ++i)
    app.Step(1.0f / 120);
  // The loop above gives up after five frames, so a menu that does not open fails here instead of
  // hanging the test.
  EXPECT_TRUE(manager->started());
  EXPECT_TRUE(WindowManager::instance().isShow(WindowType::MenuWindow));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no window class yet"), 0);
  // The splash may be destroyed or merely switched off; either counts as put away.
  engine::Node* splash = app.root()->Find("Canvas/StartPanel");
  EXPECT_TRUE(splash == nullptr || !splash->activeSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "OnInit"), 1);
  // Searches the whole tree, not just the Start node, so a second manager on another node would be
  // found too.
  std::vector<GameManager*> managers;
  app.root()->GetComponentsInChildren(managers);
  EXPECT_EQ(managers.size(), 1u);
}

// Here earnCoinByVideo is a bare number, which the configuration refuses. The saved data waits for
// the configuration's completion and so is skipped, while the routine runner, OnInit and the
// GameManager still arrive.
TEST_F(StartupTest, ABrokenConfigurationSkipsTheSavedDataButTheChainGoesOn) {
  // A scratch assets folder holding only the three files this start needs; the language file and
  // the float view are copied from the real assets.
  std::string dir = test::ScratchDir() + "/assets";
  std::filesystem::create_directories(dir + "/Config");
  std::string language;
  ASSERT_TRUE(
      engine::Paths::ReadFile(engine::Paths::AssetsDir() + "/Config/language(chinese).json", language));
  ASSERT_TRUE(engine::Paths::WriteFileAtomic(dir + "/Config/language(chinese).json", language));
  // The float window's view, without which start-up waits for ever.
  std::string floatView;
  ASSERT_TRUE(engine::Paths::ReadFile(engine::Paths::AssetsDir() + "/Prefab/View/Float.json", floatView));
  std::filesystem::create_directories(dir + "/Prefab/View");
  ASSERT_TRUE(engine::Paths::WriteFileAtomic(dir + "/Prefab/View/Float.json", floatView));
  ASSERT_TRUE(engine::Paths::WriteFileAtomic(dir + "/Config/config.json",
                                             R"({"relivePrice": 150, "earnCoinByVideo": 5})"));
  // Has to come after the copies above, which read through AssetsDir, and before StartGame, which
  // loads from the new folder.
  engine::Paths::SetAssetsDir(dir);

  engine::App app({.headless = true});
  engine::LogCapture log;
  engine::Node* start = StartGame(app);
  for (int i = 0; i < 3; ++i) app.Step(1.0f / 120);

  // The valid member is still taken over; only the refused one keeps its empty value.
  EXPECT_EQ(GameConfig::relivePrice, 150);
  EXPECT_TRUE(GameConfig::videoGoldRange.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "config member \"earnCoinByVideo\" refused"), 1);
  EXPECT_EQ(LineOf(log, "本地数据加载完毕"), -1);
  EXPECT_EQ(LineOf(log, "[GameConfig Init]:Loaded"), -1);
  EXPECT_NE(Main::Mono, nullptr);
  EXPECT_GE(LineOf(log, "OnInit"), 0);
  EXPECT_NE(start->GetComponent<GameManager>(), nullptr);
  EXPECT_NE(Main::startFailure.find("earnCoinByVideo"), std::string::npos);

  // The stand-in record is never saved over the player's, nor is anything else written.
  Storage::instance().SavePlayerData();
  // The explicit save is turned down with a single error, and the checks below confirm that
  // neither the store nor config.txt was touched.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the player record was never loaded"), 1);
  EXPECT_FALSE(engine::KeyValueStore::Default().HasKey("playerData"));
  EXPECT_FALSE(engine::KeyValueStore::Default().HasKey("version_"));
  EXPECT_FALSE(std::filesystem::exists(engine::Paths::DataDir() + "/config.txt"));
}

// In a window: the game screen's pictures are made once the menu shows, in
// the frames after it, not before its first frame; and a start pressed
// before they are all made finishes them in the frame that opens the screen.
class StartupPreparationTest : public StartupTest {
 protected:
  // The base reset comes first, so the app is built in a clean world. A failed ASSERT in here
  // makes GoogleTest skip the test body, so the tests can rely on a visible menu and at least one
  // presented frame.
  void SetUp() override {
    StartupTest::SetUp();
    app_ = std::make_unique<engine::App>(
        engine::AppOptions{.offscreen = true, .windowWidth = 450, .windowHeight = 1000});
    ASSERT_TRUE(app_->Init());
    BuildStartScene(*app_);
    StartGame(*app_);
    for (int i = 0; i < 20 && !WindowManager::instance().isShow(WindowType::MenuWindow); ++i)
      app_->Step(kFrame);
    ASSERT_TRUE(WindowManager::instance().isShow(WindowType::MenuWindow));
    ASSERT_GT(app_->renderer()->presentCount(), 0);
  }
  void TearDown() override {
    // The app goes before the world is reset, the reverse of the order in SetUp.
    app_.reset();
    StartupTest::TearDown();
  }
  // Times each picture of the game screen (its background, its board, every block face) was made.
  static std::vector<long> Made() {
    // 23 names in a fixed order: background, board, block 100 and blocks 1 to 20. Two results can
    // therefore be compared element by element.
    std::vector<std::string> names{"Image/game/bg", "Image/game/board", "Image/block/100"};
    for (int n = 1; n <= 20; ++n) names.push_back("Image/block/" + std::to_string(n));
    std::vector<long> made;
    for (const std::string& name : names)
      made.push_back(engine::Resources::Instance().LoadSprite(name)->rasterCount());
    return made;
  }
  static constexpr float kFrame = 1.0f / 120;
  std::unique_ptr<engine::App> app_;
  // Built with the fixture, before SetUp runs, so it also holds the lines logged during start-up.
  engine::LogCapture log_;
};

TEST_F(StartupPreparationTest, TheGameScreenIsMadeWhileTheMenuRestsNotBeforeItShows) {
  ResourceManager& res = *Main::ResManager;
  EXPECT_TRUE(res.preparing(WindowType::GameWindow));
  EXPECT_EQ(LineOf(log_, "pictures and"), -1) << "the menu's first frame waited on the game screen";
  EXPECT_EQ(app_->renderer()->layerAheadCount(), 0);
  // Taken before the resting frames, so that three steps must visibly shrink the remaining work.
  const size_t left = res.preparationLeft();
  for (int i = 0; i < 3; ++i) app_->Step(kFrame);
  EXPECT_LT(res.preparationLeft(), left) << "frames at rest made nothing";
  // The large bound only keeps a stalled preparation from looping for ever; the check after it
  // then fails.
  for (int i = 0; i < 100000 && res.preparing(WindowType::GameWindow); ++i) app_->Step(kFrame);
  EXPECT_FALSE(res.preparing(WindowType::GameWindow));
  EXPECT_EQ(log_.Count(engine::LogLevel::Info, "texts of GameWindow"), 1);
  for (long made : Made()) EXPECT_GE(made, 1);
  EXPECT_EQ(app_->renderer()->layerAheadCount(), 1) << "the screen's still layer was drawn ahead";
  // The rasters are kept for the next start, in the data folder.
  EXPECT_GT(engine::RasterCache::counts().stored, 0);
  // rfind with position 0 can match only at the start, so this tests that the cache folder's path
  // begins with the data folder's.
  EXPECT_EQ(engine::RasterCache::Dir().rfind(engine::Paths::DataDir(), 0), 0u);
}

TEST_F(StartupPreparationTest, AStartPressedAtOnceFinishesThePicturesInItsFrame) {
  ASSERT_TRUE(Main::ResManager->preparing(WindowType::GameWindow));
  // No Step lies between these calls and the checks below, so the remaining pictures must be
  // finished within the calls themselves.
  WindowManager::instance().HideWindow(WindowType::MenuWindow);
  WindowManager::instance().ShowWindow(WindowType::GameWindow);
  EXPECT_FALSE(Main::ResManager->preparing(WindowType::GameWindow));
  EXPECT_EQ(log_.Count(engine::LogLevel::Info, "texts of GameWindow"), 1);
  // The baseline for the comparison after 60 more frames, half a second: equal counts mean that no
  // picture was made a second time.
  const std::vector<long> made = Made();
  for (long m : made) EXPECT_GE(m, 1);
  for (int i = 0; i < 60; ++i) app_->Step(kFrame);
  EXPECT_EQ(Made(), made) << "the open game screen made its pictures again";
  EXPECT_EQ(log_.Count(engine::LogLevel::Info, "texts of GameWindow"), 1);
}

}  // namespace
}  // namespace bm
