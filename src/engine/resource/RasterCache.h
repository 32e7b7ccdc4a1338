#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

namespace engine {

// Rasters of vector pictures kept on disk between runs, so a second start
// rasterises nothing. An entry is known by the picture file's content and
// the raster's size: a changed picture or another size is simply another
// entry. An entry that is damaged or does not match what it is asked for is
// logged, ignored and made again. Entries are written under a name of their
// own and renamed into place, so two processes may share the folder.
class RasterCache {
 public:
  // The folder entries live in; empty (the default) keeps nothing on disk.
  static void SetDir(const std::string& dir);
  static const std::string& Dir();

  // The raster of a picture whose file holds `content`, at w x h pixels; null
  // when none is kept (or the entry cannot be used, logged). The caller frees it.
  static SDL_Surface* Load(const std::string& content, int w, int h);
  // Keeps `surface` (32 bits a pixel) as the raster of `content` asked for
  // at askedWidth x askedHeight. False when it is not kept (no folder, an
  // unwritable one: logged once).
  static bool Store(const std::string& content, int askedWidth, int askedHeight, SDL_Surface* surface);

  // Keeps the folder within `maxBytes`, so rasters of art a newer version no
  // longer has do not pile up: the entries read least lately go first (a read
  // refreshes an entry's time), and leftovers of a write cut short with them.
  // Returns how many files went.
  static int Prune(std::uintmax_t maxBytes);

  // The entry file for `content` at w x h (tests).
  static std::string EntryPath(const std::string& content, int w, int h);

  struct Counts {
    long hits = 0;      // rasters read back
    long misses = 0;    // asked for, none kept
    long rejected = 0;  // kept but damaged or not matching
    long stored = 0;
  };
  static Counts counts();
  static void ResetCounts();
};

}  // namespace engine
