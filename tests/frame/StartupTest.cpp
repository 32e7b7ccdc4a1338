#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameStart.h"
#include "data/GameConfig.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

// Index of the first log line containing `part`, or -1.
int LineOf(const engine::LogCapture& log, const std::string& part) {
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

TEST_F(StartupTest, TheChainRunsInOrderAndAddsTheGameManagerLast) {
  engine::App app({.headless = true});
  app.targetFrameRate = 30;
  engine::LogCapture log;

  engine::Node* start = StartGame(app);
  ASSERT_EQ(start->name, "Start");
  EXPECT_EQ(start->parent(), app.root());
  // At creation: configuration, then saved data inside its completion, then the routine runner.
  int config = LineOf(log, "--Load Resource Config--");
  int saved = LineOf(log, "本地数据加载完毕");
  int loaded = LineOf(log, "[GameConfig Init]:Loaded");
  EXPECT_GE(config, 0);
  EXPECT_GT(saved, config);
  EXPECT_GT(loaded, saved);
  EXPECT_EQ(app.targetFrameRate, 120);
  ASSERT_NE(Main::Mono, nullptr);
  EXPECT_EQ(Main::Mono->node(), start);
  EXPECT_EQ(start->GetComponent<GameManager>(), nullptr);
  EXPECT_EQ(LineOf(log, "OnInit"), -1);

  // Before the first frame: the rest of the chain, ending in the GameManager.
  app.Step(1.0f / 120);
  EXPECT_GT(LineOf(log, "OnInit"), loaded);
  ASSERT_FALSE(start->components().empty());
  auto* manager = dynamic_cast<GameManager*>(start->components().back().get());
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->started());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);

  app.Step(1.0f / 120);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "OnInit"), 1);
  std::vector<GameManager*> managers;
  app.root()->GetComponentsInChildren(managers);
  EXPECT_EQ(managers.size(), 1u);
}

TEST_F(StartupTest, ABrokenConfigurationSkipsTheSavedDataButTheChainGoesOn) {
  std::string dir = test::ScratchDir() + "/assets";
  std::filesystem::create_directories(dir + "/Config");
  std::string language;
  ASSERT_TRUE(
      engine::Paths::ReadFile(engine::Paths::AssetsDir() + "/Config/language(chinese).json", language));
  ASSERT_TRUE(engine::Paths::WriteFileAtomic(dir + "/Config/language(chinese).json", language));
  ASSERT_TRUE(engine::Paths::WriteFileAtomic(dir + "/Config/config.json",
                                             R"({"relivePrice": 150, "earnCoinByVideo": 5})"));
  engine::Paths::SetAssetsDir(dir);

  engine::App app({.headless = true});
  engine::LogCapture log;
  engine::Node* start = StartGame(app);
  app.Step(1.0f / 120);

  EXPECT_EQ(GameConfig::relivePrice, 150);
  EXPECT_TRUE(GameConfig::videoGoldRange.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "config member \"earnCoinByVideo\" refused"), 1);
  EXPECT_EQ(LineOf(log, "本地数据加载完毕"), -1);
  EXPECT_EQ(LineOf(log, "[GameConfig Init]:Loaded"), -1);
  EXPECT_NE(Main::Mono, nullptr);
  EXPECT_GE(LineOf(log, "OnInit"), 0);
  EXPECT_NE(start->GetComponent<GameManager>(), nullptr);
}

}  // namespace
}  // namespace bm
