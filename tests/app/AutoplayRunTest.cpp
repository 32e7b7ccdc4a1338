// The bot and recorded runs, through the built program: the bot plays whole
// rounds from the menu with every prop and a video relive, a recorded run
// replays to the same end, and a damaged record is refused before anything is
// read or written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/EchoArgument.h"
#include "app/replay/InputRecord.h"
#include "support/ChildProcess.h"
#include "support/CleanWorld.h"
#include "support/KeptEnvironment.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Far more than a run needs; a hung bot fails instead of stalling the suite.
constexpr double kRunBound = 240;

class AutoplayRunTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetWorld(); }
  void TearDown() override { test::ResetWorld(); }
  static std::string Folder(const std::string& name) { return test::ScratchSubDir(name); }
  struct Ran {
    int code = -1;
    std::string out, err;
  };
  static Ran Run(const Args& args, const std::string& base) {
    test::ChildProcess child(args, base);
    Ran r;
    if (!child.started() || !child.WaitForExit(kRunBound)) return r;
    r.code = child.exitCode();
    r.out = child.Output();
    r.err = child.Error();
    return r;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  // The "end:" and "board:" lines a run printed.
  static std::string EndLines(const std::string& out) {
    std::smatch m;
    static const std::regex kEnd("end: [^\n]*\nboard: [^\n]*");
    return std::regex_search(out, m, kEnd) ? m.str() : "";
  }
};

TEST_F(AutoplayRunTest, TwoRoundsHeadlessPlayFromTheMenuToTheResultAndBack) {
  const std::string dir = Folder("two");
  const Ran r = Run({"--headless", "--autoplay", "--rounds", "2", "--seed", "5", "--data-dir", dir + "/data"},
                    dir + "/run");
  ASSERT_EQ(r.code, 0) << r.err;
  std::smatch m;
  const std::regex kCounts(
      "autoplay: rounds (\\d+) of 2, drags (\\d+), taps (\\d+), relives (\\d+), props (\\d+), stuck (\\d+)");
  ASSERT_TRUE(std::regex_search(r.out, m, kCounts)) << r.out;
  EXPECT_EQ(std::stoi(m[1]), 2);
  // A new player: the tutorial's drags, then the rounds' own; the start button and result each round.
  EXPECT_GT(std::stoi(m[2]), 10);
  EXPECT_GE(std::stoi(m[3]), 4);
  EXPECT_GT(std::stoi(m[5]), 0) << "the props and the star were never pressed";
  EXPECT_EQ(std::stoi(m[6]), 0) << "the bot met a screen it could not answer";
  // The rounds were saved in the folder given: the tutorial is done and the rounds counted.
  EXPECT_TRUE(fs::exists(dir + "/data/store.db"));
}

// The saved player record in `dataDir` (null when none is saved).
nlohmann::json SavedPlayer(const std::string& dataDir) {
  nlohmann::json player;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((dataDir + "/store.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'playerData'", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      player =
          nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), nullptr, false);
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
  return player;
}

TEST_F(AutoplayRunTest, TheBotCutsBombsAndRelivesByVideoAndPressesNothingTheGameRefuses) {
  // A new player: every prop starts locked and unlocks with the merges of these rounds.
  const std::string dir = Folder("props");
  // Short videos keep the run short; they are waited out all the same.
  setenv("BM_VIDEO_SECONDS", "0.5", 1);
  const Ran r = Run({"--headless", "--autoplay", "--rounds", "2", "--seed", "5", "--data-dir", dir + "/data"},
                    dir + "/run");
  unsetenv("BM_VIDEO_SECONDS");
  ASSERT_EQ(r.code, 0) << r.err;
  std::smatch m;
  const std::regex kCounts(
      "autoplay: rounds (\\d+) of 2, drags \\d+, taps \\d+, relives (\\d+), props (\\d+), stuck (\\d+), "
      "frames \\d+, "
      "scissors (\\d+), bombs (\\d+), videos (\\d+), video relives (\\d+), refused (\\d+)");
  ASSERT_TRUE(std::regex_search(r.out, m, kCounts)) << r.out;
  const int rounds = std::stoi(m[1]), relives = std::stoi(m[2]), props = std::stoi(m[3]),
            stuck = std::stoi(m[4]);
  const int scissors = std::stoi(m[5]), bombs = std::stoi(m[6]), videos = std::stoi(m[7]);
  const int videoRelives = std::stoi(m[8]), refused = std::stoi(m[9]);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(stuck, 0) << "the bot met a screen it could not answer";
  EXPECT_GE(scissors, 1) << "a link held a merge back and the scissors were never used";
  EXPECT_GE(bombs, 1) << "the board stood high and no bomb went off";
  EXPECT_GE(videoRelives, 1) << "no relive was paid by a video";
  EXPECT_LE(videoRelives, relives);
  EXPECT_GE(videos, videoRelives) << "a video relive counts only a video watched to the end";
  // Pressed while locked, before the round starts, or with nothing to cut, a prop
  // says so in a floating message; the bot presses only what the screen offers.
  EXPECT_EQ(refused, 0) << "the game refused " << refused << " of " << props << " prop and star presses";

  // The props did unlock during the run, so the bot played with them locked first.
  const nlohmann::json player = SavedPlayer(dir + "/data");
  ASSERT_TRUE(player.is_object()) << "no player record saved";
  EXPECT_EQ(player.value("propState", nlohmann::json()), nlohmann::json({1, 1, 1}));
}

