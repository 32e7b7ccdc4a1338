#pragma once

#include "frame/Singleton.h"

namespace bm {

// Keeps the seven-day sign-in.
class SignManager : public Singleton<SignManager> {
 public:
  // Today's sign-in can be taken; it is worked out by Init once the sign-in board exists.
  bool isRedTip = false;
  // Starts the week over when it has run out; the sign-in board does it once it exists.
  void Init() {}
};

}  // namespace bm
