// The gold-shortage window: its gold and prop offers through a real reward
// video, a double click granting once, and a screenshot of each offer.
#include <nlohmann/json.hpp>

#include "PropsFixture.h"
#include "core/GoldBank.h"
#include "desktop/DesktopSdk.h"
#include "desktop/VideoStandIn.h"
#include "engine/store/KeyValueStore.h"
#include "frame/Util.h"
#include "frame/resource/PoolManager.h"
#include "meta/GoldShortageWindow.h"
#include "meta/GoldWindow.h"
#include "platform/AdManager.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::Golden;
using test::Green;
using test::Lit;
using test::PropsTest;
using test::Seen;

// Follows the shortage window from opening to closing: an offer is shown, its button plays a
// video, the reward is credited, coins or a prop fly, and the window closes once they have landed.
// Gold offers are opened directly by OpenShortage, prop offers by tapping a prop button with
// nothing in stock. Since the credit comes before the landing, the tests read the purse or the
// stock while the flight is still on, and again later to catch a second grant.
class GoldShortageTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    // The length is a static value shared by the whole program, so it is set again for each test.
    // The waits are written as this length plus 0.1 s and follow a change made here.
    engine::VideoStandIn::seconds = 0.5f;
  }
  GoldShortageWindow& Shortage() { return *GoldShortageWindow::instance(); }
  bool ShortageShown() { return WindowManager::instance().isShow(WindowType::GoldShortageWindow); }
  void OpenShortage(const EventParam& param = {}) {
    // Pauses the round before the window is shown; the state is then expected to stay Pause until
    // the window closes and to be Running afterwards.
    LogicMgr::instance().PauseGame();
    WindowManager::instance().ShowWindow(WindowType::GoldShortageWindow, param);
    Frames(0.3f);
    // A failed ASSERT ends this helper alone, not the test that called it, so the lines after the
    // call would still run.
    ASSERT_NE(GoldShortageWindow::instance(), nullptr);
    ASSERT_TRUE(ShortageShown());
  }
  // The ribbon, the offer's picture and the video button.
  void ShotOfTheOffer(const std::string& name, const char* group) {
    // The group name picks which offer's picture is looked up: "goldGroup" leads to
    // "goldGroup/icon", "propGroup" to "propGroup/icon".
    engine::Node* view = Shortage().View();
    test::ShotShows(*app_, "gold-" + name,
                    {{"the ribbon", view->Find("frame/title"), Golden},
                     {"the offer's picture", view->Find(std::string(group) + "/icon"), Lit, 0.2},
                     {"the video button", Shortage().getBtn, Green}});
  }
};

