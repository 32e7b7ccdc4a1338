#pragma once
#include "engine/core/Math.h"

namespace engine {

// Maps the 720 x 1600 design space (origin at the centre, y up) into a window
// of any size, scaled to fit with letterboxing.
struct Viewport {
  static constexpr float kDesignWidth = 720;
  static constexpr float kDesignHeight = 1600;

  int windowWidth = 450;
  int windowHeight = 1000;

  float Scale() const {
    float sx = windowWidth / kDesignWidth, sy = windowHeight / kDesignHeight;
    return sx < sy ? sx : sy;
  }
  float OffsetX() const { return (windowWidth - kDesignWidth * Scale()) * 0.5f; }
  float OffsetY() const { return (windowHeight - kDesignHeight * Scale()) * 0.5f; }

  // Window pixel (y down) to design point (y up).
  Vec3 ScreenToDesign(float px, float py) const {
    float s = Scale();
    return {(px - OffsetX()) / s - kDesignWidth * 0.5f, kDesignHeight * 0.5f - (py - OffsetY()) / s, 0};
  }
  Vec3 DesignToScreen(const Vec3& d) const {
    float s = Scale();
    return {OffsetX() + (d.x + kDesignWidth * 0.5f) * s, OffsetY() + (kDesignHeight * 0.5f - d.y) * s, 0};
  }
};

}  // namespace engine
