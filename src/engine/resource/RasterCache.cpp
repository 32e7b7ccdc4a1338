/*
 * Keeps rasterised pictures on disk, so a later start can load pixels instead of rasterising
 * again. An entry is named by a hash of the picture file's content and the size asked for, and
 * holds a fixed header followed by tightly packed 32-bit pixels. Store writes such a file under a
 * temporary name and renames it into place; Load checks everything in it before handing out a
 * surface, and Prune deletes the entries that have gone unread longest. All of them work in the
 * one folder given to SetDir, and do nothing while it is empty.
 */
#include "engine/resource/RasterCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Function-local statics are built on first use, so the cache can also be called while other
// globals are being initialised.
std::string& Folder() {
  static std::string dir;
  return dir;
}
RasterCache::Counts& Tally() {
  static RasterCache::Counts counts;
  return counts;
}
bool& ToldUnwritable() {
  static bool told = false;
  return told;
}

constexpr char kMagic[8] = {'B', 'M', 'R', 'A', 'S', 'T', '1', '\0'};

// Written and read as raw bytes, so a change of field order or meaning makes existing files
// unreadable or, worse, misread.
struct Header {
  char magic[8];
  uint64_t content[2];  // the picture file's hash
  uint64_t contentSize;
  int32_t askedWidth;  // the size asked for (the key)
  int32_t askedHeight;
  int32_t width;  // the raster's own (the rasteriser may round)
  int32_t height;
  uint32_t format;  // SDL pixel format of the raster
  uint32_t reserved;
  uint64_t check;  // of the header before it and every pixel
};
// The fields add up to 8 + 16 + 8 + 16 + 4 + 4 + 8 = 64, so there is no padding whose stray bytes
// could enter the hash or the file.
static_assert(sizeof(Header) == 64);

// r has to lie between 1 and 63, since shifting a 64-bit value by 64 is undefined.
uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
// Spreads each input bit over the whole word. Every step can be undone, so different inputs never
// meet in one result.
uint64_t Finish(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

// Two lanes of a word-at-a-time hash; not for secrets, only to tell contents apart.
struct Hasher {
  uint64_t a = 0x9E3779B97F4A7C15ULL, b = 0xC2B2AE3D27D4EB4FULL;
  uint64_t length = 0;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) Word(p + i, 8);
    // The last 1 to 7 bytes are padded with zeros by Word. The length mixed in at the end still
    // tells such data from data that really ends in zeros.
    if (i < n) Word(p + i, n - i);
    length += n;
  }
  void Word(const unsigned char* p, size_t n) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    a = Rotl((a ^ w) * 0x9E3779B97F4A7C15ULL, 29);
    // Takes in the new a, so the second lane depends on the first as well as on the order of the
    // words.
    b = Rotl((b + w) * 0xC2B2AE3D27D4EB4FULL, 31) ^ a;
  }
  uint64_t first() const { return Finish(a ^ length); }
  uint64_t second() const { return Finish(b + length * 0x165667B19E3779F9ULL); }
};

// Fills only what identifies an entry and leaves the other fields zero; Store adds the raster's
// size, format and check.
Header KeyOf(const std::string& content, int w, int h) {
  Hasher hash;
  hash.Add(content.data(), content.size());
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.content[0] = hash.first();
  header.content[1] = hash.second();
  header.contentSize = content.size();
  header.askedWidth = w;
  header.askedHeight = h;
  return header;
}

