#include "game/Block.h"

#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "frame/Timer.h"

namespace bm {
namespace {
constexpr const char* kTemplate = "Prefab/block";
constexpr int kGoalNum = 20;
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
  RefreshBlock();
  UpdatePos();
}

void Block::RefreshBlock() {
  BlockRef b = GameData::GetBlock(id);
  if (!b || !go) return;
  go->name = std::to_string(id);
  if (engine::Node* gold = go->Find("gold")) gold->SetActive(b->isGold);
  if (engine::Node* gift = go->Find("gift")) gift->SetActive(b->isDraw);
  if (auto* text = go->Find("num") ? go->Find("num")->GetComponent<engine::Text>() : nullptr)
    text->text = b->num > 0 && b->num <= kGoalNum ? std::to_string(b->num) : std::string();
}

void Block::UpdatePos() {
  if (go) go->localPosition = LogicMgr::instance().GetBlockPosByID(id);
}

void Block::Destory() {
  if (!go) return;
  engine::Log::Info("Dispose:" + go->name);
  if (LogicMgr* logic = LogicMgr::TryInstance()) logic->ForgetBlockView(this);
  engine::Node::Destroy(go);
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
  int blockId = id;
  landing_ = [finish = std::move(finish), blockId, min_r] {
    if (finish) finish(blockId, min_r);
  };
  const auto& rows = LogicMgr::instance().blockPos;
  if (!go || min_r < 0 || min_r >= static_cast<int>(rows.size()) ||
      rows[static_cast<size_t>(min_r)].empty()) {
    engine::Log::Error("[Block] " + std::to_string(id) + " cannot fall to row " + std::to_string(min_r));
    Timer::instance().AddTimer(kFallTime, std::move(landing_), 1);
    landing_ = nullptr;
    return;
  }
  float y = rows[static_cast<size_t>(min_r)][0].y;
  auto fall = engine::Sequence::Create().SetId(tag).SetTarget(go);
  fall.Append(engine::Tween::LocalMoveY(go, y, kFallTime).SetEase(engine::Ease::InQuad));
  // The tween dies silently with the node, so `this` is alive whenever this runs.
  fall.OnComplete([this, isFallToMerge] {
    auto land = std::move(landing_);
    landing_ = nullptr;
    if (!isFallToMerge) RefreshBlock();
    if (land) land();
  });
}

void Block::Shake(float duration) {
  if (!go) return;
  const std::string tag = "shake" + std::to_string(id);
  engine::Tween::Kill(tag, true);
  engine::Tween::ShakePosition(go, duration, engine::Vec3(10, 10, 0), 10, 90, false, true).SetId(tag);
}

void Block::OnDestroy() {
  // A fall in flight will never complete now; its landing still counts, but
  // on the next timer pass rather than in the middle of whatever destroys us.
  if (landing_) {
    if (Timer* timer = Timer::TryInstance()) timer->AddTimer(0, std::move(landing_), 1);
    landing_ = nullptr;
  }
  // The node may go with its parent (the screen closing) without Destory.
  if (LogicMgr* logic = LogicMgr::TryInstance()) logic->ForgetBlockView(this);
}

}  // namespace bm
