#pragma once

#include "frame/Singleton.h"

namespace bm {

// Keeps the spin wheel's daily spins.
class DrawManager : public Singleton<DrawManager> {
 public:
  // A free spin is left today; it is worked out by Init once the wheel exists.
  bool isRedTip = false;
  // Gives back the day's spins when the day has turned; the wheel does it once it exists.
  void Init() {}
};

}  // namespace bm
