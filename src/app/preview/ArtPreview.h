#pragma once
#include <string>

namespace engine {
class Node;
}

namespace bm {

// Screens for judging the art (--demo art, art-overlays, art-popup, art-menu, art-sheet): the game screen
// built from its view with a sample board made of the block and link
// templates, and every picture of assets/Image on one sheet.
class ArtPreview {
 public:
  static bool Handles(const std::string& name);
  // Builds the named preview under the scene root; false (logged) when a view is missing.
  static bool Build(const std::string& name, engine::Node* root);
  // "Canvas" with the game view and a board of 1..20, a star, marks, links and the highlight.
  static engine::Node* BuildGame(engine::Node* root);
  // The game screen while the bomb is aimed: skill mask, row highlight, extra time,
  // combo banner and the tutorial finger between two cells.
  static engine::Node* BuildOverlays(engine::Node* root);
  // A pop-up over the game screen: dim, panel, title ribbon and the three buttons.
  static engine::Node* BuildPopup(engine::Node* root);
  // The three menu themes side by side: background, mode card, start, setting and pause
  // buttons, star strip and glow.
  static engine::Node* BuildMenuThemes(engine::Node* root);
  // "Canvas" with every sprite under Image/ on a labelled grid.
  static engine::Node* BuildSheet(engine::Node* root);
};

}  // namespace bm
