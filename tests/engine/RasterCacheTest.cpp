#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/resource/RasterCache.h"
#include "engine/resource/Resources.h"
#include "engine/resource/Sprite.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

const std::string kRed =
    "<svg width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" fill=\"red\"/></svg>";
const std::string kBlue =
    "<svg width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" fill=\"blue\"/></svg>";

// A w x h RGBA32 surface of a pattern that starts at `seed`.
SDL_Surface* Filled(int w, int h, Uint32 seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          seed + Uint32(x * 7 + y * 13);
  return s;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<Uint8*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
      return false;
  return true;
}

class RasterCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::string(BM_BINARY_DIR) + "/test-raster-cache/" + info->name() + "-" + std::to_string(getpid());
    fs::remove_all(dir_);
    RasterCache::SetDir(dir_);
    RasterCache::ResetCounts();
  }
  void TearDown() override {
    RasterCache::SetDir("");
    fs::remove_all(dir_);
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_, ec)) out.push_back(e.path());
    return out;
  }
  std::string dir_;
};

// An entry is found by the picture's content and the size asked for, and
// reads back pixel for pixel; another size or another content is another entry.
TEST_F(RasterCacheTest, AnEntryIsKeyedByContentAndSize) {
  SDL_Surface* raster = Filled(10, 12, 0x11223344);
  ASSERT_TRUE(RasterCache::Store(kRed, 10, 12, raster));
  SDL_Surface* back = RasterCache::Load(kRed, 10, 12);
  EXPECT_TRUE(SamePixels(raster, back));
  SDL_FreeSurface(back);
  EXPECT_EQ(RasterCache::Load(kRed, 12, 12), nullptr) << "another size";
  EXPECT_EQ(RasterCache::Load(kRed, 10, 10), nullptr) << "another size";
  EXPECT_EQ(RasterCache::Load(kBlue, 10, 12), nullptr) << "another picture";
  EXPECT_EQ(RasterCache::counts().hits, 1);
  EXPECT_EQ(RasterCache::counts().misses, 3);
  EXPECT_EQ(RasterCache::counts().rejected, 0);
  // The rasteriser may round the size it was asked for: the entry keeps its own.
  SDL_Surface* rounded = Filled(11, 12, 7);
  ASSERT_TRUE(RasterCache::Store(kBlue, 10, 12, rounded));
  back = RasterCache::Load(kBlue, 10, 12);
  EXPECT_TRUE(SamePixels(rounded, back));
  SDL_FreeSurface(back);
  SDL_FreeSurface(rounded);
  SDL_FreeSurface(raster);
  EXPECT_EQ(Files().size(), 2u) << "no temporary file is left behind";
}

