/*
 * Turns the game's going out of sight into a pause-button click, if a round is in play.
 */
#include "app/start/PauseWhenHidden.h"

#include "core/GameData.h"
#include "frame/window/WindowManager.h"
#include "game/GameWindow.h"

namespace bm {

void PauseWhenHidden() {
  WindowManager& windows = WindowManager::instance();
  GameWindow* game = GameWindow::instance();
  if (!game || !windows.isShow(WindowType::GameWindow) || windows.isShow(WindowType::PauseWindow)) return;
  // UsingProp counts as play too, so a round hidden while a prop is in use also pauses.
  if (GameData::gameState != GameState::Running && GameData::gameState != GameState::UsingProp) return;
  game->OnClickPauseBtn();
}

}  // namespace bm
