#include "frame/GameManager.h"

#include "frame/window/WindowFactory.h"
#include "frame/window/WindowManager.h"

namespace bm {

void GameManager::Start() {
  WindowFactory::instance().CreateWindow(WindowType::MenuWindow, nullptr, true, {});
}

// The window updates end with the timer pass.
void GameManager::Update(float) { WindowManager::instance().OnUpdate(); }

void GameManager::LateUpdate(float) { WindowManager::instance().OnLateUpdate(); }

}  // namespace bm
