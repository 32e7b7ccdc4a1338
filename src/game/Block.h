#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
struct PointerEventData;
}  // namespace engine

namespace bm {

// The view of one block on the board: a node built from the template
// "Prefab/block", named by the block id, showing the block's number and
// standing at the centre of its cell. It takes the finger (press, drag,
// release), turns finger motion into cell moves for the board rules, and plays
// the block's own animations. The board rules move it while it is dragged
// (LogicMgr::blockObjDic holds every view by id).
class Block : public engine::Component {
 public:
  // Id of the block record shown.
  int id = 0;
  // The view's node (the node this component sits on).
  engine::Node* go = nullptr;
  // Where the finger wants the pressed view, in the board's local units.
  engine::Vec3 fingerPoint;
  // Set while the view rises with a new line, and while a 20 flies off.
  bool isAnima = false;
  // Board units per design unit of finger motion: 1 / the x scale of the
  // board's "content" node, set by the game screen when it opens.
  static inline float ratio = 1;
  // The glow on the highest block breathes up to this scale of its size.
  static constexpr float kGlowPulse = 1.06f;

  // Seconds a block takes to rise one row with a new line.
  static constexpr float kLineUpTime = 0.1f;
  // How far, in cells, a pressed block can be pulled towards a side it cannot move to.
  static constexpr float kPullLimit = 0.2f;

  // Builds the view of block id under parent from "Prefab/block" and
  // registers it with LogicMgr; null and an error when the template is missing.
  static Block* Create(int id, engine::Node* parent);

  // Keeps the node and the id, shows the record, places the node in its cell
  // and listens to the finger on it.
  void init(engine::Node* go, int id);
  // Binds the node's input listener to the drag handlers below.
  void Register();
  // Names the node with the id and draws the record: the number's picture on
  // "icon", the number on "num" (nothing for a star, 0 or less, or above 20),
  // the gold and gift marks; nothing when the record is gone.
  void RefreshBlock();
  // The node's local position becomes the centre of the block's cell.
  void UpdatePos();
  // Takes the view off the board: ends the press when this is the pressed
  // block, forgets it in LogicMgr, drops the highlight and gives the node back
  // to its pool (or destroys it when it came from none).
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

  // --- The finger ---

  // Pressed: aims a skill at this block while one is being aimed.
  void OnDown(const engine::PointerEventData* data);
  // A drag starts: the first drag of a waiting round starts its clock; the
  // board takes the drag when it is idle.
  void OnBeginDrag(const engine::PointerEventData* data);
  // Each finger move of this block's drag.
  void OnDrag(const engine::PointerEventData* data);
  // The finger is lifted: the view snaps to its cell and the board settles.
  void OnDrop(const engine::PointerEventData* data);
  // Adds the pointer's motion to fingerPoint, in board units.
  void UpdateFingerPos(const engine::PointerEventData& data);
  // Keeps the view under the finger, then moves the group's records towards
  // the finger's cell, rows first, never past the board's edge.
  void UpdateMapIndex();
  // Places the view at fingerPoint, but at most a fifth of a cell into a side
  // the group cannot move to; the rest of the group follows.
  void MoveToFinger();
  // Asks the board to move the group by offset cells along (r_step, c_step).
  void MoveOffset(int offset, int r_step, int c_step);

  // --- Animations ---

  // After a new line has pushed the board up: rises from one row lower (a
  // block of the new line from below the board) to its cell.
  void onelineUp();
  // The grey look of a lost round; the number stays.
  void GameOver();
  // The glow of the highest number, pulsing, with the block drawn above its neighbours.
  void ShowHighEft();
  void DestoryHighEft();
  bool HasHighEft() const;

  void OnDestroy() override;

 private:
  // The landing still owed by a fall in flight.
  std::function<void()> landing_;
};

}  // namespace bm
