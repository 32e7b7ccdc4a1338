// The bot and recorded runs, through the built program: the bot plays whole
// rounds from the menu, a recorded run replays to the same end, and a damaged
// record is refused before anything is read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/CleanWorld.h"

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
  const std::regex kCounts("autoplay: rounds (\\d+) of 2, drags (\\d+), taps (\\d+), relives (\\d+), props (\\d+), stuck (\\d+)");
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

TEST_F(AutoplayRunTest, ARecordedRunReplaysToTheSameBoardScoreAndGold) {
  // Short stretches of the tutorial and the first round, and a longer one through a whole round.
  const struct {
    std::string seed;
    std::string frames;
  } cases[] = {{"3", "3000"}, {"9", "20000"}, {"21", "60000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("seed " + c.seed + ", " + c.frames + " frames");
    const std::string dir = Folder("rec" + c.seed);
    const std::string file = dir + "/run.bmrec";
    const Ran rec = Run({"--headless", "--autoplay", "--seed", c.seed, "--frames", c.frames, "--record", file},
                        dir + "/rec");
    ASSERT_EQ(rec.code, 0) << rec.err;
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
  ASSERT_EQ(Run({"--headless", "--autoplay", "--seed", "4", "--frames", "2000", "--record", good}, dir + "/rec").code,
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
  std::string otherVersion = "blockmerge-input 2";
  otherVersion.append(text.substr(text.find('\n')));
  const struct {
    const char* name;
    std::string content;
    const char* why;
  } cases[] = {
      {"empty", "", "not a Blockmerge input record"},
      {"garbage", "\x7f" "ELF\x01\x02 binary junk", "not a Blockmerge input record"},
      {"wrong version", otherVersion, "version 2"},
      {"no end", text.substr(0, endAt), "cut off"},
      {"cut in an event", text.substr(0, someEvent + 4), "damaged"},
      {"unknown entry", spliced(someEvent, "fly 3 4\n"), "damaged"},
      {"frames going back", spliced(someEvent, "e 999999999 down 1 1 1\n"), "damaged"},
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

}  // namespace
}  // namespace bm