// Covers the 56 bytes before check, so all other header fields must be final before this is
// called.
uint64_t CheckOf(const Header& header, const void* pixels, size_t bytes) {
  Hasher hash;
  hash.Add(&header, offsetof(Header, check));
  hash.Add(pixels, bytes);
  return hash.first();
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Uses the size asked for, not the raster's own, because that is all Load knows. Asking for 100 x
// 50 gives 32 hex digits and "-100x50.raster".
std::string NameOf(const Header& key) {
  return Hex(key.content[0]) + Hex(key.content[1]) + "-" + std::to_string(key.askedWidth) + "x" +
         std::to_string(key.askedHeight) + ".raster";
}

// The file stays where it is; a later Store for the same picture and size renames a new one over
// it.
void Reject(const std::string& path, const std::string& why) {
  ++Tally().rejected;
  Log::Warning("raster cache entry " + path + " " + why + "; it is ignored and made again");
}

// Warns once for each SetDir, as every picture stored would otherwise repeat the message.
void TellUnwritable(const std::string& what) {
  if (ToldUnwritable()) return;
  ToldUnwritable() = true;
  Log::Warning("the raster cache folder " + Folder() + " cannot be written (" + what +
               "); pictures are rasterised again on every start");
}

// write may take fewer bytes than offered, so it goes on from where the last call stopped.
bool WriteAll(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t wrote = ::write(fd, p, n);
    if (wrote <= 0) return false;
    p += wrote;
    n -= static_cast<size_t>(wrote);
  }
  return true;
}

// Marks an entry as read now, for Prune; at most once an hour, so a start
// does not rewrite every entry's time.
void Refresh(const std::string& path) {
  // Errors are dropped: a time that cannot be updated only makes the entry look older to Prune.
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  const auto then = fs::last_write_time(path, ec);
  if (!ec && now - then > std::chrono::hours(1)) fs::last_write_time(path, now, ec);
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void RasterCache::SetDir(const std::string& dir) {
  Folder() = dir;
  ToldUnwritable() = false;
}

const std::string& RasterCache::Dir() { return Folder(); }

RasterCache::Counts RasterCache::counts() { return Tally(); }

void RasterCache::ResetCounts() { Tally() = {}; }

std::string RasterCache::EntryPath(const std::string& content, int w, int h) {
  if (Folder().empty()) return "";
  return Folder() + "/" + NameOf(KeyOf(content, w, h));
}

// Returns a new surface that the caller must free, or null when the picture has to be rasterised.
// A file that is absent or unreadable counts as a miss, one with wrong contents as rejected.
SDL_Surface* RasterCache::Load(const std::string& content, int w, int h) {
  if (Folder().empty() || w <= 0 || h <= 0) return nullptr;
  const Header key = KeyOf(content, w, h);
  const std::string path = Folder() + "/" + NameOf(key);
  std::string bytes;
  std::error_code ec;
  if (!fs::exists(path, ec) || !Paths::ReadFile(path, bytes)) {
    ++Tally().misses;
    return nullptr;
  }
  Header header{};
  if (bytes.size() < sizeof header) {
    Reject(path, "is cut short");
    return nullptr;
  }
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
    Reject(path, "is not a raster");
    return nullptr;
  }
  // Sizes are checked against the length before anything is allocated for them.
  const long long rw = header.width, rh = header.height;
  // The upper bound keeps the product below in range: 65536 * 65536 * 4 is 2^34, which fits a
  // 64-bit size_t.
  if (rw <= 0 || rh <= 0 || rw > 65536 || rh > 65536) {
    Reject(path, "has no sound size");
    return nullptr;
  }
  const size_t pixelBytes = size_t(rw) * size_t(rh) * 4;
  // The length must match exactly. A 100 x 50 raster has 20000 bytes of pixels, so its file has
  // 20064.
  if (bytes.size() != sizeof header + pixelBytes) {
    Reject(path, "has " + std::to_string(bytes.size()) + " bytes, not " +
                     std::to_string(sizeof header + pixelBytes));
    return nullptr;
  }
  const char* pixels = bytes.data() + sizeof header;
  if (CheckOf(header, pixels, pixelBytes) != header.check) {
    Reject(path, "is damaged (its check does not match)");
    return nullptr;
  }
  // The file name already carries the hash and size, but a file can be renamed or copied, so the
  // header has to agree as well.
  if (header.content[0] != key.content[0] || header.content[1] != key.content[1] ||
      header.contentSize != key.contentSize || header.askedWidth != w || header.askedHeight != h) {
    Reject(path, "was made from another picture or size");
    return nullptr;
  }
  // The length test and the row copies both count on four bytes per pixel.
  if (SDL_BITSPERPIXEL(header.format) != 32 || SDL_BYTESPERPIXEL(header.format) != 4) {
    Reject(path, "holds pixels of another kind");
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(rw), int(rh), 32, header.format);
  if (!surface) return nullptr;
  // Goes row by row because the surface's pitch may be wider than the packed rows of the file.
  for (long long y = 0; y < rh; ++y)
    std::memcpy(static_cast<char*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                pixels + size_t(y * rw * 4), size_t(rw) * 4);
  ++Tally().hits;
  Refresh(path);
  return surface;
}

