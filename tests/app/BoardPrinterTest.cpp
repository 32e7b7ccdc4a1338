/*
 * Checks the text dump of a starting board, from the mode and line count in a CommandLine to the
 * printed rows, attachment lists and round values. Most tests call BoardPrinter::Run in process
 * with string streams. Run leaves its round in the static GameData, so they can compare the text
 * with that state afterwards, and the fixture resets the world around each test. The last test
 * starts the built program instead, where the state lives in another process and only exit status,
 * standard output and files can be judged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

#include "app/tools/BoardPrinter.h"
#include "core/GameData.h"
#include "data/GameConfig.h"
#include "support/ChildProcess.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

class BoardPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetWorld(); }
  void TearDown() override { test::ResetWorld(); }
};

TEST_F(BoardPrinterTest, PrintsTheFreshBoardAndItsRoundValues) {
  CommandLine cl;
  cl.printBoard = "Normal_15";
  std::ostringstream out, err;
  EXPECT_EQ(BoardPrinter::Run(cl, out, err), 0);
  std::string text = out.str();
  EXPECT_EQ(text.substr(0, GameData::BlockDataPicture().size()), GameData::BlockDataPicture());
  // Eight board rows, then links, stars, gold, gifts and the summary: 8 + 5 = 13 line ends.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
  std::string summary = "maxNum=15 phase=15 roundTime=" + std::to_string(GameConfig::lineTime.at(15)) + "\n";
  EXPECT_EQ(text.substr(text.size() - summary.size()), summary);
  EXPECT_EQ(GameData::selectModel, GameModel::Normal_15);
}

TEST_F(BoardPrinterTest, TheGuideModeShowsTheTutorialBoard) {
  CommandLine cl;
  cl.printBoard = "Guide";
  std::ostringstream out, err;
  EXPECT_EQ(BoardPrinter::Run(cl, out, err), 0);
  // Searched for rather than compared whole, since the empty upper rows print first. The text
  // stops at roundTime= so that the time itself stays free.
  EXPECT_NE(out.str().find("-|-|-|-|-|4\n2|5|2|-|6|3\nlinks: none\nstars: none\ngold: none\ngifts: none\n"
                           "maxNum=5 phase=5 roundTime="),
            std::string::npos)
      << out.str();
}

// The line after the prefix `what` in the printer's output.
std::string LineStarting(const std::string& text, const std::string& what) {
  // The leading newline ties the match to a line start, so a caller must put one before the text
  // for its first line to be found. The result leaves out both newlines.
  size_t at = text.find("\n" + what);
  if (at == std::string::npos) return "";
  size_t end = text.find('\n', at + 1);
  return text.substr(at + 1, end - at - 1);
}

TEST_F(BoardPrinterTest, TimedLinesRiseWithTheirAttachments) {
  CommandLine cl;
  cl.printBoard = "Challenge";
  cl.lines = 2;
  std::ostringstream out, err;
  ASSERT_EQ(BoardPrinter::Run(cl, out, err), 0);
  // The starting height comes from the configuration, so the expected fill, rows 0 to first + 1
  // after two lines, follows a retuned table.
  const int first = GameConfig::initState["1"]["row"].get<int>();
  std::string picture = GameData::BlockDataPicture();
  EXPECT_EQ(out.str().substr(0, picture.size()), picture);
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      EXPECT_EQ(GameData::GetBlock(r, c) != nullptr, r < first + 2) << r << "," << c;
  // The first timed line gets the round's first star; the next one waits its countdown.
  std::string stars = LineStarting("\n" + out.str(), "stars:");
  // New lines enter at row 0: the first one brought the star in there, and the second pushed it up
  // to row 1.
  EXPECT_TRUE(std::regex_match(stars, std::regex(R"(^stars: 1,[0-5]$)"))) << out.str();
  std::string links = "links:";
  if (GameData::roundData->bindData.empty()) links += " none";
  for (auto& p : GameData::roundData->bindData)
    links += " " + std::to_string(p[0]) + "_" + std::to_string(p[1]);
  EXPECT_EQ(LineStarting("\n" + out.str(), "links:"), links);
  EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(BoardPrinterTest, TimedLinesStopAtAFullTopRow) {
  CommandLine cl;
  cl.printBoard = "Normal_10";
  cl.lines = 20;
  std::ostringstream out, err;
  ASSERT_EQ(BoardPrinter::Run(cl, out, err), 0);
  const int first = GameConfig::initState["3"]["row"].get<int>();
  // Each line adds one filled row, so 20 requested lines end after row - first of them; with 3 of
  // 8 rows filled, that would be 5.
  EXPECT_NE(
      err.str().find("the top row is full after " + std::to_string(GameConfig::row - first) + " timed lines"),
      std::string::npos)
      << err.str();
  // A dash marks an empty cell, so its absence from the whole output means a full board.
  EXPECT_EQ(out.str().find('-'), std::string::npos) << out.str();
}

TEST_F(BoardPrinterTest, AnUnknownModeListsTheModes) {
  CommandLine cl;
  cl.printBoard = "Normal_20";
  std::ostringstream out, err;
  EXPECT_EQ(BoardPrinter::Run(cl, out, err), 2);
  EXPECT_TRUE(out.str().empty());
  for (const char* mode : {"Guide", "Challenge", "Normal_5", "Normal_10", "Normal_15"})
    EXPECT_NE(err.str().find(mode), std::string::npos) << mode;
}

// Runs the real program and returns its exit status and standard output.
int RunProgram(const std::string& args, std::string& out) {
  // Standard error is dropped so that log lines cannot mix with the board text.
  std::string cmd =
      std::string(BM_BLOCKMERGE_EXE) + " " + test::TestClockFlag() + " " + args + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // The pipe is read to its end first, so the program can finish writing. A status that is not a
  // normal exit gives -1, as a failed popen does.
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BoardPrinterTest, TheProgramPrintsTheBoardAndKeepsItsFilesInTheDataFolder) {
  std::string dataDir = test::ScratchDir() + "/program-data";
  std::string out;
  EXPECT_EQ(RunProgram("--headless --print-board Challenge --seed 3 --data-dir " + dataDir, out), 0);
  std::istringstream lines(out);
  std::string line;
  // One cell and five more make the six columns, as in "-|-|-|-|-|4".
  const std::regex row(R"(^([0-9]+|-|\*)(\|([0-9]+|-|\*)){5}$)");
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << out;
    EXPECT_TRUE(std::regex_match(line, row)) << line;
  }
  const std::regex pairs(R"(^links:( none|( [0-9]+_[0-9]+)+)$)");
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_TRUE(std::regex_match(line, pairs)) << line;
  for (const char* what : {"stars:", "gold:", "gifts:"}) {
    // Positions are row,column, held to rows 0-7 and columns 0-5.
    const std::regex cells(std::string("^") + what + R"(( none|( [0-7],[0-5])+)$)");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_TRUE(std::regex_match(line, cells)) << line;
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line.rfind("maxNum=5 phase=5 roundTime=", 0), 0u) << line;
  // Nothing may follow the summary, which fixes the output at 13 lines.
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_TRUE(std::filesystem::exists(dataDir + "/config.txt"));

  // RunProgram appends to its output, so the first run's text has to go before the emptiness
  // check.
  out.clear();
  EXPECT_EQ(RunProgram("--headless --print-board Nope --data-dir " + dataDir, out), 2);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace bm
