#include "frame/GameManager.h"

namespace bm {

// The window factory, window manager and timer list are built in later steps;
// each call below goes in where its comment stands.

void GameManager::Start() {
  // WindowFactory::CreateWindow(WindowType::MenuWindow, no handle, shown, no parameters).
}

void GameManager::Update(float) {
  // WindowManager::OnUpdate(): every shown window's update, in registration order,
  // then Timer::OnUpdate(): one pass of the timer list.
}

void GameManager::LateUpdate(float) {
  // WindowManager::OnLateUpdate(): every registered window's late update.
}

}  // namespace bm
