/*
 * Joins two block views with a bar that follows them while they move. Init looks both blocks up by
 * id, takes a node from the pool or the prefab and turns it to suit the pair. UpdatePos then puts
 * it back at the midpoint, and Dispose returns the node. The node pointers are raw, so each is
 * paired with a lifetime token that is checked before use.
 */
#include "game/Link.h"

#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Tween.h"
#include "frame/resource/PoolManager.h"
#include "game/Block.h"

namespace bm {
namespace {
constexpr const char* kPool = "link";
constexpr float kUpright = 90;

bool Gone(const engine::Node* n, const std::weak_ptr<void>& life) {
  // The order matters: an expired token stops the test before isDestroyed() would read a freed
  // node.
  return !n || life.expired() || n->isDestroyed();
}
}  // namespace

Link::~Link() { Dispose(); }

void Link::Init(int firstId, int secondId, engine::Node* parent) {
  id1 = firstId;
  id2 = secondId;
  LogicMgr& logic = LogicMgr::instance();
  Block* view1 = logic.GetBlockObj(id1);
  Block* view2 = logic.GetBlockObj(id2);
  BlockRef b1 = GameData::GetBlock(id1);
  BlockRef b2 = GameData::GetBlock(id2);
  std::string name = std::to_string(id1);
  name += "_";
  name += std::to_string(id2);
  if (!view1 || !view2 || !view1->go || !view2->go || !b1 || !b2 || !parent) {
    engine::Log::Error("[Link] " + name + " has no two blocks to join");
    return;
  }
  // The cells are copied, so a later change to the records does not reach them here.
  r1 = b1->r;
  c1 = b1->c;
  r2 = b2->r;
  c2 = b2->c;

  PoolManager* pools = PoolManager::TryInstance();
  // Without the pool manager or a pool of this name the prefab is instantiated instead.
  linkGo = pools && pools->poolList.count(kPool) ? pools->Get(kPool) : nullptr;
  if (!linkGo) linkGo = engine::Resources::Instance().Instantiate("Prefab/link", parent);
  if (!linkGo) {
    engine::Log::Error("[Link] no link template for " + name);
    return;
  }
  linkLife_ = linkGo->lifetime();
  linkGo->name = name;
  if (linkGo->parent() != parent) linkGo->SetParent(parent);
  // Zero before activation, so the bar never shows at full size ahead of its pop-in.
  linkGo->localScale = engine::Vec3::Zero();
  linkGo->SetActive(true);
  engine::Tween::Scale(linkGo, 1.0f, kShowTime).SetTarget(linkGo);

  blockGo1 = view1->go;
  blockGo2 = view2->go;
  life1_ = blockGo1->lifetime();
  life2_ = blockGo2->lifetime();
  // Cells (3,2) and (3,3) share a row and give 0 degrees; (3,2) and (4,2) share a column and give
  // 90. Any other pair keeps the rotation the node came with.
  linkGo->localRotation = r1 == r2 ? 0.0f : c1 == c2 ? kUpright : linkGo->localRotation;
  // Set before UpdatePos, which returns at once while it is false.
  isInit = true;
  UpdatePos();
}

bool Link::Alive() const {
  return !Gone(linkGo, linkLife_) && !Gone(blockGo1, life1_) && !Gone(blockGo2, life2_);
}

void Link::UpdatePos() {
  if (!isInit || !Alive()) return;
  // Local positions are averaged, so blocks and bar must share one coordinate space: x 0 and x 100
  // put the bar at x 50.
  const engine::Vec3 a = blockGo1->localPosition;
  const engine::Vec3 b = blockGo2->localPosition;
  linkGo->localPosition = {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
}

void Link::Dispose() {
  blockGo1 = nullptr;
  blockGo2 = nullptr;
  // A second call finds linkGo null and skips the return, so the destructor may follow an explicit
  // Dispose.
  if (!Gone(linkGo, linkLife_)) {
    // The pop-in may still be running and would go on scaling a node already handed back. Full
    // scale is restored because the stop can leave it half grown.
    engine::Tween::KillTarget(linkGo);
    linkGo->localScale = engine::Vec3::One();
    PoolManager* pools = PoolManager::TryInstance();
    if (pools && pools->poolList.count(kPool))
      pools->Recycle(kPool, linkGo);
    else
      engine::Node::Destroy(linkGo);
  }
  linkGo = nullptr;
  isInit = false;
}

}  // namespace bm
