#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ChildProcess.h"

namespace {

// Runs the game for 30 frames offscreen and saves what it shows.
std::string Shot(const std::string& name, const std::string& extra) {
  std::string dir = std::string(BM_BINARY_DIR) + "/test-scratch/float-msg";
  std::filesystem::create_directories(dir + "/data");
  std::string png = dir + "/" + name + ".png";
  std::filesystem::remove(png);
  std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(BM_BLOCKMERGE_EXE) +
                    " " + bm::test::TestClockFlag() + " --data-dir " + dir + "/data --screenshot " + png +
                    " --frames 30 " + extra + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return png;
}

// Pixels of two same-sized pictures that differ clearly, inside and outside a band of rows.
struct Difference {
  long inside = 0, outside = 0;
};

Difference Compare(SDL_Surface* a, SDL_Surface* b, int top, int bottom) {
  Difference d;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      Uint8 r1, g1, b1, r2, g2, b2;
      SDL_GetRGB(static_cast<Uint32*>(a->pixels)[y * a->pitch / 4 + x], a->format, &r1, &g1, &b1);
      SDL_GetRGB(static_cast<Uint32*>(b->pixels)[y * b->pitch / 4 + x], b->format, &r2, &g2, &b2);
      if (std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2) < 24) continue;
      (y >= top && y <= bottom ? d.inside : d.outside)++;
    }
  return d;
}

TEST(FloatMessage, TheCommandLineMessageAppearsAsAPillInTheMiddleOfTheScreen) {
  // The menu breathes and drifts in real time; a waiting round on a seeded board holds still.
  const std::string still = "--play Normal_5 --seed 1 ";
  std::string plain = Shot("plain", still);
  std::string withMsg = Shot("message", still + "--float-msg 你好");
  SDL_Surface* a = IMG_Load(plain.c_str());
  SDL_Surface* b = IMG_Load(withMsg.c_str());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_EQ(ca->w, cb->w);
  ASSERT_EQ(ca->h, cb->h);
  // The 560 x 88 pill starts at the centre (row 500 of 1000) and rises at most 200
  // design units (125 rows) while the message lasts.
  Difference d = Compare(ca, cb, 500 - 125 - 30, 500 + 30);
  EXPECT_GT(d.inside, 8000) << "no pill where the message should be";
  EXPECT_LT(d.outside, 200) << "the message changed the screen elsewhere";
  SDL_FreeSurface(ca);
  SDL_FreeSurface(cb);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

}  // namespace