TEST_F(GoldShortageTest, ADoubleClickOnTheVideoButtonGrantsOnceWithinTheRange) {
  Board({"3 5 7 9 2 4"});
  Props(0, 5);
  Open();
  Run();
  OpenShortage();
  // Opened without a parameter, the window falls back to the gold offer.
  EXPECT_EQ(Shortage().type, ShortageType::Gold);
  EXPECT_EQ(Shortage().context->text, GameConfig::GetContext("Gold_shortage_context"));
  EXPECT_EQ(Shortage().getBtnTxt->text, GameConfig::GetContext("Gold_shortage_getCoin"));
  EXPECT_TRUE(Shortage().View()->Find("goldGroup")->activeSelf());
  EXPECT_FALSE(Shortage().View()->Find("propGroup")->activeSelf());
  DoubleTap(Shortage().getBtn);
  EXPECT_TRUE(AdManager::instance().IsShowingVideo());
  Frames(engine::VideoStandIn::seconds + 0.1f);
  DoubleTap(Shortage().getBtn);  // while the coins fly the button takes nothing
  EXPECT_FALSE(AdManager::instance().IsShowingVideo()) << "no second video while the first one's coins fly";
  // The purse began at 5, so the rest is the amount drawn. It is kept here because the draw varies
  // within the range, and the check after the landing needs the exact figure to notice a second
  // grant.
  const int gained = Player().Gold() - 5;
  EXPECT_GE(gained, GameConfig::goldShortageRange[0]);
  EXPECT_LE(gained, GameConfig::goldShortageRange[1]);
  EXPECT_GT(Shortage().gold->FlightCount(), 0) << "the window's own display flies the coins";
  EXPECT_EQ(GameData::gameState, GameState::Pause);
  Frames(1.5f);
  EXPECT_FALSE(ShortageShown()) << "the window closes when the coins have landed";
  EXPECT_FALSE(AdManager::instance().IsShowingVideo());
  EXPECT_EQ(Player().Gold(), 5 + gained) << "granted once";
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

// Opened for a price, the video pays at least what the purse lacks of it; a shortfall
// inside the range leaves the draw as it is.
TEST_F(GoldShortageTest, OpenedForAPriceTheVideoCoversTheShortfall) {
  const int low = GameConfig::goldShortageRange[0];
  const int high = GameConfig::goldShortageRange[1];
  struct Case {
    int gold;
    int price;
    int least, most;  // the gain
  };
  // With 90 of 100 the purse lacks 10, and the draw may fall anywhere in the range. With 5 of 300
  // it lacks 295, which is paid exactly as long as the configured top is not above 295. The last
  // case lacks one more than the top, the smallest shortfall that no draw can cover.
  const Case cases[] = {{90, 100, low, high}, {5, 300, 295, 295}, {0, high + 1, high + 1, high + 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.price);
    // Restarts the whole game for each case, so no window, flight or video is left from the one
    // before. The test framework's own SetUp and TearDown still pair up around the loop.
    TearDown();
    SetUp();
    Board({"3 5 7 9 2 4"});
    Props(0, k.gold);
    Open();
    Run();
    // The first value is the kind of offer as an int, the second the price the purse could not
    // meet.
    OpenShortage(Param::Make(static_cast<int>(ShortageType::Gold), k.price));
    EXPECT_EQ(Shortage().type, ShortageType::Gold) << "a price is no prop";
    TapNode(Shortage().getBtn);
    Frames(engine::VideoStandIn::seconds + 0.1f);
    // Read right after the video has ended, with no wait for the coins, since the purse is
    // credited before they land.
    const int gained = Player().Gold() - k.gold;
    EXPECT_GE(gained, k.least);
    EXPECT_LE(gained, k.most);
  }
}

TEST_F(GoldShortageTest, AVideoClosedEarlyGrantsNothingAndTheButtonWorksAgain) {
  Board({"3 5 7 9 2 4"});
  Props(0, 5);
  Open();
  Run();
  OpenShortage();
  TapNode(Shortage().getBtn);
  ASSERT_TRUE(AdManager::instance().IsShowingVideo());
  // Tapped before the half second is over, so the video ends without having earned its reward.
  TapNode(engine::DesktopSdk::Video().closeButton());
  Frames(0.2f);
  EXPECT_EQ(Player().Gold(), 5);
  EXPECT_TRUE(ShortageShown());
  // The claim must be given up on an early close too, not just after a reward; the next tap shows
  // that the button starts a video again.
  EXPECT_FALSE(Shortage().isClaiming);
  TapNode(Shortage().getBtn);
  EXPECT_TRUE(AdManager::instance().IsShowingVideo()) << "a second try plays a video";
}

TEST_F(GoldShortageTest, EachPropOfferAddsOnePieceAndFliesItToItsButton) {
  struct Case {
    ItemType type;
    const char* nameKey;
  };
  const Case cases[] = {{ItemType::Time, "PropName_Time"},
                        {ItemType::Cut, "PropName_Scissors"},
                        {ItemType::Boom, "PropName_Bomb"}};
  Board({"3 5 7 9 2 4"});
  // No stock and no gold, so the expected 1 piece and 0 gold at the end come from the video alone.
  Props(0, 0);
  Open();
  Run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameKey);
    TapNode(Button(c.type));
    Frames(0.3f);
    ASSERT_TRUE(ShortageShown()) << "the prop button offers the prop";
    EXPECT_EQ(Shortage().type, ShortageType::Prop);
    EXPECT_EQ(Shortage().context->text, Util::Format(GameConfig::GetContext("Gold_shortage_propContext"),
                                                     {GameConfig::GetContext(c.nameKey)}));
    EXPECT_EQ(Shortage().getBtnTxt->text, GameConfig::GetContext("Gold_shortage_getProp"));
    EXPECT_TRUE(Shortage().propIcon->node()->activeSelf());
    // The picture takes the width of its own sprite, so one prop's icon is not stretched to the
    // size of another's.
    EXPECT_FLOAT_EQ(Shortage().propIcon->size.x, static_cast<float>(Shortage().propIcon->sprite->width));
    EXPECT_FALSE(Shortage().View()->Find("goldGroup")->activeSelf());
    DoubleTap(Shortage().getBtn);
    Frames(engine::VideoStandIn::seconds + 0.1f);
    EXPECT_TRUE(Shortage().isAnima);
    // The piece is already in stock while its picture is still flying, so the landing changes
    // nothing in the count.
    EXPECT_EQ(Stock(c.type), 1);
    const nlohmann::json saved =
        nlohmann::json::parse(engine::KeyValueStore::Default().GetString("playerData"), nullptr, false);
    EXPECT_EQ(saved["prop"][static_cast<size_t>(c.type)].value("num", -1), 1) << "saved before it lands";
    // The flying copy is the icon's newest sibling; it lives until it lands.
    engine::Node* copy = Shortage().propIcon->node()->parent()->children().back().get();
    ASSERT_NE(copy, Shortage().propIcon->node()) << "no copy of the icon flies";
    // The weak pointer watches the copy without keeping it alive; the raw pointer alone could not
    // tell that the node is gone.
    const std::weak_ptr<void> flying = copy->lifetime();
    TapNode(Shortage().closeBtn);
    EXPECT_TRUE(ShortageShown()) << "closing waits for the prop to land";
    engine::Vec3 landed = copy->position();
    // The expiry test comes first, because the copy may be touched only while it is alive. The cap
    // of 120 frames is 2 seconds.
    for (int i = 0; i < 120 && !flying.expired() && !copy->isDestroyed(); ++i) {
      // Read before each frame is run, so after the copy has vanished this still holds the last
      // place it was seen, within the 2 units allowed below.
      landed = copy->position();
      Frame();
    }
    EXPECT_TRUE(flying.expired()) << "the copy is gone once it has landed";
    const engine::Vec3 button = Button(c.type)->position();
    EXPECT_NEAR(landed.x, button.x, 2) << "the prop lands on its own button";
    EXPECT_NEAR(landed.y, button.y, 2) << "the prop lands on its own button";
    Frames(0.2f);
    EXPECT_FALSE(ShortageShown());
    EXPECT_EQ(Stock(c.type), 1) << "one piece for one video";
    EXPECT_EQ(Player().Gold(), 0);
    EXPECT_EQ(GameData::gameState, GameState::Running);
    // Sets the stock back to zero directly in the player's record and then has the screen refresh
    // its props, so the next offer starts from the same state.
    Player().prop[static_cast<size_t>(c.type)].num = 0;
    Screen().RefreshPropShow();
  }
}

