#pragma once
#include <map>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "frame/Singleton.h"

namespace bm {

// Face and edge colours of the block pictures, read from "Config/blockStyle"
// (written by tools/make_art.py with the pictures, so the two never drift).
// The number on a block is outlined in the block's edge colour.
class BlockStyle : public Singleton<BlockStyle> {
 public:
  BlockStyle();

  // Colours for a block number (1..20, 100 for a star, -1 for the game-over look);
  // a number without an entry gets a neutral grey.
  engine::Color Face(int num) const;
  engine::Color Edge(int num) const;
  bool Has(int num) const { return styles_.count(num) > 0; }

  // Font size of the number: 52 for one digit, 46 for two.
  static int NumberSize(int num);
  // Writes a number into a block's "num" text: the digits (empty for a star,
  // 0 or less, or above 20), the size and the outline colour.
  void DressNumber(engine::Text& text, int num) const;
  // The grey game-over look keeps the number; its outline turns to the grey edge.
  void DressGameOver(engine::Text& text) const { text.outlineColor = Edge(-1); }

 private:
  struct Style {
    engine::Color face, edge;
  };
  std::map<int, Style> styles_;
};

}  // namespace bm
