/*
 * Ties up to three buttons to the player's settings: a click flips one through SettingManager,
 * then all three marks are redrawn from GameData::playData.
 */
#include "game/SettingSwitches.h"

#include "core/GameData.h"
#include "frame/audio/SettingManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/Window.h"
#include "game/NodeHelpers.h"

namespace bm {

void ShowSettingSwitches(engine::Node* bgmBtn, engine::Node* sfxBtn, engine::Node* vibBtn) {
  const _playData& player = GameData::playData;
  SetShown(bgmBtn ? bgmBtn->Find("on") : nullptr, player.bgmOn);
  SetShown(sfxBtn ? sfxBtn->Find("on") : nullptr, player.sfxOn);
  SetShown(vibBtn ? vibBtn->Find("on") : nullptr, player.vibOn);
}

void RegistSettingSwitches(Window& window, engine::Node* bgmBtn, engine::Node* sfxBtn, engine::Node* vibBtn) {
  // This helper may capture by reference because it is used only inside this call; the stored
  // handler copies the nodes and flip, since it runs later.
  auto click = [&](engine::Node* go, void (*flip)()) {
    if (go)
      window.Register(go)->OnClick = [=](engine::Node*, const engine::PointerEventData*) {
        flip();
        ShowSettingSwitches(bgmBtn, sfxBtn, vibBtn);
      };
  };
  // The flag is read at the click, not at registration, so each click inverts the current setting.
  click(bgmBtn, [] { SettingManager::instance().SetBgmOn(!GameData::playData.bgmOn); });
  click(sfxBtn, [] { SettingManager::instance().SetSfxOn(!GameData::playData.sfxOn); });
  click(vibBtn, [] { SettingManager::instance().SetVibOn(!GameData::playData.vibOn); });
}

}  // namespace bm
