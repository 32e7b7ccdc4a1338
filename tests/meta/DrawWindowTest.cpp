// The spin wheel: the day's free spin, spins bought by video, a spin paid once
// that lands on the drawn prize, the prize owned before the wheel turns, and
// its collection, plain or doubled by a video.

#include "DrawFixture.h"
#include "desktop/DesktopSdk.h"
#include "engine/core/Clock.h"
#include "meta/DrawWheel.h"
#include "meta/TaskManager.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::DrawTest;

// Init runs whenever the menu shows. The free spin needs two things at once: no spin held, and the
// day's free one not yet taken. The fixture's first showing has already taken today's.
TEST_F(DrawTest, TheDailyFreeSpinComesOnlyWhenNoSpinIsLeft) {
  EXPECT_EQ(Player().spinNum, 1) << "the first showing of the day gave the free spin";
  EXPECT_EQ(Player().vipSpinNum, 3);
  EXPECT_TRUE(Storage::instance().IsGetTodayFreeDraw());
  EXPECT_TRUE(RedShown(Menu().drawBtn));

  // The cases run in order and each leans on the day state left by the one before. On the new day
  // two spins are held, so 2 stays 2 and the free spin is still to be had; once they are used up,
  // the same day gives 0 + 1 = 1, and a further showing gives nothing.
  struct Case {
    const char* what;
    int spins;     // held when the menu shows
    bool nextDay;  // the menu shows on the next day
    int expected;
  } cases[] = {
      {"used today, same day", 0, false, 0},
      {"two bought spins, next day", 2, true, 2},
      {"those used up, same day", 0, false, 1},
      {"used again, same day", 0, false, 0},
  };
  int64_t now = engine::Clock::NowMs();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The advanced time is kept in now, so the cases after this one stay on the new day.
    if (k.nextDay) engine::Clock::SetNowMs(now += 24LL * 3600 * 1000);
    Player().spinNum = k.spins;
    Storage::instance().SavePlayerData();
    DrawManager::instance().Init();
    EXPECT_EQ(Player().spinNum, k.expected);
    // In the third case 0 was saved just before Init, so finding 1 in storage shows that Init
    // saves the spin it gives.
    EXPECT_EQ(test::StoredPlayer().spinNum, k.expected);
    EXPECT_EQ(DrawManager::instance().isRedTip(), k.expected > 0);
  }
}

TEST_F(DrawTest, ASpinIsPaidOnceOwnedAtOnceAndLandsOnTheDrawnPrize) {
  struct Case {
    int slot;
  } cases[] = {{0}, {1}, {7}, {11}};
  // Enough for one spin in each of the four cases, so the start button never gives way to the buy
  // button.
  Player().spinNum = 10;
  for (const auto& k : cases) {
    const GameConfig::Pair prize = DrawManager::Prize(GameConfig::dailyDraw, k.slot);
    SCOPED_TRACE("slot " + std::to_string(k.slot) + ", prize type " + std::to_string(prize[0]));
    test::Aim(GameConfig::dailyDraw, k.slot);
    // The wheel stays open from one case to the next, so only the first has to open it.
    if (!IsShown(WindowType::DrawWindow)) OpenWheel();
    // The counts are read before the tap, because the spin is paid and the prize added at the tap,
    // not at the landing.
    const int spins = Player().spinNum;
    const int owned = test::Owned(Player(), prize[0]);
    const int draws = test::TaskProgress(TaskType::OneDraw);

    DoubleTap(Wheel().startBtn);
    TapNode(Wheel().arrowBtn);
    EXPECT_EQ(Player().spinNum, spins - 1) << "three clicks pay one spin";
    EXPECT_EQ(test::TaskProgress(TaskType::OneDraw), draws + 1);
    EXPECT_EQ(Wheel().targetIdx, k.slot);
    // Read from storage while the wheel is still turning: a game closed at this moment keeps the
    // prize.
    EXPECT_EQ(test::Owned(test::StoredPlayer(), prize[0]), owned + prize[1])
        << "saved before the wheel stops";
    EXPECT_FALSE(Shown(Wheel().resultPanel));

    // The wait for the result is split in two, so the landing can be measured at the moment the
    // wheel stops; both parts together make kResultDelay from the tap.
    Frames(DrawWindow::kSpinTime);
    // The wheel may stop off the slot's middle by up to half the spread to either side; the extra
    // 0.5 allows for frame steps and rounding.
    const float off = test::FromTop(Wheel().rewardItem[static_cast<size_t>(k.slot)], Wheel().itemParent);
    EXPECT_LE(std::abs(off), DrawWindow::kLandingSpread / 2 + 0.5f)
        << "the drawn slot stops under the pointer";
    Frames(DrawWindow::kResultDelay - DrawWindow::kSpinTime);
    ASSERT_TRUE(Shown(Wheel().resultPanel));
    EXPECT_EQ(TextAt(Wheel().resultPanel->Find("num")), DrawWheel::PrizeText(prize));

    // The second tap comes while the first collection is under way and must not start another.
    TapNode(Wheel().result_getBtn);
    TapNode(Wheel().result_getBtn);
    Frames(3);
    EXPECT_FALSE(Shown(Wheel().resultPanel));
    EXPECT_EQ(test::Owned(Player(), prize[0]), owned + prize[1]) << "collecting adds nothing more";
    EXPECT_FALSE(Wheel().isOpreate);
    // Idle turning is seen by comparing two rotations half a second apart, as no flag is read for
    // it.
    const float angle = Wheel().itemParent->localRotation;
    Frames(0.5f);
    EXPECT_NE(Wheel().itemParent->localRotation, angle) << "the wheel turns idly again";
  }
}

