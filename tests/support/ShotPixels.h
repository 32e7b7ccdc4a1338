// A screenshot read back from its PNG, so a test can say what must be seen
// where. Points and boxes are in design units, mapped to the picture's pixels
// as the game maps them to a window of the picture's size.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class App;
class Node;
struct FramePixels;
}  // namespace engine

namespace bm::test {

// Colour families of the art.
bool Golden(SDL_Color c);  // ribbons, primary buttons, coins, banners
bool Green(SDL_Color c);   // reward-video buttons
bool Rosy(SDL_Color c);    // cancel, quit, skip and close buttons
bool Lit(SDL_Color c);     // anything drawn over the night-blue ground: blocks, panels' texts
bool Dark(SDL_Color c);    // the ground under a dimming, an empty cell
bool White(SDL_Color c);   // the fill of a block's number

// The box a node's picture covers, in design units: its Image's size (else its
// Text's) times its scale, around where it stands.
struct Box {
  engine::Vec3 centre{};
  engine::Vec2 size{};
  // Whether the two boxes meet, or come nearer each other than `gap`.
  bool Overlaps(const Box& other, float gap = 0) const;
  // Whether `inner` lies inside this box kept `margin` in from every edge.
  bool Holds(const Box& inner, float margin = 0) const;
};
Box BoxOf(const engine::Node* node);

class ShotPixels {
 public:
  // An empty picture (every share 0) when the file cannot be read.
  explicit ShotPixels(const std::string& pngFile);
  // A frame read back from the renderer (what a window shows), not a file.
  explicit ShotPixels(const engine::FramePixels& frame);
  ~ShotPixels();
  ShotPixels(const ShotPixels&) = delete;
  ShotPixels& operator=(const ShotPixels&) = delete;

  bool ok() const { return pixels_ != nullptr; }
  SDL_Color At(const engine::Vec3& design) const;
  // The share (0..1) of the pixels in the box of `size` around `centre` that `kind` takes.
  double Share(const engine::Vec3& centre, engine::Vec2 size, bool (*kind)(SDL_Color)) const;
  // The same over the box of a node's picture (BoxOf).
  double Share(const engine::Node* node, bool (*kind)(SDL_Color)) const;

 private:
  SDL_Surface* pixels_ = nullptr;
};

// What a shot must show: at least `least` of a box in the colours `kind`
// takes; the box of a node's picture, or one given by its centre and size.
struct Seen {
  Seen(const char* what, const engine::Node* node, bool (*kind)(SDL_Color), double least = 0.5)
      : what(what), node(node), kind(kind), least(least) {}
  Seen(const char* what, engine::Vec3 centre, engine::Vec2 size, bool (*kind)(SDL_Color), double least = 0.5)
      : what(what), centre(centre), size(size), isBox(true), kind(kind), least(least) {}
  const char* what;
  const engine::Node* node = nullptr;
  engine::Vec3 centre{};
  engine::Vec2 size{};
  bool isBox = false;
  bool (*kind)(SDL_Color);
  double least;
};

// Where a screenshot called `name` goes under the build folder (the folder is
// made): screens/<name>.png from a 720 x 1600 window, else screens/<W>x<H>/,
// and en/ or <W>x<H>-en/ while BM_TEST_LANG makes the texts English.
std::string ShotFile(engine::App& app, const std::string& name);

// Saves the frame as ShotFile(name), for people to look at, reads it back and
// checks each of `seen` on it.
void ShotShows(engine::App& app, const std::string& name, const std::vector<Seen>& seen);

}  // namespace bm::test
