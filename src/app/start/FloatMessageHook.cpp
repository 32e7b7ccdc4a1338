/*
 * Polls each frame until the GameManager on its own node has started, then logs and shows the
 * message once.
 */
#include "app/start/FloatMessageHook.h"

#include "app/cli/EchoArgument.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "frame/GameManager.h"
#include "frame/window/WindowManager.h"

namespace bm {

void FloatMessageHook::Update(float) {
  auto* manager = node()->GetComponent<GameManager>();
  // Returning early keeps the component, so the next frame checks again.
  if (!manager || !manager->started()) return;
  engine::Log::Info("float message: " + EchoArgument(message_));
  WindowManager::instance().ShowFloatMsg(message_);
  node()->RemoveComponent(this);
}

}  // namespace bm
