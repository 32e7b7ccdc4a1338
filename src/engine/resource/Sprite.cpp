#include "engine/resource/Sprite.h"

namespace engine {

struct Sprite::Cache {};

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

SDL_Texture* Sprite::TextureFor(SDL_Renderer*, int, int) { return nullptr; }

}  // namespace engine
