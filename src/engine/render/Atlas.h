#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// A rectangle of a shared texture page. Small pictures and texts share pages
// so that consecutive draws use one texture and the driver batches them.
struct AtlasRegion {
  uint64_t page = 0;  // serial of the page, 0 for none
  int index = -1;     // region within the page
  SDL_Rect rect{0, 0, 0, 0};
  SDL_FRect uv{0, 0, 1, 1};  // x, y, w, h in texture coordinates
  bool opaque = false;       // no transparent pixel in the picture
  int pageRows = 0;          // the page's height that uv was worked out for
  explicit operator bool() const { return page != 0; }
};

// Skyline-packed texture pages for one SDL_Renderer. A page that has not been
// drawn from for a while is freed; so is a full page of which little is still
// in use (its live regions get made again on a fresh page), which keeps
// changing texts from growing memory without bound. On GL a page starts an
// eighth of its full height and grows, its pixels copied, as its regions
// need: a texture is paid for whole when it is made, and most pages are
// never full.
class Atlas {
 public:
  static constexpr int kDefaultPageSize = 2048;
  static constexpr int kMaxRegionSide = 512;
  static constexpr uint64_t kMaxAge = 120;  // frames

  explicit Atlas(SDL_Renderer* renderer, int pageSize = kDefaultPageSize);
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // The atlas of `renderer`, null when it has none.
  static Atlas* For(SDL_Renderer* renderer);

  // Copies `surface` into a page, its edge pixels repeated into a 1 px
  // border so filtering never reads a neighbour. Empty region when the
  // picture is larger than kMaxRegionSide or no texture can be made.
  AtlasRegion Add(SDL_Surface* surface, bool opaque);
  // The page texture of a region, marked as used this frame; null when the
  // page has been freed (the owner then makes the region again). A page that
  // grew is a new texture of another height: the texture and `region.uv`
  // hold until the next Add.
  SDL_Texture* Use(AtlasRegion& region);
  // Whether the page of a region is still there (does not count as a use).
  bool Has(const AtlasRegion& region) const;
  // Once per frame after drawing.
  void EndFrame();

  int pageCount() const { return static_cast<int>(pages_.size()); }
  // Texture rows of every page: what the pages hold in memory.
  int pageRows() const;
  int regionCount() const;
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  struct Slot {
    SDL_Rect rect;  // with its border
    uint64_t lastUse;
  };
  struct Segment {
    int x, y, w;  // the rows [0, y) of columns [x, x + w) are taken
  };
  struct Page {
    uint64_t serial = 0;
    SDL_Texture* texture = nullptr;
    int rows = 0;  // of the texture
    std::vector<Slot> slots;
    std::vector<Segment> skyline;  // left to right, covering the page's width
    bool full = false;
    uint64_t lastUse = 0;
  };

  SDL_Renderer* renderer_;
  int pageSize_;
  void* copyImage_ = nullptr;  // glCopyImageSubData, where pages can grow
  void* getInteger_ = nullptr;
  std::vector<Page> pages_;
  uint64_t frame_ = 1;
  uint64_t nextSerial_ = 1;

  Page* Find(uint64_t serial);
  bool Place(Page& page, int w, int h, SDL_Rect& out);
  SDL_Texture* MakeTexture(int rows);
  bool Grow(Page& page, int rows);
};

}  // namespace engine
