/*
 * Ties a block's record in GameData to a scene node and passes finger input on to the board rules
 * in LogicMgr. Create builds the node, and init draws it, places it and binds the input handlers.
 * During a drag, pointer motion accumulates in fingerPoint, the node is placed as near to it as
 * the board permits, and whole-cell steps are then requested from LogicMgr, until release snaps
 * the node to its cell. A fall owes its caller one landing callback, held in landing_, which is
 * passed on even when the fall is cut short. Nodes may be pooled, so tweens, scale and glow are
 * reset before one is given back.
 */
#include "game/Block.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/PointerEventData.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/EventManager.h"
#include "frame/Main.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/resource/PoolManager.h"
#include "frame/resource/ResourceManager.h"
#include "frame/window/UIEventListener.h"
#include "game/BlockStyle.h"
#include "meta/TaskManager.h"

namespace bm {
namespace {
constexpr const char* kTemplate = "Prefab/block";
constexpr const char* kPool = "block";
// Serves both as the pool's key and as the child name Glow searches for, so the pooled node must
// carry this name or the glow is not found again.
constexpr const char* kGlowPool = "highestEft";
// The glow breathes between 1 and Block::kGlowPulse.
constexpr float kGlowHalfPeriod = 0.6f;
// A rising block stays marked a little longer than it moves.
constexpr float kLineUpBusy = 0.15f;

// The tutorial lets one block be dragged at each step, named by its id.
struct GuideDrag {
  GuideStep step;
  const char* name;  // null: none
};
constexpr GuideDrag kGuideDrags[] = {
    {GuideStep::GuideMerge2, "1"},   {GuideStep::GuideDragOff4, "6"}, {GuideStep::GuideMerge3, "5"},
    {GuideStep::GuideMerge4, "3"},   {GuideStep::GuideMerge5, "2"},   {GuideStep::GuideMerge6, "6"},
    {GuideStep::GuideTime, nullptr},
};

// Node names are block ids, set by RefreshBlock. At GuideMerge2 only the node named "1" passes; a
// step with a null name, or one absent from the table, refuses every block.
bool GuideAllowsDrag(const std::string& nodeName) {
  for (const GuideDrag& d : kGuideDrags)
    if (static_cast<int>(d.step) == GameData::guideStep) return d.name && nodeName == d.name;
  return false;
}

// A picture through the game's sprite cache, or straight from the resources
// when the game's services are not running (board tests, tools).
std::shared_ptr<engine::Sprite> Picture(const std::string& name) {
  if (Main::ResManager && !Main::ResManager->isDestroyed()) return Main::ResManager->GetSprite(name);
  return engine::Resources::Instance().LoadSprite("Image/" + name);
}

// Membership is decided by the node's address among the pool's entries in use, so this must be
// asked before the node is recycled.
bool FromPool(const engine::Node* go) {
  PoolManager* pools = PoolManager::TryInstance();
  if (!pools) return false;
  auto used = pools->usingList.find(kPool);
  if (used == pools->usingList.end()) return false;
  return std::any_of(used->second.begin(), used->second.end(),
                     [go](const PoolManager::Entry& e) { return e.node == go; });
}

engine::Text* NumText(engine::Node* go) {
  engine::Node* n = go ? go->Find("num") : nullptr;
  return n ? n->GetComponent<engine::Text>() : nullptr;
}

engine::Image* Icon(engine::Node* go) {
  engine::Node* n = go ? go->Find("icon") : nullptr;
  return n ? n->GetComponent<engine::Image>() : nullptr;
}

void ShowChild(engine::Node* go, const char* name, bool on) {
  if (engine::Node* n = go->Find(name)) n->SetActive(on);
}

// Putting the id into the tween tag lets one block's motion be killed without touching the same
// motion on its neighbours.
std::string Tag(const char* what, int id) { return what + std::to_string(id); }

// The glow child, unless it is already on its way out.
engine::Node* Glow(const engine::Node* go) {
  if (!go) return nullptr;
  for (const auto& child : go->children())
    if (child->name == kGlowPool && !child->isDestroyed()) return child.get();
  return nullptr;
}
}  // namespace

Block* Block::Create(int id, engine::Node* parent) {
  engine::Node* node = engine::Resources::Instance().Instantiate(kTemplate, parent);
  if (!node) {
    engine::Log::Error(std::string("[Block] no template ") + kTemplate + " for block " + std::to_string(id));
    return nullptr;
  }
  auto* block = node->AddComponent<Block>();
  block->init(node, id);
  LogicMgr::instance().CreateBlockObj(id, block);
  return block;
}

void Block::init(engine::Node* node, int blockId) {
  go = node;
  id = blockId;
  isAnima = false;
  // A pooled node comes back as it was given away; nothing of its last block stays.
  DestoryHighEft();
  // RefreshBlock switches the node on again only when the record exists, so a block without one
  // stays hidden.
  go->SetActive(false);
  RefreshBlock();
  UpdatePos();
  fingerPoint = go->localPosition;
  Register();
}

// The handlers are assigned, not added, so binding a reused node again replaces those of its
// previous block. They capture this and rely on the component outliving its use of the listener.
void Block::Register() {
  UIEventListener* listener = UIEventListener::Get(go);
  if (!listener) return;
  listener->OnBeginDragEvent = [this](engine::Node*, const engine::PointerEventData* e) { OnBeginDrag(e); };
  listener->OnDragEvent = [this](engine::Node*, const engine::PointerEventData* e) { OnDrag(e); };
  listener->OnUp = [this](engine::Node*, const engine::PointerEventData* e) { OnDrop(e); };
  listener->OnDown = [this](engine::Node*, const engine::PointerEventData* e) { OnDown(e); };
}

void Block::RefreshBlock() {
  BlockRef b = GameData::GetBlock(id);
  if (!b || !go) return;
  go->name = std::to_string(id);
  ShowChild(go, "gift", b->isDraw);
  ShowChild(go, "gold", b->isGold);
  if (engine::Image* icon = Icon(go)) icon->sprite = Picture("block/" + std::to_string(b->num));
  go->SetActive(true);
  if (engine::Text* text = NumText(go)) BlockStyle::instance().DressNumber(*text, b->num);
}

void Block::UpdatePos() {
  if (go) go->localPosition = LogicMgr::instance().GetBlockPosByID(id);
}

void Block::Destory() {
  if (!go) return;
  engine::Log::Info("Dispose:" + go->name);
  // The board lets go of the view first, so that nothing below leaves it pointing at a node
  // already back in the pool.
  if (LogicMgr* logic = LogicMgr::TryInstance()) logic->ForgetBlockView(this);
  DestoryHighEft();
  if (FromPool(go)) {
    // A fall cut short still lands, as when the node is destroyed.
    if (landing_) {
      Timer::instance().AddTimer(0, std::move(landing_), 1);
      // A moved-from std::function has an unspecified state, so it is cleared explicitly;
      // otherwise a later test of landing_ could find a landing that was already handed over.
      landing_ = nullptr;
    }
    // Nothing started on this block may go on moving the node's next block.
    engine::Tween::KillTarget(go);
    // Killing a scale tween midway leaves the node at whatever size it had reached, and the next
    // user of the node expects full size.
    go->localScale = engine::Vec3::One();
    PoolManager::instance().Recycle(kPool, go);
  } else {
    // The landing is left in place here because OnDestroy hands it to the timer.
    engine::Node::Destroy(go);
  }
}

// --- The finger ---

void Block::OnDown(const engine::PointerEventData*) {
  if (GameData::isGuide) EventManager::instance().NotifyUIEvent(UIEventType::HideGuideTip);
  if (GameData::gameState != GameState::UsingProp || !GameData::roundData) return;
  const SkillType skill = GameData::roundData->usingSkill;
  // Both skills send this block's id as the target, but only Boom reports task progress here.
  // Other skills ignore the press.
  if (skill == SkillType::Star) {
    EventManager::instance().NotifyUIEvent(UIEventType::CastSkill, Param::Make(id));
  } else if (skill == SkillType::Boom) {
    TaskManager::instance().UpdateTaskProgress(TaskType::UseProp);
    EventManager::instance().NotifyUIEvent(UIEventType::CastSkill, Param::Make(id));
  }
}

void Block::OnBeginDrag(const engine::PointerEventData*) {
  if (!go) return;
  // Checked before the state changes below, so a drag the tutorial refuses does not start a
  // waiting round. The idle check comes after them, so a round can start even when the board does
  // not take the drag.
  if (GameData::isGuide && !GuideAllowsDrag(go->name)) return;
  if (GameData::gameState == GameState::GameOver) return;
  if (GameData::gameState == GameState::WaitToStart) {
    GameData::gameState = GameState::Running;
    EventManager::instance().NotifyUIEvent(UIEventType::GameStart);
  }
  if (GameData::operateState != OperateState::Idle) return;
  LogicMgr::instance().BeginDragInit(this);
  // Starts from the node's real position, dropping whatever distance an earlier drag built up
  // beyond the limits.
  fingerPoint = go->localPosition;
  engine::Log::Info("Drag Block Id:" + std::to_string(id));
}

void Block::OnDrag(const engine::PointerEventData* data) {
  if (!data || !go || LogicMgr::instance().pointBlock != this || !go->activeInHierarchy()) return;
  UpdateFingerPos(*data);
  UpdateMapIndex();
}

void Block::OnDrop(const engine::PointerEventData*) {
  engine::Log::Info("on block Up");
  // A release also arrives for presses that never became a drag of this block; those must not
  // settle the board.
  if (LogicMgr::instance().pointBlock != this) return;
  UpdatePos();
  LogicMgr::instance().DropInit();
}

// With a content scale of 0.5 the ratio is 2, so 10 design units of motion add 20 board units. The
// sum is left unclamped: after overshooting a limit, the finger must come back by the same
// distance before the block moves again.
void Block::UpdateFingerPos(const engine::PointerEventData& data) {
  // The design motion is the pixel motion scaled by the window's fit, the same
  // factor on both axes, so the block stays under the finger in any window.
  fingerPoint.x += data.designDelta.x * ratio;
  fingerPoint.y += data.designDelta.y * ratio;
}

void Block::UpdateMapIndex() {
  MoveToFinger();
  LogicMgr& logic = LogicMgr::instance();
  BlockRef b = GameData::GetBlock(id);
  if (!b) return;
  const int a = b->r;
  const int col = b->c;
  // These are the group's extents relative to this block. With minDr -1 and maxDr 2 on a board of
  // 8 rows, this block may stand in rows 1 to 5. The clamps below need the group to fit on the
  // board, or their lower bound would exceed the upper.
  const auto [minDr, maxDr, minDc, maxDc] = logic.GetBlockBroder();
  const float size = static_cast<float>(GameConfig::blockSize);
  const float h = static_cast<float>(GameConfig::blockSize / 2);

  // Subtracting half a cell measures from the lower edge of row 0. With a cell of 100 and startY
  // 0, y 149 gives 1.99 and so row 1, while y 150 gives row 2. Floor makes positions below the
  // edge negative, where a plain cast would round them towards 0.
  int row = static_cast<int>(std::floor((fingerPoint.y - (GameConfig::startY - h)) / size));
  row = std::clamp(row, -minDr, GameConfig::row - 1 - maxDr);
  // The offset keeps its sign and the step repeats the direction: from row 3 to row 5 is offset 2
  // with step 1, from row 3 to row 1 is offset -2 with step -1.
  if (row != a) MoveOffset(row - a, row - a <= 0 ? -1 : 1, 0);

  int column = static_cast<int>(std::floor((fingerPoint.x - (GameConfig::startX - h)) / size));
  column = std::clamp(column, -minDc, GameConfig::colunm - 1 - maxDc);
  if (column != col) MoveOffset(column - col, 0, column - col <= 0 ? -1 : 1);
}

void Block::MoveToFinger() {
  LogicMgr& logic = LogicMgr::instance();
  BlockRef b = GameData::GetBlock(id);
  if (!b || !go || b->r >= static_cast<int>(logic.blockPos.size())) return;
  float left = GameConfig::Broder_left;
  float right = GameConfig::Broder_right;
  float down = GameConfig::Broder_down;
  float up = GameConfig::Broder_up;
  const engine::Vec3 p = logic.blockPos[static_cast<size_t>(b->r)][static_cast<size_t>(b->c)];
  const float pull = kPullLimit * static_cast<float>(GameConfig::blockSize);
  // An open side keeps the board's border as its limit, and so does a blocked side at the edge. A
  // blocked side elsewhere stops a short pull from the cell's centre: centre 300 and cell 100 give
  // a lower limit of 280.
  if (!logic.CheckCanMoveTo(-1, 0)) down = b->r == 0 ? GameConfig::Broder_down : p.y - pull;
  if (!logic.CheckCanMoveTo(1, 0)) up = b->r == GameConfig::row - 1 ? GameConfig::Broder_up : p.y + pull;
  if (!logic.CheckCanMoveTo(0, -1)) left = b->c == 0 ? GameConfig::Broder_left : p.x - pull;
  if (!logic.CheckCanMoveTo(0, 1))
    right = b->c == GameConfig::colunm - 1 ? GameConfig::Broder_right : p.x + pull;
  go->localPosition = {std::clamp(fingerPoint.x, left, right), std::clamp(fingerPoint.y, down, up), 0};
  // Must follow the placement above, since the rest of the group is positioned from this node.
  logic.UpdateBindPos();
}

void Block::MoveOffset(int offset, int r_step, int c_step) {
  engine::Log::Info("moveOffset Id:" + std::to_string(id));
  LogicMgr::instance().MoveOffset(offset, r_step, c_step);
}

// --- Animations ---

void Block::onelineUp() {
  if (!go) return;
  isAnima = true;
  BlockRef b = GameData::GetBlock(id);
  const float y = LogicMgr::instance().GetBlockPosByID(id).y;
  // The new line comes up from under the board.
  if (b && b->r == 0) go->localPosition.y = y - static_cast<float>(GameConfig::blockSize);
  const std::string tag = Tag("lineUp", id);
  engine::Tween::Kill(tag);
  engine::Tween::LocalMoveY(go, y, kLineUpTime).SetEase(engine::Ease::OutQuad).SetId(tag).SetTarget(go);
  // The timer is not tied to the node and may fire after the component is gone, so the callback
  // checks this token before touching the flag.
  std::weak_ptr<void> alive = lifetime();
  Timer::instance().AddTimer(
      kLineUpBusy,
      [this, alive] {
        if (!alive.expired()) isAnima = false;
      },
      1);
}

void Block::GameOver() {
  // Nothing on a lost board is the one to aim for.
  DestoryHighEft();
  if (engine::Image* icon = Icon(go)) icon->sprite = Picture("block/-1");
  if (engine::Text* text = NumText(go)) BlockStyle::instance().DressGameOver(*text);
}

bool Block::HasHighEft() const { return Glow(go) != nullptr; }

void Block::ShowHighEft() {
  if (!go) return;
  if (!HasHighEft()) {
    engine::Node* glow = PoolManager::instance().Get(kGlowPool);
    if (glow) {
      glow->SetParent(go);
      glow->localPosition = engine::Vec3::Zero();
      glow->localScale = engine::Vec3::One();
      // Each leg lasts 0.6 seconds, so a full breath from 1 to 1.06 and back takes 1.2. The loop
      // has no end of its own; DestoryHighEft stops it through the target set here.
      engine::Tween::Scale(glow, engine::Vec3(Block::kGlowPulse, Block::kGlowPulse, 1), kGlowHalfPeriod)
          .SetEase(engine::Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo)
          .SetTarget(glow);
    }
  }
  go->SetAsLastSibling();
}

void Block::DestoryHighEft() {
  if (!go) return;
  engine::Node* glow = Glow(go);
  if (!glow) return;
  engine::Tween::KillTarget(glow);
  glow->localScale = engine::Vec3::One();
  // Without a pool for the glow there is nowhere to return it, so the node is destroyed instead.
  if (PoolManager* pools = PoolManager::TryInstance(); pools && pools->poolList.count(kGlowPool))
    pools->Recycle(kGlowPool, glow);
  else
    engine::Node::Destroy(glow);
}

void Block::Fall(int min_r, bool isFallToMerge, std::function<void(int, int)> finish) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely on chained string temporaries.
  std::string line = "[";
  line += std::to_string(id);
  line += "] Fall to min_r:";
  line += std::to_string(min_r);
  engine::Log::Info(line);
  const std::string tag = "fall" + std::to_string(id);
  engine::Tween::Kill(tag);
  if (landing_) {
    // A fall cut short by a new one still lands, once.
    Timer::instance().AddTimer(0, std::move(landing_), 1);
    landing_ = nullptr;
  }
  // The landing holds copies of the id and row rather than this, so it can still run from the
  // timer after the view is gone.
  int blockId = id;
  landing_ = [finish = std::move(finish), blockId, min_r] {
    if (finish) finish(blockId, min_r);
  };
  const auto& rows = LogicMgr::instance().blockPos;
  if (!go || min_r < 0 || min_r >= static_cast<int>(rows.size()) ||
      rows[static_cast<size_t>(min_r)].empty()) {
    engine::Log::Error("[Block] " + std::to_string(id) + " cannot fall to row " + std::to_string(min_r));
    // A row that does not exist moves nothing, but the caller still gets its landing after the
    // usual fall time, so a count of falling blocks comes out right.
    Timer::instance().AddTimer(kFallTime, std::move(landing_), 1);
    landing_ = nullptr;
    return;
  }
  // Only the height is used, so the first column stands for the whole row and the node keeps its
  // own x.
  float y = rows[static_cast<size_t>(min_r)][0].y;
  auto fall = engine::Sequence::Create().SetId(tag).SetTarget(go);
  fall.Append(engine::Tween::LocalMoveY(go, y, kFallTime).SetEase(engine::Ease::InQuad));
  // The tween dies silently with the node, so `this` is alive whenever this runs.
  fall.OnComplete([this, isFallToMerge] {
    // Emptied before the call because the landing may start another fall or destroy this view; if
    // it were still set, it would be delivered twice. No member is touched after land runs.
    auto land = std::move(landing_);
    landing_ = nullptr;
    if (!isFallToMerge) RefreshBlock();
    if (land) land();
  });
}

void Block::Shake(float duration) {
  if (!go) return;
  const std::string tag = "shake" + std::to_string(id);
  // The previous shake is ended first, so that two shakes do not displace the node at once.
  engine::Tween::Kill(tag, true);
  engine::Tween::ShakePosition(go, duration, engine::Vec3(10, 10, 0), 10, 90, false, true).SetId(tag);
}

void Block::OnDestroy() {
  // A fall in flight will never complete now; its landing still counts, but
  // on the next timer pass rather than in the middle of whatever destroys us.
  if (landing_) {
    // At shutdown the timer may already be gone, and the landing is then dropped.
    if (Timer* timer = Timer::TryInstance()) timer->AddTimer(0, std::move(landing_), 1);
    landing_ = nullptr;
  }
  // The node may go with its parent (the screen closing) without Destory.
  if (LogicMgr* logic = LogicMgr::TryInstance()) logic->ForgetBlockView(this);
}

}  // namespace bm
