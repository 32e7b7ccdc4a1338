#pragma once

namespace engine {
class App;
}

namespace bm {

// The scene shown while the game starts: the top-level "Canvas" node and
// the start view under it.
void BuildStartScene(engine::App& app);

}  // namespace bm
