#pragma once
#include <string>

#include "MenuFixture.h"
#include "PrizeChecks.h"
#include "data/GameConfig.h"
#include "meta/DrawManager.h"
#include "meta/DrawWindow.h"

namespace bm::test {

// The menu after a first round, with helpers for the prize wheels.
class DrawTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    TapStart();
    LeaveByPause();
  }
  static DrawWindow& Wheel() { return *DrawWindow::instance(); }
  void OpenWheel() {
    TapNode(Menu().drawBtn);
    Frames(0.3f);
    ASSERT_TRUE(IsShown(WindowType::DrawWindow));
  }
};

}  // namespace bm::test
