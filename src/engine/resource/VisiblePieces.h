#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

// The parts of a picture that hold a visible pixel, as boxes in fractions of
// the picture (x right, y down): horizontal bands, each cut to the runs of
// columns it shows. A texel of margin stays around what shows, so a filtered
// draw of the boxes alone samples exactly what the whole picture would; what
// is left out is transparent. Empty when the boxes would spare little (an
// opaque or nearly full picture), so such a picture is drawn whole.
std::vector<SDL_FRect> VisiblePieces(SDL_Surface* surface);

// The share of the picture the boxes cover (1 for none).
float Coverage(const std::vector<SDL_FRect>& pieces);

}  // namespace engine