TEST_F(DrawTest, DoublingByVideoGivesTwiceThePrize) {
  struct Case {
    int type;
    int amount;
  } cases[] = {{static_cast<int>(ItemType::Gold), 50}, {static_cast<int>(ItemType::Cut), 2}};
  Player().spinNum = 5;
  for (const auto& k : cases) {
    SCOPED_TRACE("type " + std::to_string(k.type));
    // Slot 3 is given a known prize, one case in gold and one in a prop, so the sums don't hang on
    // the configured table.
    GameConfig::dailyDraw["reward"][3] = nlohmann::ordered_json::array({k.type, k.amount});
    test::Aim(GameConfig::dailyDraw, 3);
    if (!IsShown(WindowType::DrawWindow)) OpenWheel();
    // Taken before the spin, so the expected total holds both the drawn prize and the video's
    // share: for 50 gold, 50 at the draw and 50 after the video, 100 in all.
    const int owned = test::Owned(Player(), k.type);
    const int videos = test::TaskProgress(TaskType::WatchVideo);
    TapNode(Wheel().startBtn);
    Frames(DrawWindow::kResultDelay + 0.1f);
    DoubleTap(Wheel().result_doubleBtn);
    EXPECT_TRUE(AdManager::instance().IsShowingVideo());
    WatchVideo();
    EXPECT_EQ(test::Owned(Player(), k.type), owned + 2 * k.amount);
    EXPECT_EQ(test::Owned(test::StoredPlayer(), k.type), owned + 2 * k.amount);
    EXPECT_EQ(test::TaskProgress(TaskType::WatchVideo), videos + 1) << "one video, counted once";
    // The panel is still up after the video and now names the doubled amount, such as 100 for a
    // prize of 50.
    EXPECT_EQ(TextAt(Wheel().resultPanel->Find("num")), DrawWheel::PrizeText({k.type, 2 * k.amount}));
    Frames(3);
    EXPECT_FALSE(Shown(Wheel().resultPanel));
    EXPECT_EQ(test::Owned(Player(), k.type), owned + 2 * k.amount) << "the flight adds nothing";
  }
}

TEST_F(DrawTest, QuittingMidSpinLosesNothing) {
  Player().spinNum = 2;
  test::Aim(GameConfig::dailyDraw, 0);
  const GameConfig::Pair prize = DrawManager::Prize(GameConfig::dailyDraw, 0);
  const int owned = test::Owned(Player(), prize[0]);
  OpenWheel();
  TapNode(Wheel().startBtn);
  // Long enough for the wheel to be turning, with the result not yet shown or collected.
  Frames(0.5f);
  // After the new start the player's data comes from storage, so the checks below see only what
  // was saved at the tap: one spin of the two paid, and the prize.
  Restart();
  EXPECT_EQ(Player().spinNum, 1);
  EXPECT_EQ(test::Owned(Player(), prize[0]), owned + prize[1]);
}

