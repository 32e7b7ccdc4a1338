// The game killed (SIGKILL) at random moments of the bot's play and started
// again on the same data folder, over and over: the store stays whole, an
// unfinished round comes back as it was saved or not at all, and the player's
// gold, props and best are always what the game had committed.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/replay/SaveReport.h"
#include "core/GameData.h"
#include "data/GameConfig.h"
#include "data/_playData.h"
#include "soak/SoakSupport.h"
#include "support/ChildProcess.h"
#include "support/CleanWorld.h"
#include "support/StoreFile.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// More rounds than a run between two kills can play: the bot is always mid-game when killed.
constexpr const char* kEndless = "100000";
// Seconds a run plays before its kill: one kill in four lands in or just after start-up
// (the load, a mended record saved), the others anywhere up to deep into a round.
constexpr double kShortest = 0.02, kStartedBy = 0.4, kLongest = 3.0;
// The last start is not killed: it plays until its first round shows, at most this long.
constexpr double kLastRunBound = 60;
// Each start's clock is this much later than the one before: a restarted game comes back later than it
// went, as a player's does, and the loop plays the same days whatever the time it runs at.
constexpr int64_t kClockStepMs = 10 * 60 * 1000;

// What one run printed about its saves (see SaveReport), in order.
struct Said {
  std::optional<std::string> loaded, round;
  std::vector<std::pair<bool, std::string>> commits;  // true: "holds", false: "may hold"
};

Said ReadSaid(const std::string& out) {
  Said said;
  std::istringstream lines(out);
  auto after = [](const std::string& line, const std::string& head) -> std::optional<std::string> {
    if (line.rfind(head, 0) != 0) return std::nullopt;
    return line.substr(head.size());
  };
  for (std::string line; std::getline(lines, line);) {
    if (auto s = after(line, "saves: holds ")) said.commits.emplace_back(true, *s);
    if (auto s = after(line, "saves: may hold ")) said.commits.emplace_back(false, *s);
    if (auto s = after(line, "saves: loaded ")) said.loaded = *s;
    if (auto s = after(line, "saves: round ")) said.round = *s;
  }
  return said;
}

int BestOf(const std::string& described) {
  const size_t at = described.rfind(" best ");
  return at == std::string::npos ? 0 : std::stoi(described.substr(at + 6));
}

// The folder as the kill left it, read straight through SQLite before anything of the game opens it.
struct Left {
  std::string integrity;
  std::string player;                // SaveReport::Describe of the saved record; "" when none
  std::optional<std::string> round;  // the round as the game reports a resumed one; none when absent
  std::string roundProblem;          // why the saved round fails the game's own load check
  std::vector<std::string> asides;   // ".corrupt" keys and files
};

Left Inspect(const std::string& dir) {
  Left left;
  // Read from a copy: a file killed mid-write may need its journal rolled back or its log
  // recovered, which takes a writable connection, and the restart must meet the file as left.
  const std::string copy = dir + "-inspected";
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("store.db", 0) == 0)
      fs::copy_file(entry.path(), copy + "/" + entry.path().filename().string());
  const std::string file = copy + "/store.db";
  left.integrity = fs::exists(file) ? test::IntegrityCheck(file) : "ok";
  const test::StoreEntries entries = test::ReadEntries(file);
  for (const auto& [key, value] : entries)
    if (key.find(".corrupt") != std::string::npos) left.asides.push_back(key);
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".corrupt") != std::string::npos)
      left.asides.push_back(entry.path().filename().string());
  if (auto p = entries.find("playerData"); p != entries.end()) left.player = SaveReport::Describe(p->second);
  auto r = entries.find("roundData");
  if (r == entries.end()) return left;
  auto id = entries.find("blockId");
  try {
    // The game's own check of a saved round, as its start-up runs it.
    GameData::loadRoundData(r->second, id == entries.end() ? 0 : std::stoi(id->second));
    std::string rows = GameData::BlockDataPicture();
    if (!rows.empty()) rows.pop_back();
    std::replace(rows.begin(), rows.end(), '\n', '/');
    left.round = "score " + std::to_string(GameData::roundData->score) + " board " + rows;
  } catch (const std::exception& e) {
    left.roundProblem = e.what();
  }
  GameData::Reset();
  return left;
}

