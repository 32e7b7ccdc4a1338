/*
 * Runs the round simulator in-process and checks its printed report, exit code and effect on
 * stored data. Most cases read the "key: value" lines of the output, while the last calls the
 * reload check directly. World, random generator and default store are shared by the process, so
 * the fixture resets the world around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/tools/RoundSimulator.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/App.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

class RoundSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetWorld(); }
  void TearDown() override { test::ResetWorld(); }

  // What --headless --simulate MOVES --seed SEED prints, and its exit code.
  static int Simulate(int moves, uint64_t seed, std::string& out, const std::string& mode = "") {
    // SetUp resets once per test, but a test may simulate several times. Without this reset and
    // the new seed, a second run would start from what the first left.
    test::ResetWorld();
    engine::Random::Seed(seed);
    CommandLine cl;
    cl.headless = true;
    cl.simulate = moves;
    cl.play = mode;
    std::ostringstream o, e;
    int code = RoundSimulator::Run(cl, o, e);
    out = o.str();
    EXPECT_EQ(e.str(), "") << "nothing goes wrong";
    return code;
  }
  static std::string Line(const std::string& text, const std::string& key) {
    size_t at = text.find(key + ": ");
    // A missing key gives an empty string. For the last line without a newline, the huge length is
    // cut by substr to the end of the text.
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
  }
};

TEST_F(RoundSimulatorTest, PlaysTheMovesAndTheSavedRoundReloadsEqual) {
  std::string out;
  ASSERT_EQ(Simulate(300, 11, out), 0) << out;
  EXPECT_EQ(Line(out, "mode"), "mode: Normal_5");
  EXPECT_EQ(Line(out, "moves"), "moves: 300");
  for (const char* key : {"merges", "lines", "rounds", "highest", "score"})
    EXPECT_NE(Line(out, key), "") << key;
  EXPECT_NE(Line(out, "merges"), "merges: 0");
  // The board picture, then the verdict.
  const std::string verdict = "saved round reloads equal\n";
  // This must stop the test: on shorter output the unsigned subtraction below would wrap and
  // substr would throw.
  ASSERT_GE(out.size(), verdict.size());
  EXPECT_EQ(out.substr(out.size() - verdict.size()), verdict);
  // Six cells in a picture row have five bars between them, so the total also rules out bars
  // elsewhere in the report.
  EXPECT_EQ(std::count(out.begin(), out.end(), '|'), 5 * GameConfig::row);
}

TEST_F(RoundSimulatorTest, TheSameSeedPlaysTheSameRounds) {
  std::string first, again, other;
  ASSERT_EQ(Simulate(200, 5, first), 0);
  ASSERT_EQ(Simulate(200, 5, again), 0);
  ASSERT_EQ(Simulate(200, 6, other), 0);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST_F(RoundSimulatorTest, TakesAModeButNotTheTutorial) {
  std::string out;
  ASSERT_EQ(Simulate(50, 3, out, "Normal_15"), 0);
  EXPECT_EQ(Line(out, "mode"), "mode: Normal_15");
  for (const char* bad : {"Guide", "Normal_7"}) {
    CommandLine cl;
    cl.simulate = 10;
    cl.play = bad;
    std::ostringstream o, e;
    EXPECT_EQ(RoundSimulator::Run(cl, o, e), 2) << bad;
    EXPECT_NE(e.str().find("Normal_5"), std::string::npos) << "the modes are listed";
  }
}

TEST_F(RoundSimulatorTest, ThePlayersOwnSavedRoundIsLeftAlone) {
  const std::string dataDir = engine::Paths::DataDir();
  engine::KeyValueStore::Default().SetString("roundData", "{\"score\":77}");
  CommandLine cl;
  cl.simulate = 20;
  std::ostringstream o, e;
  ASSERT_EQ(RoundSimulator::Run(cl, o, e), 0) << e.str();
  // Go back to the directory noted before the run and drop the default store, so the value is not
  // read through an instance the run left behind.
  engine::Paths::SetDataDir(dataDir);
  engine::KeyValueStore::ResetDefault();
  EXPECT_EQ(engine::KeyValueStore::Default().GetString("roundData"), "{\"score\":77}");
}

TEST_F(RoundSimulatorTest, TheReloadCheckNoticesARoundThatWasNotSaved) {
  bool loaded = false;
  GameConfig::Init([&] {
    Storage::instance().Init();
    loaded = true;
  });
  ASSERT_TRUE(loaded);
  std::string why;
  EXPECT_FALSE(RoundSimulator::SavedRoundReloadsEqual(why));
  EXPECT_EQ(why, "there is no round to save");
  // The tutorial round is never saved, so it cannot come back.
  GameData::selectModel = GameModel::Normal_5;
  GameData::isGuide = true;
  LogicMgr::instance().InitGameData();
  // The string still holds the first reason, so the new text also proves it was replaced.
  EXPECT_FALSE(RoundSimulator::SavedRoundReloadsEqual(why));
  EXPECT_EQ(why, "no round was loaded");
}

}  // namespace
}  // namespace bm
