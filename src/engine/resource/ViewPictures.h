#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resource/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

// A picture a view draws: the sprite and the size it is drawn at in design
// units, the scales of the nodes above applied.
struct ViewPicture {
  std::shared_ptr<Sprite> sprite;
  Vec2 size;
  bool preserveAspect = false;
};

// The pictures of a view, read from its JSON without building it (inactive
// nodes included), so they can be rasterised before the view opens. Sizes
// follow the view loader's rules; what it would warn about is skipped quietly.
std::vector<ViewPicture> PicturesOf(const nlohmann::ordered_json& view);

// The texts of a view as its nodes would hold them once built (inactive
// nodes included), for rendering them before the view opens. A text shown
// at a scale other than 1 is left out: it is rendered at its own size.
std::vector<Text> TextsOf(const nlohmann::ordered_json& view);

// The skeletons a view's nodes play, by name, each once, so they can be
// read before the view opens.
std::vector<std::string> SkeletonsOf(const nlohmann::ordered_json& view);

// The names of the pictures a view's nodes show, each once (inactive nodes
// included), so their files can be checked before the view is ever opened.
std::vector<std::string> SpriteNamesOf(const nlohmann::ordered_json& view);

}  // namespace engine
