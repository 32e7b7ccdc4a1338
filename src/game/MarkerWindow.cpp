#include "game/MarkerWindow.h"

#include <cmath>
#include <utility>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/SoundType.h"
#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "frame/Util.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/BlockStyle.h"
#include "game/FlauntWindow.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
constexpr int kOrder = 7;
constexpr int kGoal = 20;
// A board block's side and its number's outline (Prefab/block.json).
constexpr float kBlockSide = 100;
constexpr float kNumberOutline = 3;
}  // namespace

void MarkerWindow::OnInit() {
  m_sortingOrder = kOrder;
  title = Find<engine::Text>("title");
  light = Find("light");
  item_10 = Find("item_10");
  item_15 = Find("item_15");
  item_20 = Find("item_20");
  context_10 = Find("context_10");
  context_15 = Find("context_15");
  context_20 = Find("context_20");
  playOn = Find("continue");
  // The big tile wears its number as the board's blocks do, grown with the tile.
  for (const auto& [item, num] :
       {std::pair{item_10, 10}, std::pair{item_15, 15}, std::pair{item_20, kGoal}}) {
    engine::Text* text = Find<engine::Text>(item, "num");
    engine::Image* tile = ImageOf(item);
    if (!text || !tile) continue;
    const float grown = tile->size.x / kBlockSide;
    BlockStyle::instance().DressNumber(*text, num);
    text->fontSize = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * grown));
    text->outlineWidth = kNumberOutline * grown;
  }
  if (!playOn) engine::Log::Error("MarkerWindow: the view lacks continue; the round cannot go on");
  Window::OnInit();
}

void MarkerWindow::RegistEvents() {
  if (playOn)
    Register(playOn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) { OnClickContinue(); };
  Window::RegistEvents();
}

void MarkerWindow::OnShow(const EventParam& param) {
  // A celebration under way steps aside (before this window holds
  // the round) and plays again once the milestone closes.
  WindowManager& windows = WindowManager::instance();
  if (windows.isShow(WindowType::FlauntWindow)) {
    FlauntWindow::waiting = FlauntWindow::instance()->kind;
    windows.CloseWindow(WindowType::FlauntWindow);
  }
  numType = Param::Get<int>(param, 0, 10);
  if (numType != 10 && numType != 15 && numType != kGoal)
    engine::Log::Warning("MarkerWindow: no milestone " + std::to_string(numType) + "; nothing is shown");
  LogicMgr& logic = LogicMgr::instance();
  logic.isPopWindow = true;
  // Shown again over itself, the state it found first is the one to give back.
  if (!holding_) found_ = GameData::gameState;
  holding_ = true;
  logic.SetGameState(GameState::Pause);

  SetShown(item_10, numType == 10);
  SetShown(context_10, numType == 10);
  SetShown(item_15, numType == 15);
  SetShown(context_15, numType == 15);
  SetShown(item_20, numType == kGoal);
  SetShown(context_20, numType == kGoal);
  if (numType == kGoal) {
    Util::Duang(item_20);
    AudioManager::instance().PlaySound(SfxType::best);
  }
  AudioManager::instance().PlaySound(SfxType::make15);
  Window::OnShow(param);
}

void MarkerWindow::OnUpdate() {
  Window::OnUpdate();
  // Unscaled time keeps the light turning whatever the time scale is; a 0.02 s frame turns it by
  // -1 degree.
  if (light) light->localRotation += kLightTurn * UnscaledFrameDelta();
}

void MarkerWindow::OnHide() {
  holding_ = false;
  Window::OnHide();
  EventManager::instance().NotifyUIEvent(UIEventType::PopWindowClose);
  // Only back on the round: a round left meanwhile takes its celebration with it.
  const std::string kind = std::move(FlauntWindow::waiting);
  FlauntWindow::waiting.clear();
  if (!kind.empty() && WindowManager::instance().isShow(WindowType::GameWindow))
    WindowManager::instance().ShowWindow(WindowType::FlauntWindow, Param::Make(kind));
}

void MarkerWindow::OnClickContinue() {
  // A second click, or one after the hide, must not restore the state or send the event again.
  if (!holding_) return;
  holding_ = false;
  // Read before the close, so the check below does not depend on what closing does to the member.
  const int shown = numType;
  WindowManager::instance().CloseWindow(WindowType::MarkerWindow);
  // Restored before Recycle20 goes out, so its listeners already meet the round in its former
  // state.
  LogicMgr::instance().SetGameState(found_);
  if (shown == kGoal) EventManager::instance().NotifyUIEvent(UIEventType::Recycle20);
}

}  // namespace bm