TEST_F(GoldShortageTest, ScreenshotsOfACoinFlightAndBothOffers) {
  Board({"- - 6 - - -", "5 9 3 - 2 -", "12 7 8 2 9 4", "3 5 7 9 2 4"});
  Props(0, 12);
  Open();
  Run();
  GoldBank::Grant(20, Screen().videoGoldBtn->position() + engine::Vec3{-200, -300, 0});
  // A quarter of a second in, more than half of the 20 coins must still be in use for the picture
  // to show a flight.
  Frames(0.25f);
  EXPECT_GT(PoolManager::instance().UsingCount(GoldWindow::kPool), 10);
  // The coins fly in the game screen's display, newest last.
  test::ShotShows(*app_, "gold-coin-flight",
                  {{"a coin", Screen().m_goldCom->children().back().get(), Golden, 0.3}});
  // Lets the coins land before the shortage window opens, so they are not in its pictures.
  Frames(1.0f);
  OpenShortage();
  ShotOfTheOffer("shortage-gold", "goldGroup");
  TapNode(Shortage().closeBtn);
  TapNode(Button(ItemType::Cut));
  Frames(0.3f);
  ASSERT_TRUE(ShortageShown());
  ShotOfTheOffer("shortage-prop", "propGroup");
  TapNode(Shortage().getBtn);
  Frames(engine::VideoStandIn::seconds + 0.1f);
  // Moves on to the middle of the prop's flight; the last check confirms that it was still flying
  // when the picture was taken.
  Frames(0.4f);
  test::ShotShows(
      *app_, "gold-shortage-prop-flying",
      {{"the prop flying", Shortage().propIcon->node()->parent()->children().back().get(), Lit, 0.2}});
  EXPECT_TRUE(Shortage().isAnima);
}

}  // namespace
}  // namespace bm
