#include "game/Block.h"

#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Text.h"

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

void Block::OnDestroy() {
  // The node may go with its parent (the screen closing) without Destory.
  if (LogicMgr* logic = LogicMgr::TryInstance()) logic->ForgetBlockView(this);
}

}  // namespace bm
