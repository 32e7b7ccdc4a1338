// The happy draw a merged gift opens during a round: one video pays one spin,
// the prize is owned when drawn and arrives on the screen; parked, the wheel
// lets the round go on for a while, and it never outlives its round.
#include <cstdio>

#include "PrizeChecks.h"
#include "engine/render/Renderer.h"
#include "game/RoundWindowsFixture.h"
#include "meta/DrawManager.h"
#include "meta/HappyDrawWindow.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

// Adds a gift and its wheel to the round tests. MergeGift must come first in a test, since the
// wheel opens from a merge, and Park needs the wheel centred, as MergeGift leaves it.
class HappyDrawTest : public test::RoundWindowsTest {
 protected:
  // Dereferences the instance without a check, so call it only once the gift has opened the
  // window.
  static HappyDrawWindow& Wheel() { return *HappyDrawWindow::instance(); }
  // A gift 3 beside a 3, and a pair of 5s so the move forces no line; the drag
  // merges the 3s, and the gift opens the wheel, which grows to the centre.
  void MergeGift() {
    Board({"3 3 - 5 5 -"});
    // The gift is marked on the board data before the game screen opens. The drag then carries the
    // plain 3 from the first column onto it.
    At(0, 1)->isDraw = true;
    Open();
    Run();
    const int merges = test::TaskProgress(TaskType::OneMerge);
    Press(0, 0);
    Move(109, 0);
    Release();
    // Waits at most four seconds and stops on the first frame that shows the wheel, so the zoom
    // wait further down is counted from its opening.
    for (float t = 0; t < 4 && !IsShown(WindowType::HappyDrawWindow); t += kFrame) Frame();
    EXPECT_EQ(test::TaskProgress(TaskType::OneMerge), merges + 1) << "the board counts its merge";
    ASSERT_TRUE(IsShown(WindowType::HappyDrawWindow)) << "the gift opens the happy draw";
    EXPECT_EQ(GameData::gameState, GameState::Pause);
    Frames(HappyDrawWindow::kZoomTime + 0.1f);
    ASSERT_TRUE(Shown(Wheel().fadePanel));
  }
  // The close button does not close a centred wheel but shrinks it. The flag isZoomIn is true
  // while the wheel is parked and false when it is centred.
  void Park() {
    TapNode(Wheel().closeBtn);
    Frames(HappyDrawWindow::kZoomTime + 0.1f);
    ASSERT_TRUE(Wheel().isZoomIn);
  }
};