TEST_F(DrawTest, WithNoSpinLeftAVideoBuysTwo) {
  Player().spinNum = 0;
  OpenWheel();
  EXPECT_TRUE(Shown(Wheel().buyBtn));
  EXPECT_FALSE(Shown(Wheel().startBtn));
  EXPECT_EQ(TextAt(Wheel().buyBtn->Find("price/num")), std::to_string(GameConfig::buy3SpinPrice));
  // The worth's figures start clear of its coin.
  EXPECT_FALSE(test::BoxOf(Wheel().buyBtn->Find("price/icon"))
                   .Overlaps(test::BoxOf(Wheel().buyBtn->Find("price/num"))));
  Frames(0.5f);
  test::ShotShows(*app_, "draw-buy", {{"the video button", Wheel().buyBtn, test::Green}});
  // The arrow starts a spin just as the start button does, so it has to refuse as well when no
  // spin is held.
  TapNode(Wheel().arrowBtn);
  EXPECT_FALSE(Wheel().isOpreate) << "no spin, no turn";

  TapNode(Wheel().buyBtn);
  // Closing the video early must also leave the buy button usable, which the second, full video
  // below relies on.
  TapNode(engine::DesktopSdk::Video().closeButton());
  Frames(0.3f);
  EXPECT_EQ(Player().spinNum, 0) << "a video closed early buys nothing";

  TapNode(Wheel().buyBtn);
  WatchVideo();
  EXPECT_EQ(Player().spinNum, DrawManager::kSpinsPerVideo);
  EXPECT_EQ(test::StoredPlayer().spinNum, DrawManager::kSpinsPerVideo);
  // The spins are already held and saved here; only the label lags, counting up from 0 while the
  // buttons have switched.
  EXPECT_EQ(TextAt(Wheel().spinPanel->Find("num")), "0") << "the counter starts below the bought spins";
  EXPECT_TRUE(Shown(Wheel().startBtn)) << "the button says spin as soon as the spins are there";
  EXPECT_FALSE(Shown(Wheel().buyBtn));
  test::ShotShows(*app_, "draw-bought", {{"the start button", Wheel().startBtn, test::Golden}});
  Frames(0.4f);
  EXPECT_EQ(TextAt(Wheel().spinPanel->Find("num")), "1") << "and climbs one at a time";
  Frames(2);
  EXPECT_EQ(TextAt(Wheel().spinPanel->Find("num")), std::to_string(DrawManager::kSpinsPerVideo));
  EXPECT_TRUE(Shown(Wheel().startBtn));
  EXPECT_FALSE(Shown(Wheel().buyBtn));
}

// Pictures of the wheel turning and landing, for a person to look at.
TEST_F(DrawTest, ScreenshotsOfTheWheel) {
  using test::Golden;
  using test::Lit;
  test::Aim(GameConfig::dailyDraw, 4);
  OpenWheel();
  Frames(0.5f);
  // The same check serves the idle, spinning and landed pictures, since the disc must be lit in
  // each.
  const test::Seen wheel{"the wheel", Wheel().itemParent->Find("disc"), Lit};
  test::ShotShows(*app_, "draw-idle",
                  {{"the ribbon", Wheel().View()->Find("title"), Golden},
                   wheel,
                   {"the start button", Wheel().startBtn, Golden}});
  TapNode(Wheel().startBtn);
  Frames(0.6f);
  test::ShotShows(*app_, "draw-spinning", {wheel});
  // With the 0.6 seconds already run, this goes past the stop, so the wheel is at rest for the
  // picture and the angle check.
  Frames(DrawWindow::kSpinTime);
  test::ShotShows(*app_, "draw-landed", {wheel});
  EXPECT_LE(std::abs(test::FromTop(Wheel().rewardItem[4], Wheel().itemParent)),
            DrawWindow::kLandingSpread / 2 + 0.5f);
  Frames(DrawWindow::kResultDelay);
  test::ShotShows(*app_, "draw-result",
                  {{"the prize's ribbon", Wheel().resultPanel->Find("title"), Golden},
                   {"the claim button", Wheel().result_getBtn, Golden},
                   {"the double button", Wheel().result_doubleBtn, test::Green}});
}

}  // namespace
}  // namespace bm
