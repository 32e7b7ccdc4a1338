/*
 * Turns the touch of the star sweep on a block node into a StarSkillEft event carrying the id
 * parsed from the node's name, then hides the node.
 */
#include "game/ColliderListener.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Collider.h"
#include "frame/EventManager.h"
#include "frame/Param.h"

namespace bm {

void ColliderListener::OnTriggerEnter(engine::Collider* other) {
  engine::Node* self = node();
  if (!other || !other->node() || !self || other->node()->name != kSweepName) return;
  const std::string& name = self->name;
  int id = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name must parse as one integer: "12a" stops at the "a" and is refused.
  if (ec != std::errc() || end != name.data() + name.size()) {
    engine::Log::Warning("[ColliderListener] the sweep touched \"" + name + "\", which is no block id");
    return;
  }
  EventManager::instance().NotifyUIEvent(UIEventType::StarSkillEft, Param::Make(id, self->localPosition));
  self->SetActive(false);
}

}  // namespace bm
