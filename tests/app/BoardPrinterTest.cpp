#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

#include "app/BoardPrinter.h"
#include "core/GameData.h"
#include "data/GameConfig.h"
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
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
  std::string summary = "maxNum=15 phase=15 roundTime=" + std::to_string(GameConfig::lineTime.at(15)) + "\n";
  EXPECT_EQ(text.substr(text.size() - summary.size()), summary);
  EXPECT_EQ(GameData::selectModel, GameModel::Normal_15);
}

TEST_F(BoardPrinterTest, TheGuideModeShowsTheTutorialBoard) {
  CommandLine cl;
  cl.printBoard = "Guide";
  std::ostringstream out, err;
  EXPECT_EQ(BoardPrinter::Run(cl, out, err), 0);
  EXPECT_NE(out.str().find("-|-|-|-|-|4\n2|5|2|-|6|3\nmaxNum=5 phase=5 roundTime="), std::string::npos)
      << out.str();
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
  std::string cmd = std::string(BM_BLOCKMERGE_EXE) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BoardPrinterTest, TheProgramPrintsTheBoardAndKeepsItsFilesInTheDataFolder) {
  std::string dataDir = test::ScratchDir() + "/program-data";
  std::string out;
  EXPECT_EQ(RunProgram("--headless --print-board Challenge --seed 3 --data-dir " + dataDir, out), 0);
  std::istringstream lines(out);
  std::string line;
  const std::regex row(R"(^([0-9]+|-|\*)(\|([0-9]+|-|\*)){5}$)");
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << out;
    EXPECT_TRUE(std::regex_match(line, row)) << line;
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line.rfind("maxNum=5 phase=5 roundTime=", 0), 0u) << line;
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_TRUE(std::filesystem::exists(dataDir + "/config.txt"));

  out.clear();
  EXPECT_EQ(RunProgram("--headless --print-board Nope --data-dir " + dataDir, out), 2);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace bm