TEST_F(HappyDrawTest, OneVideoPaysOneSpinWhosePrizeIsOwnedAtOnceAndArrives) {
  struct Case {
    int slot;
    float arrival;  // seconds the prize's arrival may take after the wheel hides
  } cases[] = {{0, 3.0f}, {1, GameWindow::kRewardFlight + 0.3f}, {5, GameWindow::kRewardFlight + 0.3f}};
  for (const auto& k : cases) {
    const GameConfig::Pair prize = DrawManager::Prize(GameConfig::happyDraw, k.slot);
    SCOPED_TRACE("slot " + std::to_string(k.slot) + ", prize type " + std::to_string(prize[0]));
    // Aimed before the wheel opens, because the draw follows the video with no later chance to set
    // the slot.
    test::Aim(GameConfig::happyDraw, k.slot);
    MergeGift();
    // Read after the merge, so that anything the merge itself changes is left out of the
    // differences.
    const int owned = test::Owned(Player(), prize[0]);
    const int videos = test::TaskProgress(TaskType::WatchVideo);

    DoubleTap(Wheel().startBtn);
    TapNode(Wheel().arrowBtn);
    EXPECT_TRUE(AdManager::instance().IsShowingVideo());
    WatchVideo();
    EXPECT_EQ(test::TaskProgress(TaskType::WatchVideo), videos + 1) << "three clicks, one video";
    EXPECT_TRUE(Round().isOpenGiftBox);
    EXPECT_EQ(Wheel().targetIdx, k.slot);
    EXPECT_EQ(test::Owned(test::StoredPlayer(), prize[0]), owned + prize[1])
        << "saved before the wheel stops";

    Frames(HappyDrawWindow::kSpinTime);
    EXPECT_LE(std::abs(test::FromTop(Wheel().rewardItem[static_cast<size_t>(k.slot)], Wheel().itemParent)),
              HappyDrawWindow::kLandingSpread / 2 + 0.5f)
        << "the drawn slot stops under the pointer";
    EXPECT_EQ(GameData::gameState, GameState::Pause);
    // The wheel hides by itself after landing. The loop ends on the frame it goes, so the arrival
    // time of each row is counted from there.
    for (float t = 0; t < 2 && IsShown(WindowType::HappyDrawWindow); t += kFrame) Frame();
    EXPECT_FALSE(IsShown(WindowType::HappyDrawWindow));
    Frames(k.arrival);
    EXPECT_EQ(GameData::gameState, GameState::Running) << "the round goes on once the prize has arrived";
    EXPECT_EQ(test::Owned(Player(), prize[0]), owned + prize[1]) << "owned once, not again on arrival";
    // The round is taken down by hand so the next turn can lay a new board with a new gift. What
    // the player owns carries over, which is why the starting values are read in each turn.
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
}

TEST_F(HappyDrawTest, ParkedTheRoundGoesOnAndAfterThirtySecondsTheWheelGoesWithoutAPrize) {
  MergeGift();
  const int gold = Player().Gold();
  const int stock = Stock(ItemType::Time) + Stock(ItemType::Cut) + Stock(ItemType::Boom);
  Park();
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_TRUE(Shown(Wheel().countPanel));
  EXPECT_FALSE(Shown(Wheel().fadePanel));
  Frames(5);
  // The quarter second of tolerance leaves room for frame rounding and for the short wait at the
  // end of Park, which may already count.
  EXPECT_NEAR(Wheel().leftTime, HappyDrawWindow::kParkSeconds - 5, 0.25f);
  char shown[16];
  std::snprintf(shown, sizeof shown, "%.1f", static_cast<double>(Wheel().leftTime));
  EXPECT_EQ(TextAt(Wheel().countPanel->Find("time")), shown) << "seconds left, one decimal";

  TapNode(Wheel().scalePanel);
  EXPECT_EQ(GameData::gameState, GameState::Pause) << "the parked wheel comes back and holds the round";
  Frames(HappyDrawWindow::kZoomTime + 0.1f);
  EXPECT_FALSE(Wheel().isZoomIn);
  EXPECT_TRUE(Shown(Wheel().fadePanel));

  Park();
  // A countdown that merely resumed would stand about five seconds lower, so this bound tells a
  // fresh start from a continued one.
  EXPECT_GT(Wheel().leftTime, HappyDrawWindow::kParkSeconds - 0.5f) << "the countdown starts over";
  // Raised by hand so that the check after the countdown sees the flag being lowered, not one that
  // was down all along.
  Round().isOpenGiftBox = true;
  Frames(HappyDrawWindow::kParkSeconds + 0.2f);
  EXPECT_FALSE(IsShown(WindowType::HappyDrawWindow));
  EXPECT_FALSE(Round().isOpenGiftBox);
  EXPECT_EQ(Player().Gold(), gold);
  EXPECT_EQ(Stock(ItemType::Time) + Stock(ItemType::Cut) + Stock(ItemType::Boom), stock);
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

// The countdown beside the parked wheel is there on the frame the wheel comes to rest,
// the first parking of the game's run and a later one alike.
TEST_F(HappyDrawTest, TheParkedCountdownShowsFromTheFirstParkedFrame) {
  MergeGift();
  for (const char* when : {"first", "second"}) {
    SCOPED_TRACE(std::string(when) + " parking");
    TapNode(Wheel().closeBtn);
    for (float t = 0; t < HappyDrawWindow::kZoomTime + 0.5f && !Wheel().isZoomIn; t += kFrame) Frame();
    ASSERT_TRUE(Wheel().isZoomIn);
    EXPECT_TRUE(Shown(Wheel().countPanel));
    test::ShotShows(*app_, std::string("happy-parked-") + when,
                    {{"the countdown", Wheel().countPanel->Find("time"), test::Golden, 0.04}});
    TapNode(Wheel().scalePanel);
    Frames(HappyDrawWindow::kZoomTime + 0.1f);
    ASSERT_FALSE(Wheel().isZoomIn);
  }
}

// The same in the window's own loop, which draws only the areas that changed
// over the frame it keeps: the countdown that shows in the parking tween's
// last step is in the first parked frame the window shows, as it would be in
// a frame drawn whole.
TEST_F(HappyDrawTest, TheParkedCountdownIsInTheFirstFrameTheWindowLoopShows) {
  engine::Renderer& renderer = *app_->renderer();
  auto loopFrame = [&] {
    app_->Update(kFrame);
    renderer.DrawIfChanged(*app_->root());
  };
  // Drawn onto the window's own buffer (which an offscreen window keeps), and
  // over a kept texture, as a window whose presents may not keep it does.
  struct DrawnOn {
    explicit DrawnOn(bool window) { engine::Renderer::partialOnWindow = window; }
    ~DrawnOn() { engine::Renderer::partialOnWindow = true; }
  };
  for (const bool onWindow : {true, false}) {
    SCOPED_TRACE(onWindow ? "onto the window" : "over the kept texture");
    const DrawnOn on(onWindow);
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
    MergeGift();
    for (int i = 0; i < 10; ++i) loopFrame();
    finger_ = Pixel(Wheel().closeBtn->position());
    PushButton(true);
    loopFrame();
    PushButton(false);
    int partials = 0;
    for (int frames = 0; frames < 120 && !Wheel().isZoomIn; ++frames) {
      loopFrame();
      partials += renderer.lastFrame().partial;
    }
    ASSERT_TRUE(Wheel().isZoomIn);
    EXPECT_GT(partials, 0) << "the zoom was drawn over the kept frame";
    engine::FramePixels shown;
    ASSERT_TRUE(renderer.ReadKeptFrame(shown));
    engine::Node* label = Wheel().countPanel->Find("time");
    ASSERT_TRUE(label && label->activeInHierarchy());
    const test::Box box = test::BoxOf(label);
    const double seen = test::ShotPixels(shown).Share(box.centre, box.size, test::Golden);
    EXPECT_GE(seen, 0.04) << "the countdown in the first parked frame";
    engine::FramePixels whole;
    ASSERT_TRUE(renderer.Capture(*app_->root(), whole));
    EXPECT_NEAR(seen, test::ShotPixels(whole).Share(box.centre, box.size, test::Golden), 0.02)
        << "as in the frame drawn whole";
    TapNode(Wheel().scalePanel);
    Frames(HappyDrawWindow::kZoomTime + 0.1f);
  }
}

TEST_F(HappyDrawTest, AParkedWheelClosesWithTheGameScreenAndLeavesTheNextRoundAlone) {
  MergeGift();
  Park();
  LeaveByPause();
  ASSERT_FALSE(IsShown(WindowType::GameWindow));
  EXPECT_FALSE(IsShown(WindowType::HappyDrawWindow)) << "the wheel goes with its round";

  // This board holds no gift, so no new wheel can open and blur the result.
  Board({"1 2 - 5 5 -"});
  Open();
  Run();
  // The flag serves as a marker. A countdown that ran on from the old round would lower it when it
  // expired, as it does in the test above, so the wait goes past the full parking time.
  Round().isOpenGiftBox = true;
  Frames(HappyDrawWindow::kParkSeconds + 0.5f);
  EXPECT_FALSE(IsShown(WindowType::HappyDrawWindow));
  EXPECT_TRUE(Round().isOpenGiftBox) << "nothing of the old wheel writes into the new round";
}

TEST_F(HappyDrawTest, ScreenshotsOfTheHappyDraw) {
  using test::Lit;
  test::Aim(GameConfig::happyDraw, 2);
  MergeGift();
  test::ShotShows(*app_, "happy-centred",
                  {{"the ribbon", Wheel().View()->Find("content/title"), test::Golden},
                   {"the wheel", Wheel().itemParent->Find("disc"), Lit},
                   {"the video button", Wheel().startBtn, test::Green}});
  TapNode(Wheel().startBtn);
  WatchVideo();
  Frames(HappyDrawWindow::kSpinTime);
  test::ShotShows(*app_, "happy-landed", {{"the wheel", Wheel().itemParent->Find("disc"), Lit}});
  Frames(2);
  WindowManager::instance().HideWindow(WindowType::GameWindow);
  Logic().DestoryRoundData();
  MergeGift();
  Park();
  // Small in its corner, it leaves the board where it stood to be seen.
  test::ShotShows(*app_, "happy-parked",
                  {{"the wheel", Wheel().itemParent->Find("disc"), Lit},
                   {"the board behind", Screen().blockParent->position(), {200, 200}, test::Dark}});
}

}  // namespace
}  // namespace bm
