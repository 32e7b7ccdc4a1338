// The gold display on the game screen: grants through the one owner, their
// coin flights, and what is in the store while the coins are in the air.
#include <nlohmann/json.hpp>

#include "PropsFixture.h"
#include "core/GoldBank.h"
#include "engine/store/KeyValueStore.h"
#include "frame/EventManager.h"
#include "frame/resource/PoolManager.h"
#include "meta/GoldShortageWindow.h"
#include "meta/GoldWindow.h"

namespace bm {
namespace {

using test::PropsTest;

// Checks that granted gold reaches the player's total and the store at once, while the coins and
// the label catch up over later frames. The tests open the game screen on a drawn board with a
// known purse, grant gold or merge gold blocks, then step frames and compare the player's gold,
// the saved JSON, the label and the coins in use in the pool. The saved amount is read afresh from
// the key-value store; text that does not parse, or has no gold entry, reads as -1, which matches
// none of the expected totals.
int SavedGold() {
  const nlohmann::json saved =
      nlohmann::json::parse(engine::KeyValueStore::Default().GetString("playerData"), nullptr, false);
  return saved.is_object() ? saved.value("gold", -1) : -1;
}

class GoldDisplayTest : public PropsTest {
 protected:
  // Looks the display up afresh on each call and gives null when the node or its component is
  // missing; Label then reads as an empty text.
  GoldWindow* Display() {
    engine::Node* n = Screen().View()->Find("Gold");
    return n ? n->GetComponent<GoldWindow>() : nullptr;
  }
  std::string Label() { return Display() && Display()->goldTxt ? Display()->goldTxt->text : std::string(); }
  // Counts by pool name and not by display, so a coin flown by another window's display from the
  // same pool is included.
  int Coins() const { return PoolManager::instance().UsingCount(GoldWindow::kPool); }
};

TEST_F(GoldDisplayTest, CoinCountsOfBothFlightsAndTheLabelEndsOnTheStoredGold) {
  struct Case {
    int amount;
    bool onArea;
    int coins;       // coins in the air at the peak
    float coinSize;  // their scale
  };
  // Up to 20 gold, one coin flies per piece at scale 1; above that a coin stands for five at scale
  // 1.5. Toward the icon the division rounds down, on the area it rounds up: 21 gives 4 against 5
  // coins, and 103 gives 20 against 21.
  const Case cases[] = {
      {1, false, 1, 1.0f},  {20, false, 20, 1.0f}, {21, false, 4, 1.5f},   {24, false, 4, 1.5f},
      {25, false, 5, 1.5f}, {1, true, 1, 1.0f},    {20, true, 20, 1.0f},   {21, true, 5, 1.5f},
      {25, true, 5, 1.5f},  {26, true, 6, 1.5f},   {103, false, 20, 1.5f}, {103, true, 21, 1.5f},
  };
  Board({"3 5 7 9 2 4"});
  Props(0, 40);
  Open();
  ASSERT_NE(Display(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.amount) + (c.onArea ? " on area" : " to the icon"));
    const int before = Player().Gold();
    int thenRuns = 0;
    int peak = 0;
    float scale = 0;
    GoldBank::Grant(
        c.amount, Screen().videoGoldBtn->position(), [&] { ++thenRuns; },
        c.onArea ? MgrEventType::AddGoldOnArea : MgrEventType::AddGold);
    // Compared before a single frame has run, so the credit cannot depend on the flight.
    EXPECT_EQ(Player().Gold(), before + c.amount);
    bool counted = false;
    // Stops as soon as the completion callback has run. The cap of 240 frames is 4 seconds of game
    // time, so a flight that never completes fails the later count of 1 and does not hang the
    // test.
    for (int f = 0; f < 240 && thenRuns == 0; ++f) {
      Frame();
      // The scale is sampled whenever the peak rises, while coins are known to be in the air;
      // after landing there would be no live entry left to read it from.
      if (Coins() > peak) {
        peak = Coins();
        for (const auto& e : PoolManager::instance().usingList[GoldWindow::kPool])
          if (e.Alive()) scale = e.node->localScale.x;
      }
      // The label counts up from the gold held before and stays below the total until the last coin.
      if (!counted && Display()->FlightCount() > 0 && Label() != std::to_string(before)) {
        // The flag limits the comparison to the first label change seen with a flight under way. A
        // label that changes after the flight count has dropped to 0 is left to the check below
        // the loop.
        counted = true;
        EXPECT_LT(std::stoi(Label()), before + c.amount);
      }
    }
    EXPECT_EQ(peak, c.coins);
    EXPECT_FLOAT_EQ(scale, c.coinSize);
    EXPECT_EQ(thenRuns, 1);
    EXPECT_EQ(Label(), std::to_string(Player().Gold()));
    EXPECT_EQ(Coins(), 0) << "every coin is back in its pool";
    EXPECT_EQ(Display()->FlightCount(), 0);
  }
}

TEST_F(GoldDisplayTest, TheGrantIsStoredBeforeItsCoinsLand) {
  Board({"3 5 7 9 2 4"});
  Props(0, 10);
  Open();
  for (MgrEventType flight : {MgrEventType::AddGold, MgrEventType::AddGoldOnArea}) {
    SCOPED_TRACE(static_cast<int>(flight));
    const int before = Player().Gold();
    bool landed = false;
    GoldBank::Grant(
        30, {0, 0, 0}, [&] { landed = true; }, flight);
    // About six frames: long enough for coins to appear, too short for them to land.
    Frames(0.1f);
    ASSERT_GT(Coins(), 0) << "coins are in the air";
    EXPECT_FALSE(landed);
    EXPECT_EQ(SavedGold(), before + 30);
    EXPECT_NE(Label(), std::to_string(before + 30)) << "the label has not caught up yet";
    // Lets the flight finish, so the second round of the loop starts from a settled label and an
    // empty pool, with 40 gold as its starting amount.
    Frames(1.5f);
    EXPECT_TRUE(landed);
  }
}

TEST_F(GoldDisplayTest, NoDisplayLosesNothingAndTwoDisplaysDoubleNothing) {
  Board({"3 5 7 9 2 4"});
  Props(0, 10);
  Open();
  struct Case {
    const char* what;
    bool screenGold;  // the game screen's display is active
    bool shortage;    // the shortage window and its display are open too
    int flights;      // displays flying the coins
  };
  const Case cases[] = {
      {"no display", false, false, 0}, {"one display", true, false, 1}, {"two displays", true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Switches off the game screen's own display for the first case and on again for the other
    // two; the windows themselves stay as they are.
    Display()->node()->SetActive(c.screenGold);
    if (c.shortage) {
      WindowManager::instance().ShowWindow(WindowType::GoldShortageWindow);
      Frames(0.3f);
      ASSERT_NE(GoldShortageWindow::instance(), nullptr);
      ASSERT_NE(GoldShortageWindow::instance()->gold, nullptr);
    }
    const int before = Player().Gold();
    int thenRuns = 0;
    GoldBank::Grant(7, {0, 0, 0}, [&] { ++thenRuns; });
    EXPECT_EQ(Player().Gold(), before + 7);
    EXPECT_EQ(SavedGold(), before + 7);
    // The flights of both displays are added up, so a sum of 1 with two displays open shows that a
    // single one took the grant.
    int flying = Display()->FlightCount();
    if (c.shortage) flying += GoldShortageWindow::instance()->gold->FlightCount();
    EXPECT_EQ(flying, c.flights);
    if (c.flights == 0) {
      EXPECT_EQ(thenRuns, 1) << "without a display the grant completes at once";
    }
    Frames(1.5f);
    EXPECT_EQ(thenRuns, 1);
    EXPECT_EQ(Player().Gold(), before + 7);
    EXPECT_EQ(Coins(), 0);
    if (c.shortage) TapNode(GoldShortageWindow::instance()->closeBtn);
  }
}

TEST_F(GoldDisplayTest, ANothingFlightCompletesAtOnceAndANegativeGrantTakesNothing) {
  Board({"3 5 7 9 2 4"});
  Props(0, 10);
  Open();
  // The four combinations share one purse of 10, so a negative amount that was subtracted, even
  // once, would show in the following rounds as well.
  for (int amount : {0, -5}) {
    for (MgrEventType flight : {MgrEventType::AddGold, MgrEventType::AddGoldOnArea}) {
      SCOPED_TRACE(std::to_string(amount) + " " + std::to_string(static_cast<int>(flight)));
      int thenRuns = 0;
      GoldBank::Grant(
          amount, {0, 0, 0}, [&] { ++thenRuns; }, flight);
      EXPECT_EQ(thenRuns, 1);
      EXPECT_EQ(Player().Gold(), 10);
      EXPECT_EQ(Display()->FlightCount(), 0);
      EXPECT_EQ(Coins(), 0);
    }
  }
}

TEST_F(GoldDisplayTest, AHiddenDisplayDropsItsFlightButKeepsTheGold) {
  Board({"3 5 7 9 2 4"});
  Props(0, 10);
  Open();
  int thenRuns = 0;
  GoldBank::Grant(20, {0, 0, 0}, [&] { ++thenRuns; });
  // About three frames in, the coins have started but not landed, so hiding the display interrupts
  // a live flight.
  Frames(0.05f);
  Display()->node()->SetActive(false);
  Frames(0.3f);
  Display()->node()->SetActive(true);
  Frames(1.0f);
  EXPECT_EQ(thenRuns, 0) << "a stopped flight does not complete";
  EXPECT_EQ(Display()->FlightCount(), 0);
  // The grant itself credited 10 + 20 = 30 before the flight began, so stopping the flight costs
  // the callback and the animation, not the gold.
  EXPECT_EQ(Player().Gold(), 30);
  EXPECT_EQ(Label(), "30") << "shown again, the label reads the stored gold";
}

TEST_F(GoldDisplayTest, GoldMergedOnTheBoardIsCreditedAndSaved) {
  // Two gold 7s pay two; a gold 5 onto a plain 5 pays one.
  struct Case {
    std::vector<std::string> rows;
    int paid;
  };
  const std::vector<Case> cases = {{{"7g 7g 3 9 2 4"}, 2}, {{"5g 5 3 9 2 4"}, 1}, {{"5 5 3 9 2 4"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows[0]);
    Board(c.rows);
    // Sets the purse back to 10 for each case, which is why the expected totals are 10 + paid and
    // do not add up from case to case.
    Props(0, 10);
    Open();
    // Dragging 108 design units to the right brings the block from column 0 onto its neighbour in
    // column 1, where the two merge.
    Drag(0, 0, 108, 0);
    Frames(1.5f);
    EXPECT_EQ(Player().Gold(), 10 + c.paid);
    EXPECT_EQ(SavedGold(), 10 + c.paid);
    EXPECT_EQ(Round().roundGold, c.paid);
    EXPECT_EQ(Label(), std::to_string(10 + c.paid));
  }
}

}  // namespace
}  // namespace bm
