// --play MODE opens the game screen on a round of that mode in the real program.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "support/ChildProcess.h"

namespace {

int RunGame(const std::string& args, const std::string& dir) {
  std::filesystem::create_directories(dir + "/data");
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                          std::string(BM_BLOCKMERGE_EXE) + " " + bm::test::TestClockFlag() + " --data-dir " +
                          dir + "/data " + args + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Strongly coloured pixels in a band of window rows: blocks, not the night-blue board.
long ColouredIn(SDL_Surface* s, int top, int bottom, int minSpread = 80) {
  long n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b;
      SDL_GetRGB(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b);
      if (std::max({r, g, b}) - std::min({r, g, b}) > minSpread) ++n;
    }
  return n;
}

TEST(PlayCommand, OpensTheGameScreenOnARoundOfTheMode) {
  const std::string dir = std::string(BM_BINARY_DIR) + "/test-scratch/play-command";
  const std::string png = dir + "/normal10.png";
  std::filesystem::remove(png);
  ASSERT_EQ(RunGame("--play Normal_10 --frames 40 --screenshot " + png, dir), 0);
  SDL_Surface* raw = IMG_Load(png.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_EQ(shot->h, 1000);
  // In the 450 x 1000 window a cell is 68 pixels; row 0 is centred on y 752 and
  // row 6 on y 343. A Normal_10 round opens with four full rows.
  const long bottomRow = ColouredIn(shot, 730, 770);
  const long emptyRow = ColouredIn(shot, 320, 360);
  EXPECT_GT(bottomRow, 6000) << "no blocks in the bottom row";
  EXPECT_LT(emptyRow, 400) << "row 6 of a fresh round is empty";
  SDL_FreeSurface(shot);
  SDL_FreeSurface(raw);
}

TEST(PlayCommand, ARoundOpenedAtStartUpIsNotCoveredByTheMenusPopUps) {
  // After one round the menu's first showing opens the sign-in; --play leaves the menu at once.
  const std::string dir = std::string(BM_BINARY_DIR) + "/test-scratch/play-command-second";
  std::filesystem::remove_all(dir);
  const std::string png = dir + "/second.png";
  ASSERT_EQ(RunGame("--play Normal_10 --frames 40", dir), 0);
  ASSERT_EQ(RunGame("--play Normal_10 --frames 40 --screenshot " + png, dir), 0);
  SDL_Surface* raw = IMG_Load(png.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_LT(ColouredIn(shot, 320, 360), 400) << "row 6 of the board is seen, empty";
  EXPECT_GT(ColouredIn(shot, 730, 770), 6000) << "the bottom row's blocks are seen";
  SDL_FreeSurface(shot);
  SDL_FreeSurface(raw);
}

TEST(PlayCommand, RefusesUnknownModes) {
  const std::string dir = std::string(BM_BINARY_DIR) + "/test-scratch/play-command";
  EXPECT_EQ(RunGame("--play Hard --frames 1", dir), 2);
  EXPECT_EQ(RunGame("--play guide --frames 1", dir), 2);
}

TEST(PlayCommand, GuidePlaysTheTutorialAndSavesNothingOfIt) {
  const std::string dir = std::string(BM_BINARY_DIR) + "/test-scratch/play-guide";
  std::filesystem::remove_all(dir);
  const std::string png = dir + "/guide.png";
  ASSERT_EQ(RunGame("--play Guide --frames 120 --screenshot " + png, dir), 0);
  SDL_Surface* raw = IMG_Load(png.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  // The fixed board: five blocks in row 0 (y 752), one in row 1 (y 684), none in row 2 (y 616),
  // all under the tutorial's dimming.
  const long row0 = ColouredIn(shot, 730, 770, 40);
  const long row1 = ColouredIn(shot, 670, 700, 40);
  const long row2 = ColouredIn(shot, 600, 630, 40);
  EXPECT_GT(row0, 3 * row1) << "row 0 holds five blocks, row 1 one";
  EXPECT_GT(row1, 300) << "the 4 on the 3";
  EXPECT_LT(row2, 400) << "row 2 is empty";
  SDL_FreeSurface(shot);
  SDL_FreeSurface(raw);
  engine::KeyValueStore store(dir + "/data/store.db");
  EXPECT_FALSE(store.HasKey("roundData")) << "the tutorial round is not saved";
  EXPECT_EQ(store.GetInt("guide_", 0), 0) << "the tutorial is still to be finished";
}

}  // namespace