// Removes entries, oldest first, until the rest fit in maxBytes, and returns how many files went,
// stale temporary ones included. With a limit of 100 and sizes 60, 50 and 30 from the oldest on,
// dropping the 60 leaves 80 and ends it.
int RasterCache::Prune(std::uintmax_t maxBytes) {
  if (Folder().empty()) return 0;
  struct Entry {
    fs::path path;
    fs::file_time_type time;
    std::uintmax_t size;
  };
  std::vector<Entry> entries;
  std::uintmax_t total = 0;
  int removed = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Separate from ec, so a file that vanishes during the scan is skipped without ending the
    // loop.
    std::error_code e;
    const auto time = fs::last_write_time(it->path(), e);
    if (e) continue;
    if (EndsWith(name, ".tmp")) {
      // Another start may be writing this one now; only an old one is left over.
      if (now - time > std::chrono::minutes(10) && fs::remove(it->path(), e)) ++removed;
      continue;
    }
    if (!EndsWith(name, ".raster")) continue;
    const auto size = fs::file_size(it->path(), e);
    if (e) continue;
    entries.push_back({it->path(), time, size});
    total += size;
  }
  // The time is that of the last write or Refresh, so the order follows the last reading only to
  // about an hour.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
  for (const Entry& entry : entries) {
    if (total <= maxBytes) break;
    std::error_code e;
    if (fs::remove(entry.path, e)) ++removed;
    total -= entry.size;
  }
  if (removed > 0)
    Log::Info("raster cache: " + std::to_string(removed) + " old files removed, " +
              std::to_string(total / 1024) + " KB kept");
  return removed;
}

// Only reads the surface, which stays the caller's. Surfaces that need locking or have another
// pixel width are refused without a warning.
bool RasterCache::Store(const std::string& content, int askedWidth, int askedHeight, SDL_Surface* surface) {
  if (Folder().empty() || !surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface))
    return false;
  const int w = surface->w, h = surface->h;
  Header header = KeyOf(content, askedWidth, askedHeight);
  header.width = w;
  header.height = h;
  header.format = surface->format->format;
  // Packing the rows drops the pitch, so neither the file nor its check depends on padding bytes
  // in the surface.
  std::string pixels(size_t(w) * size_t(h) * 4, '\0');
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.data() + size_t(y) * w * 4,
                static_cast<const char*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                size_t(w) * 4);
  header.check = CheckOf(header, pixels.data(), pixels.size());

  std::error_code ec;
  fs::create_directories(Folder(), ec);
  if (ec) {
    TellUnwritable(ec.message());
    return false;
  }
  // A name no other writer uses, renamed over the entry when whole: a reader
  // sees the old entry, the new one or none, never half of one.
  static std::atomic<unsigned> serial{0};
  const std::string path = Folder() + "/" + NameOf(header);
  // Lies in the same folder, so the rename stays within one file system. The process id separates
  // programs, the serial separates calls within one, and the ending lets Prune find leftovers.
  const std::string tmp = path + "." + std::to_string(getpid()) + "." + std::to_string(serial++) + ".tmp";
  // O_EXCL makes the open fail if the name exists, instead of writing into another file.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    TellUnwritable(std::strerror(errno));
    return false;
  }
  const bool wrote = WriteAll(fd, &header, sizeof header) && WriteAll(fd, pixels.data(), pixels.size());
  // Closed even after a failed write, so the descriptor is not leaked. The result counts because
  // some file systems report a write error only here.
  const bool closed = ::close(fd) == 0;
  if (!wrote || !closed) {
    TellUnwritable(std::strerror(errno));
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    TellUnwritable(ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  ++Tally().stored;
  return true;
}

}  // namespace engine
