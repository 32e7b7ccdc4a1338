#pragma once

namespace bm {

// What the quit window asks to leave; the values travel in window parameters.
enum class QuitType : int {
  Game = 1,         // the round, back to the menu
  Application = 2,  // the whole game
};

}  // namespace bm
