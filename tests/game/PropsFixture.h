#pragma once
#include <string>

#include "GameScreenFixture.h"
#include "data/Storage.h"
#include "frame/ui/FloatWindow.h"
#include "frame/window/UIEventListener.h"

namespace bm::test {

// The game screen with the player's props and gold set, a running round, and
// taps on its buttons through the real input path.
class PropsTest : public GameScreenTest {
 protected:
  static _playData& Player() { return GameData::playData; }
  static void Props(int stock, int gold) {
    for (auto& p : Player().prop) p.num = stock;
    Player().propState = {1, 1, 1};
    Player().SetGold(gold);
  }
  // The first drag's start, without moving a block.
  void Run() {
    Screen().GameStart();
    Frame();
  }
  engine::Node* Button(ItemType type) { return Screen().propGoList[static_cast<size_t>(type)]; }
  // A tap on a button, and the wait for its press effect to hand the click on.
  void TapNode(engine::Node* n) {
    ASSERT_NE(n, nullptr);
    Tap(n->position());
    Frames(UIEventListener::kClickDelay + kFrame);
  }
  // The second tap lands just after the first click has acted (quicker ones the button itself merges).
  void DoubleTap(engine::Node* n) {
    TapNode(n);
    TapNode(n);
  }
  void TapBlock(int r, int c) {
    Block* v = View(r, c);
    ASSERT_NE(v, nullptr) << "no block at " << r << "," << c;
    Tap(v->go->position());
  }
  static std::string LastMsg() {
    FloatWindow* w = FloatWindow::instance();
    return w && w->text ? w->text->text : std::string();
  }
  static int Stock(ItemType type) { return Player().prop[static_cast<size_t>(type)].num; }
  static int Price(ItemType type) { return GameConfig::propPrice[static_cast<size_t>(type)]; }
  // Lets every timer of a skill run out and the board settle.
  void Settle() { Frames(3.0f); }
};

}  // namespace bm::test
