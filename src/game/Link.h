#pragma once
#include <memory>

namespace engine {
class Node;
}

namespace bm {

// The bar between two linked blocks. It stands at the midpoint of the two
// block views and follows them while they move; its node comes from the pool
// "link" and is named like the pair ("12_13").
class Link {
 public:
  // Cells of the two blocks when the view was made.
  int r1 = -1, c1 = -1, r2 = -1, c2 = -1;
  int id1 = 0, id2 = 0;
  engine::Node* blockGo1 = nullptr;
  engine::Node* blockGo2 = nullptr;
  engine::Node* linkGo = nullptr;
  // Set up and following its blocks.
  bool isInit = false;

  // Seconds the bar takes to pop in.
  static constexpr float kShowTime = 0.2f;

  Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link();

  // Sets the view up under parent: the bar pops in between the views of
  // blocks id1 and id2, level for a pair in one row, upright for a pair in
  // one column. Without both views or records nothing is shown (logged).
  void Init(int id1, int id2, engine::Node* parent);
  // Back to the midpoint of the two block views.
  void UpdatePos();
  // Forgets the blocks and gives the bar back to its pool.
  void Dispose();

 private:
  std::weak_ptr<void> life1_, life2_, linkLife_;
  bool Alive() const;
};

}  // namespace bm
