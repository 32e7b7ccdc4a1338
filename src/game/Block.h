#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Node;
}

namespace bm {

// The view of one block on the board: a node built from the template
// "Prefab/block", named by the block id, showing the block's number and
// standing at the centre of its cell. The board rules move it while it is
// dragged (LogicMgr::blockObjDic holds every view by id).
class Block : public engine::Component {
 public:
  // Id of the block record shown.
  int id = 0;
  // The view's node (the node this component sits on).
  engine::Node* go = nullptr;

  // Builds the view of block id under parent from "Prefab/block" and
  // registers it with LogicMgr; null and an error when the template is missing.
  static Block* Create(int id, engine::Node* parent);

  // Keeps the node and the id, shows the record and places the node in its cell.
  void init(engine::Node* go, int id);
  // Names the node with the id, shows "gold" and "gift" (when the node has
  // them) as the record carries them, and writes the record's number into
  // "num" (nothing for a star, 0 or less, or above 20); nothing when the
  // record is gone.
  void RefreshBlock();
  // The node's local position becomes the centre of the block's cell.
  void UpdatePos();
  // Takes the view off the board: ends the press when this is the pressed
  // block, forgets it in LogicMgr and destroys its node.
  void Destory();

  // Seconds a fall takes, whatever its height.
  static constexpr float kFallTime = 0.2f;
  // Drops the node to row min_r in kFallTime, easing in like a weight; then
  // redraws (unless the block falls onto an equal number and merges there)
  // and calls finish(id, min_r). A view destroyed mid-fall still calls finish,
  // on the next timer pass, so its block is never left busy.
  void Fall(int min_r, bool isFallToMerge, std::function<void(int, int)> finish);
  // Shakes the node around where it stands for `duration` seconds.
  void Shake(float duration);

  void OnDestroy() override;

 private:
  // The landing still owed by a fall in flight.
  std::function<void()> landing_;
};

}  // namespace bm
