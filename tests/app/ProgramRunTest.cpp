// The built program, run as a child process: every run ends, bad input is
// refused clearly, and the headless tools leave the player's saves alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/EchoArgument.h"
#include "support/ChildProcess.h"
#include "support/CleanWorld.h"
#include "support/StoreFile.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Seconds a child may take to end once it has been told to; far more than it needs.
constexpr double kEndBound = 30;

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetWorld(); }
  void TearDown() override { test::ResetWorld(); }
  static std::string Folder(const std::string& name) { return test::ScratchSubDir(name); }
};

// Every entry of the store in `dataDir`, key by key.
test::StoreEntries StoreEntries(const std::string& dataDir) {
  return test::ReadEntries(dataDir + "/store.db");
}

// The saved round's record in `dataDir` (null when none is saved).
nlohmann::json SavedRound(const std::string& dataDir) {
  auto entries = StoreEntries(dataDir);
  auto round = entries.find("roundData");
  if (round == entries.end()) return nullptr;
  return nlohmann::json::parse(round->second);
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// `dir`/data, holding a player with saved progress and an unfinished Normal_5 round.
std::string PlayerWithARound(const std::string& dir) {
  const std::string data = dir + "/data";
  EXPECT_EQ(
      test::RunGame({"--headless", "--simulate", "30", "--seed", "4", "--data-dir", data}, dir + "/setup"),
      0);
  return data;
}

// --- Runs that could not end refuse to start ---

struct RefusedRun {
  Args args;
  std::string error;
};

TEST_F(ProgramRunTest, ARunThatCouldNotEndIsRefusedWithTheUsage) {
  const std::string dir = Folder("refused");
  const RefusedRun cases[] = {
      {{"--headless"}, "--headless has nothing to do"},
      {{"--headless", "--print-board", ""}, "--print-board: the value is empty"},
      {{"--headless", "--simulate", "0"}, "--simulate: \"0\" is not"},
      {{"--play", ""}, "--play: the value is empty"},
      {{"--frames", "1", "--screenshot", "", "--data-dir", dir + "/data"},
       "--screenshot: the value is empty"},
      {{"--frames", "1", "--data-dir", ""}, "--data-dir: the value is empty"},
      {{"--frames", "1", "--width", "0"}, "--width: \"0\" is not"},
  };
  int n = 0;
  for (const RefusedRun& c : cases) {
    std::string out, err;
    const int code = test::RunGame(c.args, dir + "/run" + std::to_string(n++), &out, &err, kEndBound);
    EXPECT_EQ(code, 2) << c.error << " (-1: it did not end)";
    EXPECT_EQ(FirstLine(err).rfind(c.error, 0), 0u) << "the reason comes first: " << err;
    EXPECT_NE(err.find("Usage: blockmerge"), std::string::npos) << c.error;
    EXPECT_TRUE(out.empty()) << out;
  }
}

// --- SIGINT and SIGTERM end every kind of run ---

struct StopCase {
  const char* name;
  Args args;
  const char* runningMark;  // a log line, or a file in the data folder, that shows the run is under way
};

void PrintTo(const StopCase& stop, std::ostream* os) { *os << stop.name; }

class StopSignalTest : public ProgramRunTest,
                       public ::testing::WithParamInterface<std::tuple<StopCase, int>> {};

TEST_P(StopSignalTest, TheRunLeavesAsAClosedWindowDoes) {
  const auto& [stop, signal] = GetParam();
  const std::string dir = Folder(std::string(stop.name) + "-" + std::to_string(signal));
  Args args = {"--data-dir", dir + "/data"};
  for (const std::string& a : stop.args) args.push_back(a == "SHOT" ? dir + "/shot.png" : a);
  test::ChildProcess child(args, dir + "/run");
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.WaitUntilItCatchesStopSignals(kEndBound)) << child.Error();
  const std::string markFile = dir + "/data/" + stop.runningMark;
  EXPECT_TRUE(test::ChildProcess::WaitUntil(
      [&] { return child.Error().find(stop.runningMark) != std::string::npos || fs::exists(markFile); },
      kEndBound))
      << child.Error();
  child.Signal(signal);
  ASSERT_TRUE(child.WaitForExit(kEndBound)) << "still running after the signal";
  EXPECT_TRUE(WIFEXITED(child.status())) << child.Describe();
  EXPECT_EQ(child.exitCode(), 0) << child.Describe() << "\n" << child.Error();
  const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
  // A stopped screenshot run did not reach its frame: no picture stands for it.
  EXPECT_FALSE(fs::exists(dir + "/shot.png"));
  if (stop.args.size() > 1 && stop.args[1] == "--simulate") {
    EXPECT_NE(child.Error().find(name + ": stopped after "), std::string::npos) << child.Error();
    // The moves played so far are finished off as after a last move: totals, a save, the reload check.
    EXPECT_NE(child.Output().find("moves: "), std::string::npos) << child.Output();
    EXPECT_NE(child.Output().find("saved round reloads equal\n"), std::string::npos) << child.Output();
    EXPECT_TRUE(SavedRound(dir + "/data").is_object()) << "the round is saved";
  } else {
    EXPECT_NE(child.Error().find(name + ": leaving the frame loop"), std::string::npos) << child.Error();
  }
}