TEST_F(AutoplayRunTest, ARecordedRunReplaysToTheSameBoardScoreAndGold) {
  // Short stretches of the tutorial and the first round, a longer one through a whole round, and
  // one through a reward video recorded with a short video and replayed without saying so.
  // And one that crosses local midnight two minutes in, where the day's gifts and bests turn over.
  const struct {
    std::string seed;
    std::string frames;
    const char* videoSeconds;
    std::string clock;
  } cases[] = {{"3", "3000", nullptr, ""},
               {"9", "20000", nullptr, ""},
               {"21", "60000", nullptr, ""},
               {"5", "100000", "0.5", ""},
               {"7", "60000", nullptr, "2024-06-12T23:58"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("seed " + c.seed + ", " + c.frames + " frames" +
                 (c.clock.empty() ? "" : ", from " + c.clock));
    const std::string dir = Folder("rec" + c.seed);
    const std::string file = dir + "/run.bmrec";
    if (c.videoSeconds) setenv("BM_VIDEO_SECONDS", c.videoSeconds, 1);
    Args args = {"--headless", "--autoplay", "--seed", c.seed, "--frames", c.frames, "--record", file};
    if (!c.clock.empty()) args.insert(args.end(), {"--clock", c.clock});
    const Ran rec = Run(args, dir + "/rec");
    unsetenv("BM_VIDEO_SECONDS");
    ASSERT_EQ(rec.code, 0) << rec.err;
    if (c.videoSeconds) {
      std::smatch videos;
      ASSERT_TRUE(std::regex_search(rec.out, videos, std::regex(", videos (\\d+),"))) << rec.out;
      ASSERT_GE(std::stoi(videos[1]), 1) << "the run watched no video";
    }
    const std::string recorded = EndLines(rec.out);
    ASSERT_FALSE(recorded.empty()) << rec.out;
    const Ran rep = Run({"--headless", "--replay", file}, dir + "/rep");
    EXPECT_EQ(rep.code, 0) << rep.err;
    EXPECT_EQ(EndLines(rep.out), recorded);
    EXPECT_NE(rep.out.find("replay: the same end"), std::string::npos) << rep.out;

    // The check has teeth: the same input against a different recorded end fails.
    std::string text = Read(file);
    const size_t gold = text.rfind(" gold ");
    ASSERT_NE(gold, std::string::npos);
    text.replace(gold, 6, std::string(" gold 1"));
    Write(dir + "/other.bmrec", text);
    const Ran other = Run({"--headless", "--replay", dir + "/other.bmrec"}, dir + "/other");
    EXPECT_EQ(other.code, 1) << other.out;
    EXPECT_NE(other.err.find("replay: a different end"), std::string::npos) << other.err;
  }
}

TEST_F(AutoplayRunTest, ADamagedRecordIsRefusedAndNothingIsReadOrWritten) {
  const std::string dir = Folder("damaged");
  const std::string good = dir + "/good.bmrec";
  ASSERT_EQ(
      Run({"--headless", "--autoplay", "--seed", "4", "--frames", "2000", "--record", good}, dir + "/rec")
          .code,
      0);
  const std::string text = Read(good);
  const size_t endAt = text.rfind("end ");
  const size_t someEvent = text.find("\ne ") + 1;
  ASSERT_NE(endAt, std::string::npos);
  // Built by appending: g++ 12 warns falsely on a literal joined to a substring.
  auto spliced = [&](size_t at, const std::string& entry) {
    std::string s = text.substr(0, at);
    s.append(entry).append(text.substr(at));
    return s;
  };
  const size_t lastEvent = text.rfind("\ne ") + 3;
  const long lastFrame = std::stol(text.substr(lastEvent));
  // The record with its end moved to `frame`, after `more` input.
  auto endingAt = [&](long frame, const std::string& more) {
    std::string s = text.substr(0, endAt);
    s.append(more).append("end " + std::to_string(frame)).append(text.substr(text.find(' ', endAt + 4)));
    return s;
  };
  const long farFrame = lastFrame + InputRecord::kMostQuietFrames + 1;
  std::string otherVersion = "blockmerge-input 2";
  otherVersion.append(text.substr(text.find('\n')));
  const struct {
    const char* name;
    std::string content;
    const char* why;
  } cases[] = {
      {"empty", "", "not a Blockmerge input record"},
      {"garbage",
       "\x7f"
       "ELF\x01\x02 binary junk",
       "not a Blockmerge input record"},
      {"wrong version", otherVersion, "version 2"},
      {"no end", text.substr(0, endAt), "cut off"},
      {"cut in an event", text.substr(0, someEvent + 4), "damaged"},
      {"unknown entry", spliced(someEvent, "fly 3 4\n"), "damaged"},
      {"a video of no length", spliced(someEvent, "video 0\n"), "damaged"},
      {"a video of no number", spliced(someEvent, "video long\n"), "damaged"},
      {"frames going back", spliced(someEvent, "e " + std::to_string(lastFrame + 1) + " down 1 1 1\n"),
       "damaged"},
      // Replayed, these would play on long after their input, the first until it was stopped.
      {"an end far past the last input", endingAt(4611686018427387904, ""), "without input"},
      {"input far past the input before",
       endingAt(farFrame, "e " + std::to_string(farFrame) + " down 1 1 1\n"), "without input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir + "/bad.bmrec", data = dir + "/data";
    Write(file, c.content);
    const Ran r = Run({"--headless", "--replay", file, "--data-dir", data}, dir + "/bad");
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("is refused"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    // No store was opened in the folder given.
    EXPECT_FALSE(fs::exists(data + "/store.db"));
    EXPECT_EQ(Read(file), c.content) << "the record itself is left as it was";
  }
  const Ran missing = Run({"--headless", "--replay", dir + "/none.bmrec"}, dir + "/missing");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

// The record names the clock the run started on, as --clock gave it: in ms, or a local time read in TZ.
TEST_F(AutoplayRunTest, TheStartClockIsAFlagAndTheRecordNamesIt) {
  constexpr int64_t kHour = 3600 * 1000, kMinute = 60 * 1000;
  const struct {
    std::string clock;
    const char* zone;  // TZ for the run; null keeps the tests' zone
    int64_t ms;
  } cases[] = {
      {std::to_string(test::kTestClockMs + 7), nullptr, test::kTestClockMs + 7},
      // The tests' clock is noon local, eight hours east of UTC.
      {"2024-06-12T23:40", nullptr, test::kTestClockMs + 11 * kHour + 40 * kMinute},
      {"2024-06-12T23:40:30", "UTC0", test::kTestClockMs + 8 * kHour + 11 * kHour + 40 * kMinute + 30000},
      {"2024-06-13T00:10", "UTC0", test::kTestClockMs + 8 * kHour + 12 * kHour + 10 * kMinute},
  };
  test::KeptEnvironment zone({"TZ"});
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clock + (c.zone ? std::string(" in ") + c.zone : ""));
    setenv("TZ", c.zone ? c.zone : test::kTestTimeZone, 1);
    const std::string dir = Folder("clock" + std::to_string(n++));
    const Ran r = Run({"--headless", "--autoplay", "--seed", "3", "--frames", "600", "--clock", c.clock,
                       "--record", dir + "/run.bmrec"},
                      dir + "/rec");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(Read(dir + "/run.bmrec").find("\nclock " + std::to_string(c.ms) + "\n"), std::string::npos)
        << Read(dir + "/run.bmrec").substr(0, 120);
  }
}

TEST_F(AutoplayRunTest, ARecordWithCrlfLineEndsReplaysAsTheSameRecord) {
  const std::string dir = Folder("crlf");
  const Ran rec =
      Run({"--headless", "--autoplay", "--seed", "6", "--frames", "3000", "--record", dir + "/run.bmrec"},
          dir + "/rec");
  ASSERT_EQ(rec.code, 0) << rec.err;
  std::string crlf;
  for (const char ch : Read(dir + "/run.bmrec"))
    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  Write(dir + "/crlf.bmrec", crlf);
  const Ran rep = Run({"--headless", "--replay", dir + "/crlf.bmrec"}, dir + "/rep");
  EXPECT_EQ(rep.code, 0) << rep.err;
  EXPECT_NE(rep.out.find("replay: the same end"), std::string::npos) << rep.out << rep.err;
  EXPECT_EQ(EndLines(rep.out), EndLines(rec.out));
}

// Stopped before its end, a replay has no end to compare: it says where it stopped and leaves as any stop
// does.
TEST_F(AutoplayRunTest, AReplayStoppedBySignalSaysWhereItStoppedAndExitsZero) {
  const std::string dir = Folder("stopped");
  ASSERT_EQ(
      Run({"--headless", "--autoplay", "--seed", "4", "--frames", "2000", "--record", dir + "/run.bmrec"},
          dir + "/rec")
          .code,
      0);
  // The same input with an end as late as a record may have it: half a minute and more of play flat out.
  std::string text = Read(dir + "/run.bmrec");
  const long lastFrame = std::stol(text.substr(text.rfind("\ne ") + 3));
  const long endFrame = lastFrame + InputRecord::kMostQuietFrames;
  const size_t endAt = text.rfind("end ");
  text = text.substr(0, endAt) + "end " + std::to_string(endFrame) + text.substr(text.find(' ', endAt + 4));
  Write(dir + "/long.bmrec", text);
  for (const int signal : {SIGINT, SIGTERM}) {
    const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    SCOPED_TRACE(name);
    const std::string data = dir + "/data-" + name;
    test::ChildProcess child({"--headless", "--replay", dir + "/long.bmrec", "--data-dir", data},
                             dir + "/" + name);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(test::ChildProcess::WaitUntil([&] { return fs::exists(data + "/store.db"); }, kRunBound))
        << child.Error();
    child.Signal(signal);
    ASSERT_TRUE(child.WaitForExit(kRunBound)) << "still running after the signal";
    EXPECT_EQ(child.exitCode(), 0) << child.Describe() << "\n" << child.Error();
    std::smatch m;
    const std::string err = child.Error();
    ASSERT_TRUE(
        std::regex_search(err, m, std::regex(name + ": the replay stopped at frame (\\d+) of (\\d+)")))
        << err;
    EXPECT_LT(std::stol(m[1]), endFrame);
    EXPECT_EQ(std::stol(m[2]), endFrame);
    EXPECT_EQ(err.find("a different end"), std::string::npos) << err;
  }
}

// Found out after the run, a record that cannot be written would cost the whole run.
TEST_F(AutoplayRunTest, ARecordThatCannotBeWrittenIsRefusedBeforePlay) {
  const std::string dir = Folder("unwritable");
  std::ofstream(dir + "/a-file") << "kept\n";
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {dir + "/no-such-folder/run.bmrec", "No such file or directory"},
      {dir, "Is a directory"},
      {dir + "/a-file/run.bmrec", "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string data = dir + "/data";
    const Ran r = Run({"--headless", "--autoplay", "--seed", "4", "--frames", "2000", "--record", c.path,
                       "--data-dir", data},
                      dir + "/run");
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    // Echoed as any argument is: a long scratch path is cut.
    EXPECT_NE(
        r.err.find("--record " + EchoArgument(c.path) + " is refused: it cannot be written (" + c.why + ")"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("autoplay:"), std::string::npos) << "it played: " << r.out;
    EXPECT_FALSE(fs::exists(data + "/store.db")) << "a store was opened";
  }
  EXPECT_EQ(Read(dir + "/a-file"), "kept\n");
}

}  // namespace
}  // namespace bm
