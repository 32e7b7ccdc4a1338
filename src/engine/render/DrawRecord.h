#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace engine {

// One draw of a frame as a program with plain textures of its own would make
// it: the picture's file and the raster size drawn from (or the text), where
// it lands, how it blends. Atlas pages and glyph pieces are left out: a text
// is one quad of the whole string, as it would be rendered on its own.
struct DrawnPiece {
  std::string picture;  // the picture's file; empty for a text or a plain colour
  int rasterWidth = 0, rasterHeight = 0;
  std::shared_ptr<const Text> text;  // rendered at pixelsPerUnit
  float pixelsPerUnit = 1;
  // Window pixels; texture coordinates run 0..1 over the picture or the text.
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  SDL_Rect clip{};
  bool blend = true;   // false: an opaque picture drawn without blending
  bool exact = false;  // drawn texel for pixel, sampled nearest
  double pixels = 0;   // covered, as the frame's figures count it
};

// What frames drew, for benchmarks that draw the same with plain SDL
// (Renderer::Record). Frames drawn whole keep everything that reached the
// window: the still layer's bands, then the pieces.
struct DrawRecord {
  std::vector<DrawnPiece> pieces;     // the last frame's, in draw order
  bool layered = false;               // the still layer was copied in place of the clear
  uint64_t layer = 0;                 // which one (a key of `layers`)
  std::vector<SDL_Rect> layerCopies;  // what of it, in window pixels
  double pixels = 0;                  // FrameStats::pixels of the frame
  // The pieces of every still layer drawn while recording, by its signature.
  std::map<uint64_t, std::vector<DrawnPiece>> layers;
};

}  // namespace engine
