#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/App.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/Viewport.h"
#include "engine/ui/DrawOrder.h"

namespace engine {

class Atlas;
struct DrawRecord;
struct DrawnPiece;
class Sprite;
struct SpriteTexture;
class KeptFrame;
class LayerCache;
class TextCache;

// What the last frame cost the renderer.
struct FrameStats {
  int draws = 0;         // draw items that reached the window or the still layer
  double pixels = 0;     // pixels covered, counted by the boxes of the draws (clipped)
  bool layered = false;  // the still layer stood in for the clear
  bool layerRedrawn = false;
  // Window pixels the frame had to draw again: the changed areas when only
  // they were drawn over the kept frame, else the whole window.
  double damaged = 0;
  bool partial = false;  // only the changed areas were drawn
  // Pixels covered in whole windows.
  double Screens(int width, int height) const {
    return width > 0 && height > 0 ? pixels / (double(width) * height) : 0;
  }
};

// A frame read back from the renderer, RGBA bytes, rows top to bottom.
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Pixel at window coordinates; black outside the frame.
  SDL_Color At(int x, int y) const;
};

// Draws the scene through SDL_Renderer into the window, the 720 x 1600
// design space scaled to fit with letterboxing (black bars), in the order
// CollectDrawOrder gives. Textures of sprites and texts are cached, so an
// unchanged frame makes no new texture.
class Renderer {
 public:
  // Pictures whose covered part is at most this share of their box are drawn
  // clipped to it (0: never; tests compare against that).
  static inline double marginClipShare = 0.9;
  // Frames drawn by DrawIfChanged draw only what changed over the kept last
  // frame when that is a small part of it (false: always whole; tests and
  // the idle benchmark compare against that).
  static inline bool partialFrames = true;
  // Where presents keep the window's buffer, the changed areas are drawn
  // onto it (false: over the kept texture, as elsewhere; tests cover both).
  static inline bool partialOnWindow = true;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Opens the window and the renderer (accelerated, else software). False
  // with a logged error when neither can be made.
  bool Init(const AppOptions& options);
  // Render and Present.
  void Draw(Node& root);
  // Render and Present unless the frame would show exactly what the last
  // presented one shows (and `force` is false). True when it presented.
  // A frame in which little changed is drawn over the last one, kept in a
  // texture: only the changed areas, then the whole copied onto the window.
  bool DrawIfChanged(Node& root, bool force = false);
  // Reads the kept last frame back (what DrawIfChanged showed last: the
  // window's own buffer where presents keep it, else the texture). False
  // when none is kept.
  bool ReadKeptFrame(FramePixels& out);
  // Whether a present leaves the window's buffer as it was drawn (the
  // software renderer's surface, a single-buffered or preserving EGL
  // surface): then the changed areas are drawn straight onto the window.
  bool windowKeepsFrames() const { return windowKeeps_; }
  // Draws the frame into the back buffer without showing it.
  void Render(Node& root);
  void Present();
  // Rasterises a picture at the size it will be drawn at (design units), so
  // the frame that first shows it does not have to. False when it cannot be.
  bool Prepare(Sprite& sprite, Vec2 size, bool preserveAspect = false);
  // Renders a text (unscaled) ahead of the frame that first shows it.
  bool Prepare(const Text& text);
  // Readies the still layer for the window's size ahead of the first frame
  // that has one (that frame stalls otherwise). Call it between frames.
  void PrepareStillLayer();
  // Draws the still layer `view` will have when it first shows, from the
  // view as it stands (a copy will do: the layer is known by its looks), so
  // that frame only copies it; the layer shown now stays. Call it between
  // frames. False when `view` has no still layer or it cannot be drawn.
  bool PrepareStillLayer(Node& view);
  // Waits until the renderer has drawn everything queued (a present alone
  // does not make an offscreen GL renderer draw).
  void Finish();
  const FrameStats& lastFrame() const { return stats_; }
  // The window areas the last frame drew again, when it drew only them
  // (lastFrame().partial).
  const std::vector<SDL_Rect>& lastAreas() const { return damage_; }
  // Frames shown so far.
  long presentCount() const { return presents_; }
  // Whether presents wait for the display's refresh.
  bool vsync() const { return vsync_; }
  // Offscreen, where a present swaps nothing, frames a GL driver may still
  // hold queued: a present waits for the oldest once this many are.
  static constexpr int kFramesInFlight = 2;
  // Every this many presents, memory freed meanwhile goes back to the system.
  static constexpr long kTrimPresents = 120;
  // And after a picture of at least this many pixels is rasterised ahead.
  static constexpr double kTrimPixels = 256.0 * 1024;
  // Presents whose drawing may still be queued (offscreen GL only; 0 elsewhere).
  int framesInFlight() const { return static_cast<int>(inFlight_.size()) + unfenced_; }
  // Times the still layer has been drawn.
  long layerRedrawCount() const;
  // Times a still layer has been drawn ahead of its screen.
  long layerAheadCount() const;
  // Window-sized still-layer textures held now.
  int layerTextureCount() const;
  // Renders `root` and reads the frame back (then shows it).
  bool Capture(Node& root, FramePixels& out);
  // Saves the last scene drawn (re-rendered, since a shown frame cannot be
  // read back reliably) as PNG. False when nothing was drawn or on failure.
  bool SaveScreenshot(const std::string& path);
  bool SaveScreenshot(Node& root, const std::string& path);

