#pragma once
#include <cstdlib>

#include "engine/render/Renderer.h"

namespace bm::test {

// Pixels of two frames that differ by more than `tolerance` in a colour
// channel; -1 when the frames are not the same size.
inline int Differences(const engine::FramePixels& a, const engine::FramePixels& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])) > tolerance) {
        ++n;
        break;
      }
  return n;
}

}  // namespace bm::test
