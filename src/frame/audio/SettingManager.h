#pragma once
#include "frame/Singleton.h"

namespace bm {

// The music, effect and vibration switches of the player record; each change
// is saved at once.
class SettingManager : public Singleton<SettingManager> {
 public:
  // Switching music on starts the music of the screen in front (menu, then game).
  void SetBgmOn(bool state);
  // Effects already playing go on.
  void SetSfxOn(bool state);
  void SetVibOn(bool state);
};

}  // namespace bm
