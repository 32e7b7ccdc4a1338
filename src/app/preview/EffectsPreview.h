#pragma once

namespace engine {
class Node;
}

namespace bm {

// The game screen with its skeletal effects playing over the sample board
// (--demo effects): bursts of a few numbers, the grand 20, the star burst,
// a star beam's pop, the collect flash at the star button, the combo
// banner going through its six levels, four star beams flying to the
// board's edges, the cut at every link and the in-round gift.
class EffectsPreview {
 public:
  static engine::Node* Build(engine::Node* root);
};

}  // namespace bm