// A damaged entry is never drawn: it is logged, ignored, and the next store
// makes it whole again.
TEST_F(RasterCacheTest, ADamagedEntryIsIgnoredWithALogLineAndMadeAgain) {
  SDL_Surface* raster = Filled(8, 8, 0x01020304);
  const std::string path = RasterCache::EntryPath(kRed, 8, 8);
  struct Damage {
    const char* what;
    void (*apply)(std::string& bytes);
  };
  const std::vector<Damage> damages = {
      {"emptied", [](std::string& b) { b.clear(); }},
      {"cut in the header", [](std::string& b) { b.resize(20); }},
      {"cut in the pixels", [](std::string& b) { b.resize(b.size() - 5); }},
      {"one pixel changed", [](std::string& b) { b[b.size() - 3] ^= 0x40; }},
      {"the width changed", [](std::string& b) { b[40] ^= 0x01; }},
      {"the pixel format changed", [](std::string& b) { b[48] ^= 0x01; }},
      {"the magic changed", [](std::string& b) { b[0] = 'X'; }},
      {"garbage", [](std::string& b) { b.assign(b.size(), '\x7f'); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    ASSERT_TRUE(RasterCache::Store(kRed, 8, 8, raster));
    std::string bytes;
    ASSERT_TRUE(Paths::ReadFile(path, bytes));
    d.apply(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    LogCapture logs;
    const long rejected = RasterCache::counts().rejected;
    EXPECT_EQ(RasterCache::Load(kRed, 8, 8), nullptr);
    EXPECT_EQ(RasterCache::counts().rejected, rejected + 1);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is ignored and made again"), 1);
    ASSERT_TRUE(RasterCache::Store(kRed, 8, 8, raster));
    SDL_Surface* back = RasterCache::Load(kRed, 8, 8);
    EXPECT_TRUE(SamePixels(raster, back));
    SDL_FreeSurface(back);
  }
  SDL_FreeSurface(raster);
}

// An entry that reads whole but was made for another picture (say a copy put
// under this name) is not drawn for this one.
TEST_F(RasterCacheTest, AnEntryOfAnotherPictureUnderThisNameIsIgnored) {
  SDL_Surface* raster = Filled(8, 8, 5);
  ASSERT_TRUE(RasterCache::Store(kBlue, 8, 8, raster));
  fs::copy_file(RasterCache::EntryPath(kBlue, 8, 8), RasterCache::EntryPath(kRed, 8, 8));
  LogCapture logs;
  EXPECT_EQ(RasterCache::Load(kRed, 8, 8), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warning, "was made from another picture or size"), 1);
  SDL_FreeSurface(raster);
}

// A folder that cannot be made keeps nothing and says so once; drawing goes on.
TEST_F(RasterCacheTest, AFolderThatCannotBeWrittenIsToldOnce) {
  fs::create_directories(fs::path(dir_).parent_path());
  std::ofstream(dir_) << "a file where the folder would be";
  RasterCache::SetDir(dir_ + "/pictures");
  LogCapture logs;
  SDL_Surface* raster = Filled(4, 4, 9);
  EXPECT_FALSE(RasterCache::Store(kRed, 4, 4, raster));
  EXPECT_FALSE(RasterCache::Store(kBlue, 4, 4, raster));
  EXPECT_EQ(RasterCache::Load(kRed, 4, 4), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Warning, "cannot be written"), 1);
  SDL_FreeSurface(raster);
  fs::remove(dir_);
}

// Two processes making the same entry over and over while one reads it: a
// reader finds the whole entry or none, never a half-written one.
TEST_F(RasterCacheTest, TwoProcessesShareAnEntry) {
  SDL_Surface* raster = Filled(64, 64, 0xabcdef01);
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < 200; ++i)
        if (!RasterCache::Store(kRed, 64, 64, raster)) _exit(1);
      _exit(0);
    }
    writers.push_back(pid);
  }
  int found = 0;
  for (int i = 0; i < 400; ++i)
    if (SDL_Surface* back = RasterCache::Load(kRed, 64, 64)) {
      found += SamePixels(raster, back);
      SDL_FreeSurface(back);
    }
  for (pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(RasterCache::counts().rejected, 0);
  EXPECT_EQ(RasterCache::counts().hits, found) << "every entry read back was whole";
  EXPECT_EQ(Files().size(), 1u) << "no temporary file is left behind";
  SDL_FreeSurface(raster);
}

