#pragma once
#include <string>

#include "PropsFixture.h"
#include "desktop/VideoStandIn.h"
#include "engine/store/KeyValueStore.h"
#include "game/NodeHelpers.h"
#include "game/PauseWindow.h"
#include "game/QuitWindow.h"
#include "game/ReliveWindow.h"
#include "game/ResultWindow.h"
#include "meta/GoldShortageWindow.h"
#include "platform/AdManager.h"

namespace bm::test {

// Rounds lost on an overflowing board, and the windows around them tapped
// through the real input path.
class RoundWindowsTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    engine::VideoStandIn::seconds = 2;
  }

  static bool IsShown(WindowType type) { return WindowManager::instance().isShow(type); }
  static ReliveWindow& Relive() { return *ReliveWindow::instance(); }
  static ResultWindow& Result() { return *ResultWindow::instance(); }
  static std::string TextAt(engine::Node* n) {
    engine::Text* t = TextOf(n);
    return t ? t->text : std::string();
  }
  std::string PriceShown() { return TextAt(Relive().continueBtn->Find("gold/num")); }

  // Column 0 full to the top: the next line overflows. Relive counts carry over
  // from an earlier loss of the same round.
  void OverflowBoard(int score = 0, int reliveTime = 0, int videoReliveTime = 0) {
    Board({"9 - - - - -", "8 - - - - -", "7 - - - - -", "6 - - - - -", "5 - - - - -", "4 - - - - -",
           "3 - - - - -", "2 7 - - - 1"});
    Round().score = score;
    Round().reliveTime = reliveTime;
    Round().videoReliveTime = videoReliveTime;
  }
  // The round runs out of time on an overflowing board; the relive window opens.
  void Lose(int score = 0, int reliveTime = 0, int videoReliveTime = 0) {
    if (GameWindow::instance() && GameWindow::instance()->IsShow())
      WindowManager::instance().HideWindow(WindowType::GameWindow);
    OverflowBoard(score, reliveTime, videoReliveTime);
    Open();
    Run();
    Round().roundTime = 0;
    Frames(GameWindow::kLineDelay);
  }
  // A give-up by the skip button as soon as it shows; returns as the result opens, once the board has greyed.
  void GiveUp() {
    Frames(ReliveWindow::kCountFrom - ReliveWindow::kSkipFrom + 0.1f);
    TapNode(Relive().skipBtn);
    for (float t = 0; t < 3 && !IsShown(WindowType::ResultWindow); t += kFrame) Frame();
  }
  void WatchVideo() { Frames(engine::VideoStandIn::seconds + 0.2f); }
  // Pause, main, quit: the round is given up and the menu shown with [false].
  void LeaveByPause() {
    TapNode(Screen().pauseBtn);
    Frames(0.3f);
    TapNode(PauseWindow::instance()->mainBtn);
    Frames(0.3f);
    TapNode(QuitWindow::instance()->quitBtn);
    Frames(0.3f);
  }
  static bool StoreHasRound() { return engine::KeyValueStore::Default().HasKey("roundData"); }
};

}  // namespace bm::test