TEST(KillLoopTest, KilledAtRandomTheGameRestartsOnAWholeStoreAndLosesNothingCommitted) {
  std::string why;
  const int kills = test::LoopSize("BM_KILL_ROUNDS", 12, 100000, why);
  ASSERT_TRUE(why.empty()) << why;
  const uint64_t seed = test::SeedFrom("BM_KILL_SEED").value_or(std::random_device{}());
  std::cout << "kill loop seed " << seed << " (BM_KILL_SEED=" << seed
            << " repeats its delays and bot seeds)\n";
  std::mt19937_64 random(seed);
  test::ResetWorld();
  // The achievement table, so a saved record reads here as it does in the game.
  GameConfig::Init(nullptr);
  const std::string dir = test::ScratchSubDir("killed") + "/data";
  fs::create_directories(dir);
  // The children report their saves; unset again however the test ends.
  struct Reporting {
    Reporting() { setenv("BM_REPORT_SAVES", "1", 1); }
    ~Reporting() { unsetenv("BM_REPORT_SAVES"); }
  } reporting;

  // What the folder may hold after the next kill: the record last read back from the
  // file, or one a commit after it carried.
  std::string held;
  std::vector<std::string> mayHold;
  std::string before;  // the player record the folder held when the run started
  std::optional<std::string> savedRound;
  int bestHeld = 0, killed = 0, restarts = 0, resumed = 0, absent = 0, unseen = 0, commits = 0, failures = 0;
  for (int run = 0; run <= kills && failures == 0; ++run) {
    const bool last = run == kills;
    const uint64_t botSeed = std::uniform_int_distribution<uint64_t>(1, 1u << 31)(random);
    const bool early = std::uniform_int_distribution<int>(0, 3)(random) == 0;
    const double delay = std::uniform_real_distribution<double>(early ? kShortest : kStartedBy,
                                                                early ? kStartedBy : kLongest)(random);
    const int64_t clock = test::kTestClockMs + run * kClockStepMs;
    const std::string trace = "run " + std::to_string(run) + " (bot seed " + std::to_string(botSeed) +
                              ", clock " + std::to_string(clock) + ", " +
                              (last ? std::string("stopped after its first round shows")
                                    : "killed after " + std::to_string(delay) + " s") +
                              "); loop seed " + std::to_string(seed);
    SCOPED_TRACE(trace);
    const std::string base = test::ScratchDir() + "/killed/run" + std::to_string(run);
    std::string out;
    {
      test::ChildProcess child({"--headless", "--autoplay", "--rounds", kEndless, "--seed",
                                std::to_string(botSeed), "--clock", std::to_string(clock), "--data-dir", dir},
                               base);
      ASSERT_TRUE(child.started());
      restarts += run > 0;
      if (last) {
        const bool shown = test::ChildProcess::WaitUntil(
            [&] { return child.Output().find("saves: round ") != std::string::npos; }, kLastRunBound);
        child.Signal(SIGTERM);
        ASSERT_TRUE(child.WaitForExit(30)) << "the last run did not stop";
        EXPECT_TRUE(shown) << "the last run showed no round within " << kLastRunBound << " s";
        EXPECT_EQ(child.exitCode(), 0) << child.Describe() << "\n" << child.Error();
      } else {
        const bool ended = child.WaitForExit(delay);
        ASSERT_FALSE(ended) << "the game ended by itself (" << child.Describe() << "):\n" << child.Error();
        child.Signal(SIGKILL);
        ASSERT_TRUE(child.WaitForExit(30));
        ++killed;
      }
      out = child.Output();
    }
    const Said said = ReadSaid(out);
    auto fail = [&] { ++failures; };

    // The started game read what the folder held and brought back its round, or started clean.
    const std::string found = before.empty() ? SaveReport::Describe(_playData().ToJsonText()) : before;
    if (said.loaded && *said.loaded != found) {
      ADD_FAILURE() << "the game loaded " << *said.loaded << " from a folder holding " << found;
      fail();
    }
    if (said.round) {
      if (savedRound) {
        if (*said.round == *savedRound) {
          ++resumed;
        } else {
          ADD_FAILURE() << "the saved round\n  " << *savedRound
                        << "\ndid not come back; the first round shown was\n  " << *said.round;
          fail();
        }
      } else if (*said.round == "tutorial" || said.round->rfind("score 0 ", 0) == 0) {
        ++absent;
      } else {
        ADD_FAILURE() << "no round was saved, yet the first round shown was " << *said.round;
        fail();
      }
    } else {
      ++unseen;
    }
    for (const auto& [isHeld, state] : said.commits) {
      ++commits;
      if (!isHeld) {
        mayHold.push_back(state);
        continue;
      }
      held = state;
      mayHold.clear();
      if (BestOf(state) < bestHeld) {
        ADD_FAILURE() << "the best fell from " << bestHeld << " to " << state;
        fail();
      }
      bestHeld = std::max(bestHeld, BestOf(state));
    }

    const Left left = Inspect(dir);
    EXPECT_EQ(left.integrity, "ok") << "the store is damaged";
    EXPECT_TRUE(left.asides.empty()) << "something was set aside as unreadable: " << left.asides.front();
    EXPECT_TRUE(left.roundProblem.empty())
        << "the saved round fails the game's load check: " << left.roundProblem;
    const bool known =
        left.player == held || std::find(mayHold.begin(), mayHold.end(), left.player) != mayHold.end();
    EXPECT_TRUE(known) << "the folder holds the record \"" << left.player
                       << "\"; the game had last committed \"" << held << "\""
                       << (mayHold.empty() ? "" : " and was committing \"" + mayHold.back() + "\"");
    EXPECT_GE(BestOf(left.player), bestHeld) << "the best went back";
    if (left.integrity != "ok" || !left.asides.empty() || !left.roundProblem.empty() || !known) fail();
    if (failures) {
      test::KeepForReplay(base + ".out", "kill-run.out");
      test::KeepForReplay(base + ".err", "kill-run.err");
      std::cout << "the failing run's output and the folder it left: "
                << test::KeepForReplay(dir, "kill-data") << " and kill-run.out, kill-run.err beside it\n";
    }
    held = before = left.player;
    bestHeld = std::max(bestHeld, BestOf(left.player));
    mayHold.clear();
    savedRound = left.round;
  }
  std::cout << "kill loop: seed " << seed << ", kills " << killed << ", restarts " << restarts
            << ", resumed rounds " << resumed << ", absent rounds " << absent << ", not reached " << unseen
            << ", commits seen " << commits << "\n";
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  ::testing::Test::RecordProperty("kills", killed);
  ::testing::Test::RecordProperty("restarts", restarts);
  ::testing::Test::RecordProperty("resumed", resumed);
  ::testing::Test::RecordProperty("absent", absent);
  ::testing::Test::RecordProperty("commits", commits);
  // The loop proves something only if the kills met saved rounds and committed records.
  if (kills >= 8 && failures == 0) {
    EXPECT_GT(resumed, 0) << "no kill left a round to resume";
    EXPECT_GT(commits, kills) << "the runs committed next to nothing";
  }
  test::ResetWorld();
}

}  // namespace
}  // namespace bm