// Through the sprite, as two starts of the game: the second draws the
// picture from the kept raster and rasterises nothing; once the picture's
// file changes, its old raster is not drawn and the new one is kept.
TEST_F(RasterCacheTest, ASecondStartRasterisesNothingUntilThePictureChanges) {
  TempAssets assets;
  App app({.offscreen = true, .windowWidth = 200, .windowHeight = 200});
  ASSERT_TRUE(app.Init());
  SDL_Renderer* renderer = app.renderer()->sdl();
  assets.WriteSvg("Image/pic.svg", "red", 40);
  auto draw = [&](int size) {
    Resources::Reset();  // a fresh start: nothing in memory
    auto sprite = Resources::Instance().LoadSprite("Image/pic");
    EXPECT_NE(sprite, nullptr);
    return sprite ? sprite->RegionFor(renderer, size, size) : SpriteTexture{};
  };
  const SpriteTexture first = draw(40);
  ASSERT_NE(first.texture, nullptr);
  EXPECT_EQ(RasterCache::counts().misses, 1);
  EXPECT_EQ(RasterCache::counts().stored, 1);

  const SpriteTexture second = draw(40);
  ASSERT_NE(second.texture, nullptr);
  EXPECT_EQ(RasterCache::counts().hits, 1) << "the second start rasterised again";
  EXPECT_EQ(RasterCache::counts().stored, 1);
  EXPECT_EQ(second.width, first.width);
  EXPECT_EQ(second.opaque, first.opaque);
  EXPECT_TRUE(second.opaque);

  draw(80);  // another size is rasterised and kept too
  EXPECT_EQ(RasterCache::counts().misses, 2);
  EXPECT_EQ(RasterCache::counts().stored, 2);

  // The art changes (a transparent corner now): the old raster is stale.
  assets.Write("Image/pic.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
               "<rect x=\"0\" y=\"0\" width=\"20\" height=\"40\" fill=\"blue\"/></svg>");
  const SpriteTexture changed = draw(40);
  ASSERT_NE(changed.texture, nullptr);
  EXPECT_EQ(RasterCache::counts().hits, 1) << "the raster of the old picture was drawn";
  EXPECT_EQ(RasterCache::counts().stored, 3);
  EXPECT_FALSE(changed.opaque);
  EXPECT_TRUE(changed.hasMargin());
  const SpriteTexture again = draw(40);
  EXPECT_EQ(RasterCache::counts().hits, 2);
  EXPECT_FALSE(again.opaque);
}

}  // namespace

// Rasters of art no longer shipped do not pile up: over its budget the folder
// loses the entries read least lately, and a write cut short long ago.
TEST_F(RasterCacheTest, PruningKeepsTheEntriesReadLatelyWithinTheBudget) {
  const std::vector<std::string> pictures = {kRed, kBlue, kRed + " ", kBlue + " "};
  SDL_Surface* raster = Filled(16, 16, 5);
  for (const auto& p : pictures) ASSERT_TRUE(RasterCache::Store(p, 16, 16, raster));
  SDL_FreeSurface(raster);
  const auto entrySize = fs::file_size(RasterCache::EntryPath(kRed, 16, 16));
  // Every entry was last read days ago, the first most lately, the last longest ago.
  const auto now = fs::file_time_type::clock::now();
  for (size_t i = 0; i < pictures.size(); ++i)
    fs::last_write_time(RasterCache::EntryPath(pictures[i], 16, 16), now - std::chrono::hours(48 + 24 * i));
  // Reading the last one makes it the newest.
  SDL_Surface* back = RasterCache::Load(pictures[3], 16, 16);
  ASSERT_NE(back, nullptr);
  SDL_FreeSurface(back);
  const std::string oldTmp = dir_ + "/left.raster.1.0.tmp", newTmp = dir_ + "/writing.raster.2.0.tmp";
  std::ofstream(oldTmp) << "half";
  std::ofstream(newTmp) << "half";
  fs::last_write_time(oldTmp, now - std::chrono::hours(2));
  fs::last_write_time(newTmp, now);  // the test's clock, not the file system's

  EXPECT_EQ(RasterCache::Prune(2 * entrySize), 3) << "two entries and the old leftover";
  EXPECT_TRUE(fs::exists(RasterCache::EntryPath(pictures[3], 16, 16))) << "read just now";
  EXPECT_TRUE(fs::exists(RasterCache::EntryPath(pictures[0], 16, 16))) << "read most lately before";
  EXPECT_FALSE(fs::exists(RasterCache::EntryPath(pictures[1], 16, 16)));
  EXPECT_FALSE(fs::exists(RasterCache::EntryPath(pictures[2], 16, 16)));
  EXPECT_FALSE(fs::exists(oldTmp));
  EXPECT_TRUE(fs::exists(newTmp)) << "another start may be writing it";
  EXPECT_EQ(RasterCache::Prune(2 * entrySize), 0) << "within the budget nothing goes";
}
