/*
 * Changes the player's sound switches and saves the record; a call that changes nothing returns
 * early, without saving or restarting music.
 */
#include "frame/audio/SettingManager.h"

#include "core/GameData.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/WindowManager.h"

namespace bm {

void SettingManager::SetBgmOn(bool state) {
  if (GameData::playData.bgmOn == state) return;
  // Must be set before the music is asked for, since PlayBgm returns at once while the switch is
  // off.
  GameData::playData.bgmOn = state;
  if (state) {
    WindowManager& windows = WindowManager::instance();
    if (windows.isShow(WindowType::MenuWindow)) AudioManager::instance().PlayBgm(BgmType::MenuBgm);
    // With both windows shown and both clips cached, the game music replaces the menu music just
    // started.
    if (windows.isShow(WindowType::GameWindow)) AudioManager::instance().PlayBgm(BgmType::GameBgm);
  } else {
    AudioManager::instance().StopBgm();
  }
  Storage::instance().SavePlayerData();
}

void SettingManager::SetSfxOn(bool state) {
  if (GameData::playData.sfxOn == state) return;
  GameData::playData.sfxOn = state;
  Storage::instance().SavePlayerData();
}

void SettingManager::SetVibOn(bool state) {
  if (GameData::playData.vibOn == state) return;
  GameData::playData.vibOn = state;
  Storage::instance().SavePlayerData();
}

}  // namespace bm
