// The pictures and texts of one frame as a bare program would see them:
// files, sizes and places only, nothing of the engine. Written to a file, they
// let a bare program in a process of its own draw the game's frame.
#pragma once
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/Viewport.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bench {

struct BarePiece {
  std::string picture;   // an SVG file; empty for a text or a filled rectangle
  std::string text;      // the first line of a text
  std::string font;      // the text's font file
  int pixelSize = 0;     // the text's size on screen
  float cx = 0, cy = 0;  // centre on screen
  float w = 0, h = 0;    // size on screen; a text takes the size it rasterises to
  float angle = 0;       // degrees clockwise on screen
  float r = 1, g = 1, b = 1, a = 1;
};

struct BarePieces {
  int windowWidth = 0, windowHeight = 0;
  std::vector<BarePiece> pieces;
};

// Every visible picture and text of the tree under `root`, in draw order.
inline BarePieces CollectPieces(engine::Node& root, const engine::Viewport& viewport) {
  BarePieces out{viewport.windowWidth, viewport.windowHeight, {}};
  std::vector<engine::DrawItem> items;
  engine::CollectDrawOrder(root, items);
  const float s = viewport.Scale();
  for (const engine::DrawItem& item : items) {
    engine::Affine m = item.node->WorldMatrix();
    engine::Vec3 centre = viewport.DesignToScreen(m.Apply({0, 0, 0}));
    BarePiece p;
    p.cx = centre.x;
    p.cy = centre.y;
    // Design space turns counter-clockwise with y up; the screen's y runs down.
    p.angle = -m.RotationDeg();
    if (const engine::Image* img = item.image) {
      if (img->color.a * item.alpha <= 0.001f) continue;
      p.w = std::fabs(img->size.x) * m.ScaleX() * s;
      p.h = std::fabs(img->size.y) * m.ScaleY() * s;
      if (p.w < 1 || p.h < 1) continue;
      if (img->sprite) p.picture = img->sprite->path;
      p.r = img->color.r;
      p.g = img->color.g;
      p.b = img->color.b;
      p.a = img->color.a * item.alpha;
    } else if (const engine::Text* t = item.text) {
      if (t->color.a * item.alpha <= 0.001f || t->text.empty()) continue;
      p.text = t->text.substr(0, t->text.find('\n'));
      p.font = engine::FontLibrary::FontFile(t->face);
      p.pixelSize = int(std::lround(t->fontSize * m.ScaleY() * s));
      if (p.pixelSize < 1) continue;
      p.a = t->color.a * item.alpha;
    } else {
      continue;
    }
    out.pieces.push_back(std::move(p));
  }
  return out;
}

inline nlohmann::json ToJson(const BarePieces& f) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const BarePiece& p : f.pieces)
    pieces.push_back({{"picture", p.picture},
                      {"text", p.text},
                      {"font", p.font},
                      {"size", p.pixelSize},
                      {"cx", p.cx},
                      {"cy", p.cy},
                      {"w", p.w},
                      {"h", p.h},
                      {"angle", p.angle},
                      {"rgba", {p.r, p.g, p.b, p.a}}});
  return {{"width", f.windowWidth}, {"height", f.windowHeight}, {"pieces", pieces}};
}

inline BarePieces FromJson(const nlohmann::json& j) {
  BarePieces f{j.at("width").get<int>(), j.at("height").get<int>(), {}};
  for (const nlohmann::json& q : j.at("pieces")) {
    BarePiece p;
    p.picture = q.at("picture").get<std::string>();
    p.text = q.at("text").get<std::string>();
    p.font = q.at("font").get<std::string>();
    p.pixelSize = q.at("size").get<int>();
    p.cx = q.at("cx").get<float>();
    p.cy = q.at("cy").get<float>();
    p.w = q.at("w").get<float>();
    p.h = q.at("h").get<float>();
    p.angle = q.at("angle").get<float>();
    const auto& c = q.at("rgba");
    p.r = c.at(0).get<float>();
    p.g = c.at(1).get<float>();
    p.b = c.at(2).get<float>();
    p.a = c.at(3).get<float>();
    f.pieces.push_back(std::move(p));
  }
  return f;
}

}  // namespace bench