const StopCase kStopCases[] = {
    {"game", {}, "OnInit"},
    {"play", {"--play", "Normal_10"}, "--play Normal_10"},
    {"demo", {"--demo", "tweens"}, "renderer:"},
    {"screenshot", {"--frames", "100000000", "--screenshot", "SHOT"}, "OnInit"},
    {"headlessFrames", {"--headless", "--frames", "100000000"}, "OnInit"},
    // The simulator logs nothing on its way; its store is opened once the configuration has loaded.
    {"simulate", {"--headless", "--simulate", "100000000"}, "store.db"},
};

INSTANTIATE_TEST_SUITE_P(EveryRun, StopSignalTest,
                         ::testing::Combine(::testing::ValuesIn(kStopCases),
                                            ::testing::Values(SIGINT, SIGTERM)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == SIGINT ? "_SIGINT" : "_SIGTERM");
                         });

// Sent while the program is still loading its libraries, before any code of the game has run, a
// signal waits until the game can take it, and then ends the run as any stop does.
TEST_F(ProgramRunTest, ASignalWhileTheProgramLoadsEndsItCleanly) {
  const double delays[] = {0.002, 0.010, 0.025};
  int n = 0;
  for (const double delay : delays) {
    for (const int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delay * 1000) + " ms");
      const std::string dir = Folder("early" + std::to_string(n++));
      test::ChildProcess child({"--headless", "--frames", "100000000", "--data-dir", dir + "/data"},
                               dir + "/run");
      ASSERT_TRUE(child.started());
      std::this_thread::sleep_for(std::chrono::duration<double>(delay));
      child.Signal(signal);
      ASSERT_TRUE(child.WaitForExit(kEndBound)) << "still running after the signal";
      EXPECT_TRUE(WIFEXITED(child.status())) << child.Describe();
      EXPECT_EQ(child.exitCode(), 0) << child.Describe() << "\n" << child.Error();
    }
  }
}

// --- The data folder ---

TEST_F(ProgramRunTest, ADataFolderThatIsAFileIsRefusedByEveryMode) {
  const std::string dir = Folder("data-file");
  const std::string file = dir + "/not-a-folder";
  std::ofstream(file) << "the player's own file\n";
  const Args modes[] = {
      {"--headless", "--print-board", "Normal_5"},
      {"--headless", "--simulate", "5"},
      {"--play", "Normal_5", "--frames", "1"},
      {"--demo", "tweens", "--frames", "1"},
  };
  int n = 0;
  for (const Args& mode : modes) {
    for (const std::string& dataDir : {file, file + "/below"}) {
      Args args = mode;
      args.insert(args.end(), {"--data-dir", dataDir});
      std::string out, err;
      EXPECT_EQ(test::RunGame(args, dir + "/run" + std::to_string(n++), &out, &err, kEndBound), 1) << mode[1];
      // Echoed as any argument is: a long scratch path is cut.
      const std::string why = dataDir == file ? " is a file" : " cannot be made: ";
      EXPECT_EQ(FirstLine(err).rfind("the data folder " + EchoArgument(dataDir) + why, 0), 0u) << err;
      EXPECT_TRUE(out.empty()) << out;
    }
  }
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "the player's own file\n");
}