  // The mapping of the last frame (follows window resizes).
  const Viewport& viewport() const { return viewport_; }
  bool isSoftware() const { return software_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdl() const { return renderer_; }
  // Text textures held now, and rendered so far.
  int cachedTextCount() const;
  long textRenderCount() const;
  // Numbers drawn from glyph rasters (on by default); off renders them whole.
  void UseGlyphRuns(bool on);
  // The shared pages small pictures and texts are drawn from.
  const Atlas* atlas() const { return atlas_.get(); }
  // Keeps what every frame and still layer draws from now on in `into`
  // (null: no more), for a benchmark's bare program to draw the same.
  void Record(DrawRecord* into) { record_ = into; }

 private:
  using Solid = std::array<SDL_Rect, 9>;  // one per part of SolidParts
  struct ClipEntry {
    Node* node;
    SDL_Rect rect;
    bool empty;
  };

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  bool ttfStarted_ = false;
  Viewport viewport_;
  Node* lastRoot_ = nullptr;
  std::unique_ptr<Atlas> atlas_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<LayerCache> layer_;
  std::unique_ptr<KeptFrame> kept_;
  void (*glFinish_)() = nullptr;
  void (*glFlush_)() = nullptr;  // offscreen GL only
  // Offscreen GL: a fence per present still drawing, oldest first (none
  // where the context has no fences: presents since the last finish are counted).
  using FenceSync = void* (*)(unsigned, unsigned);
  using ClientWaitSync = unsigned (*)(void*, unsigned, uint64_t);
  using DeleteSync = void (*)(void*);
  FenceSync glFenceSync_ = nullptr;
  ClientWaitSync glClientWaitSync_ = nullptr;
  DeleteSync glDeleteSync_ = nullptr;
  std::vector<void*> inFlight_;
  int unfenced_ = 0;
  // Waits until at most `frames` presents may still be drawing.
  void BoundFramesInFlight(int frames);
  bool vsync_ = false;
  bool windowKeeps_ = false;
  bool windowHolds_ = false;  // the window's buffer holds the last DrawIfChanged frame
  int heldWidth_ = 0, heldHeight_ = 0;
  bool capturing_ = false;
  float flipHeight_ = 0;  // > 0: geometry and clips are mirrored in y (drawing the still layer)
  long presents_ = 0;
  FrameStats stats_;
  uint64_t renderedSignature_ = 0;
  uint64_t presentedSignature_ = 0;
  bool presentedOnce_ = false;
  // Reused every frame so drawing allocates nothing once warm.
  std::vector<DrawItem> items_;
  std::vector<size_t> layerItems_;
  std::vector<size_t> restItems_;
  std::vector<size_t> allItems_;
  std::vector<SDL_Rect> rects_;
  std::vector<double> areas_;
  std::vector<Solid> solids_;
  std::vector<SDL_Rect> holes_;
  std::vector<SDL_Rect> uncovered_;
  std::vector<SDL_Rect> margins_;
  // Per drawn node: its look's hash, the frame it last changed and was last seen.
  struct ItemHistory {
    uint64_t hash = 0;
    uint64_t changed = 0;
    uint64_t seen = 0;
  };
  std::unordered_map<const Node*, ItemHistory> history_;
  std::vector<char> restless_;   // per item of this frame: changed lately
  std::vector<uint64_t> looks_;  // per item of this frame: its look's hash
  // The items of the last frame DrawIfChanged drew, and of this one.
  std::vector<KeptFrame::Item> keptItems_, nowItems_;
  std::vector<SDL_Rect> damage_;  // this frame's areas to draw again
  SDL_Rect damageClip_{};         // while drawing one of them: every clip is cut to it
  std::vector<size_t> areaItems_;
  uint64_t frameNumber_ = 0;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<ClipEntry> clips_;
  DrawRecord* record_ = nullptr;
  std::vector<DrawnPiece>* recordInto_ = nullptr;  // while a frame or a layer is drawn
  size_t drawingIndex_ = 0;                        // the item DrawList draws now
  SDL_Rect clipNow_{};                             // the clip set last, in window pixels

  void UpdateViewport();
  SDL_Rect ViewportRect() const;
  const ClipEntry& ClipFor(Node* clipNode);
  // Collects the draw order of `root` and its signature.
  void Collect(Node& root);
  // Each collected item's screen box, covered area and margin (and its solid parts when asked).
  void MeasureItems(bool withSolids);
  // `keep`: a DrawIfChanged frame, which may draw over the kept frame
  // (`force`: the window lost what it showed).
  void RenderCollected(bool keep = false, bool force = false);
  // Paints the window's black or the still layer under `area` (window pixels)
  // of the current target, but for `holes` (what opaque pictures drawn next
  // cover whole); the pixels painted.
  double Underlay(const SDL_Rect& area, const std::vector<SDL_Rect>& holes, bool layered, bool ontoWindow);
  // Asks for presents that keep the window's buffer; whether they do.
  bool KeepWindowFrames();
  // The still layer's signature: layerItems_ by their looks and clips.
  uint64_t LayerSignature();
  // Updates history_ and restless_ for this frame's items.
  void NoteChanges();
  void DrawList(const std::vector<size_t>& indices, const SDL_Rect& whole);
  // Screen box of what an item draws (a pixel of margin for snapping); empty
  // when nothing. `area`: the pixels it covers, without the margin.
  // `solid`, if given: window pixels the item covers whole (see SolidRects).
  // `margin`, if given: the clip a picture with a wide transparent margin is
  // drawn with (empty when none).
  SDL_Rect ItemRect(const DrawItem& item, double* area, Solid* solid = nullptr, SDL_Rect* margin = nullptr);
  // Window pixels the covered part of a picture drawn at `world` (dw x dh,
  // signs of `size` mirroring it) can change.
  SDL_Rect CoverRect(const Affine& world, float dw, float dh, Vec2 size, const SpriteTexture& st) const;
  // How far drawing moves such a picture to land on whole pixels.
  SDL_FPoint SnapOf(const Affine& world, float dw, float dh, Vec2 size, const SpriteTexture& st) const;
  // A margin clip is worth it for pictures of at least this many pixels.
  static constexpr double kMarginClipArea = 512;
  // Window pixels an opaque picture's solid texels cover whole when drawn
  // (fully opaque, unfilled; unrotated, or round and opaque about its
  // middle); empty rectangles when none.
  Solid SolidRects(const DrawItem& item, const Affine& world, float dw, float dh, const SpriteTexture& st);
  // And a turned round one opaque about its middle: bands inside that circle.
  Solid TurnedSolidRects(const Affine& world, float dw, float dh, const SpriteTexture& st) const;
  // SDL_RenderGeometry of vertices_ and a clip rectangle, mirrored while flipHeight_ is set.
  void Geometry(SDL_Texture* texture, const int* indices, int count);
  void SetClip(const SDL_Rect& rect);
  void DrawImage(const DrawItem& item);
  void DrawText(const DrawItem& item);
  void Quad(const Affine& world, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, SDL_Color color);
  void Pie(const Affine& world, float w, float h, float u0, float v0, float u1, float v1, float amount,
           bool anticlockwise, SDL_Color color);
  // Moves texture coordinates 0..1 of the vertices into `uv`.
  void MapUv(const SDL_FRect& uv);
  // Adds the draw of vertices_ (texture coordinates still 0..1) to the record.
  void Note(const std::string& picture, int rasterWidth, int rasterHeight, const Text* text,
            const int* indices, int count, bool blend, bool exact);
  // Draws the still layer's items into the record's layer of `signature` too.
  void DrawLayerList(const SDL_Rect& whole, uint64_t signature);
  SDL_FPoint ToScreen(const Affine& world, float x, float y) const;
};

}  // namespace engine