// One data folder, one running game: a second copy is turned away before it
// reads or writes a thing, and a copy that was killed holds nothing back.
TEST_F(ProgramRunTest, ASecondCopyOnOneDataFolderIsRefusedUntouchedAndAKilledOneBlocksNothing) {
  const std::string dir = Folder("second-copy");
  const std::string data = PlayerWithARound(dir);
  test::ChildProcess first({"--headless", "--frames", "100000000", "--data-dir", data}, dir + "/first");
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(test::ChildProcess::WaitUntil([&] { return first.Error().find("OnInit") != std::string::npos; },
                                            kEndBound))
      << first.Error();
  // Held still, the first copy writes nothing while the second tries.
  first.Signal(SIGSTOP);
  const auto before = test::FolderDigests(data);
  ASSERT_EQ(before.count("store.db"), 1u);
  const std::string shot = dir + "/refusal.png";
  const Args seconds[] = {
      {"--headless", "--frames", "5"},
      {"--play", "Normal_5", "--frames", "5"},
      {"--offscreen", "--frames", "3", "--screenshot", shot},
      {"--headless", "--simulate", "5"},
      {"--headless", "--autoplay", "--rounds", "1"},
  };
  int n = 0;
  for (const Args& second : seconds) {
    Args args = second;
    args.insert(args.end(), {"--data-dir", data});
    std::string out, err;
    EXPECT_EQ(test::RunGame(args, dir + "/second" + std::to_string(n++), &out, &err, kEndBound), 1)
        << second[1] << "\n"
        << err;
    EXPECT_NE(err.find("the game is already running on this data folder"), std::string::npos) << err;
    EXPECT_EQ(test::FolderDigests(data), before) << second[1];
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << "the window says why it closes";
  // Printing a board reads nothing of the folder's saves: it is not turned away.
  std::string out;
  EXPECT_EQ(
      test::RunGame({"--headless", "--print-board", "Normal_5", "--data-dir", data}, dir + "/print", &out),
      0);
  EXPECT_NE(out.find("maxNum="), std::string::npos) << out;

  first.Signal(SIGKILL);
  ASSERT_TRUE(first.WaitForExit(kEndBound));
  std::string err;
  EXPECT_EQ(test::RunGame({"--headless", "--frames", "5", "--data-dir", data}, dir + "/after-kill", nullptr,
                          &err, kEndBound),
            0)
      << err;
  EXPECT_EQ(err.find("already running"), std::string::npos) << err;
}

// --- The board printer is not play ---

TEST_F(ProgramRunTest, PrintingABoardLeavesEverySavedEntryAsItWas) {
  const std::string dir = Folder("print-keeps");
  const std::string data = PlayerWithARound(dir);
  const auto before = StoreEntries(data);
  for (const char* key : {"roundData", "blockId", "playerData"}) ASSERT_EQ(before.count(key), 1u) << key;
  const Args prints[] = {
      {"--print-board", "Normal_15", "--lines", "3"},
      {"--print-board", "Challenge", "--seed", "9"},
      {"--print-board", "Guide"},
  };
  int n = 0;
  for (const Args& print : prints) {
    Args args = {"--headless", "--data-dir", data};
    args.insert(args.end(), print.begin(), print.end());
    std::string out;
    ASSERT_EQ(test::RunGame(args, dir + "/print" + std::to_string(n++), &out), 0) << print[1];
    EXPECT_NE(out.find("maxNum="), std::string::npos) << out;
    EXPECT_EQ(StoreEntries(data), before) << print[1];
  }
}

// --- The simulator says which round it plays ---

TEST_F(ProgramRunTest, TheSimulatorSaysWhichRoundItPlays) {
  const std::string dir = Folder("simulate-round");
  const std::string data = dir + "/data";
  struct Step {
    Args args;
    std::string firstLine;
    std::string modeLine;
    int savedMaxNumAtLeast, savedMaxNumBelow;
  };
  const Step steps[] = {
      // A fresh folder: nothing to say, a Normal_5 round is played.
      {{"--simulate", "5"}, "mode: Normal_5", "mode: Normal_5", 5, 15},
      // The asked mode wins over the saved round, as --play does in the game.
      {{"--simulate", "5", "--play", "Normal_15"},
       "round: a new Normal_15 round replaces the saved unfinished round",
       "mode: Normal_15",
       15,
       21},
      // Without a mode the saved round goes on.
      {{"--simulate", "5"},
       "round: resuming the saved unfinished round; later rounds are Normal_5",
       "mode: Normal_5",
       15,
       21},
  };
  int n = 0;
  for (const Step& step : steps) {
    Args args = {"--headless", "--seed", "2", "--data-dir", data};
    args.insert(args.end(), step.args.begin(), step.args.end());
    std::string out, err;
    ASSERT_EQ(test::RunGame(args, dir + "/run" + std::to_string(n++), &out, &err), 0) << err;
    EXPECT_EQ(FirstLine(out), step.firstLine) << out;
    EXPECT_NE(("\n" + out).find("\n" + step.modeLine + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("saved round reloads equal\n"), std::string::npos) << out;
    const nlohmann::json round = SavedRound(data);
    ASSERT_TRUE(round.is_object()) << "a round is saved";
    EXPECT_GE(round["maxNum"].get<int>(), step.savedMaxNumAtLeast) << step.firstLine;
    EXPECT_LT(round["maxNum"].get<int>(), step.savedMaxNumBelow) << step.firstLine;
  }
}

// --- Arguments in messages ---

TEST_F(ProgramRunTest, AnArgumentInAMessageCannotForgeALogLine) {
  const std::string dir = Folder("forged");
  const std::string forged = "x\n[error] forged line" + std::string(200, 'y');
  struct EchoCase {
    Args args;
    int code;
  };
  const EchoCase cases[] = {
      {{"--play", forged}, 2},
      {{"--headless", "--print-board", forged}, 2},
      {{"--headless", "--simulate", "3", "--play", forged}, 2},
      {{"--demo", forged, "--frames", "1"}, 2},
      {{"--float-msg", forged, "--frames", "90"}, 0},
      {{"--" + forged}, 2},
  };
  int n = 0;
  for (const EchoCase& c : cases) {
    Args args = {"--data-dir", dir + "/data"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string err;
    EXPECT_EQ(test::RunGame(args, dir + "/run" + std::to_string(n++), nullptr, &err, kEndBound), c.code)
        << err;
    EXPECT_NE(err.find("x\\n[error] forged line"), std::string::npos) << "the argument is echoed: " << err;
    EXPECT_EQ(err.find("\n[error] forged"), std::string::npos) << err;
    EXPECT_EQ(err.find(std::string(100, 'y')), std::string::npos) << "cut to a sane length";
  }
}

}  // namespace
}  // namespace bm
