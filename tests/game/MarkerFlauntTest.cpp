// The milestone window at 10, 15 and 20 and the record celebration, reached by
// real drags and tapped through the real input path.
#include <algorithm>
#include <string>
#include <vector>

#include "RoundWindowsFixture.h"
#include "game/FlauntWindow.h"
#include "game/MarkerWindow.h"

namespace bm {
namespace {

using test::RoundWindowsTest;

// Plays merges that reach a milestone or beat a stored score, then follows the window that opens:
// what it shows, how it holds the round, and what happens once it closes. A board is drawn, the
// screen opened and a block dragged onto its neighbour; Drag runs another 0.8 s of frames after
// the release, which the waits for a window have to count in. The hold on the round is read from
// the game state, isPopWindow and the round's clock. Cases that share a test are kept apart by
// NextRound.
class MarkerFlauntTest : public RoundWindowsTest {
 protected:
  static MarkerWindow& Marker() { return *MarkerWindow::instance(); }
  static FlauntWindow& Flaunt() { return *FlauntWindow::instance(); }
  // Two `n`s side by side on row 0 (and a pair of 4s apart, so no line is forced); the first is
  // dragged onto the second.
  void MergePair(int n) {
    const std::string s = std::to_string(n);
    Board({"- - - - 6 4", s + " " + s + " 5 2 4 8"});
    Open();
    // With n = 9 the bottom row is 9 9 5 2 4 8. Moving 109 design units to the right reaches the
    // next column, so the merged 10 stands at row 0, column 1, the cell the tests read.
    Drag(0, 0, 109, 0);
  }
  void NextRound() {
    // The windows go first, while the round they were opened on still exists; the next Board call
    // then makes a new record.
    WindowManager::instance().CloseAllWindows();
    Logic().DestoryRoundData();
  }
  static int ShownPicture() {
    const std::vector<std::pair<int, engine::Node*>> items = {
        {10, Marker().item_10}, {15, Marker().item_15}, {20, Marker().item_20}};
    int shown = 0;
    // Gives 0 when no picture is active and -1 when more than one is, so comparing with the
    // milestone also proves that the other pictures are hidden. A missing picture is passed over.
    for (auto [n, item] : items)
      if (item && item->activeSelf()) shown = shown ? -1 : n;
    return shown;
  }
};

TEST_F(MarkerFlauntTest, TheHighestNumberReachingAMilestoneOpensItsWindowAndContinueGoesOn) {
  struct Case {
    int pair;  // two of these merge into the milestone
    std::vector<std::string> sounds;
    bool takesTwentyOff;
  };
  // Two equal numbers merge into the next one, so pairs of 9, 14 and 19 give 10, 15 and 20. The 20
  // alone adds the "best" sound and is taken off the board afterwards.
  const Case cases[] = {{9, {"make15"}, false}, {14, {"make15"}, false}, {19, {"best", "make15"}, true}};
  for (const Case& k : cases) {
    const int milestone = k.pair + 1;
    SCOPED_TRACE(milestone);
    MergePair(k.pair);
    ASSERT_EQ(Num(0, 1), milestone);
    EXPECT_FALSE(IsShown(WindowType::MarkerWindow)) << "it waits a second after the merge";
    // Drops the clips of the drag and the merge, so the list read below holds just what started
    // with the window.
    ForgetSounds();
    // Together with the 0.8 s inside Drag this makes 1.2 s, just past the second the window waits.
    Frames(0.4f);
    ASSERT_TRUE(IsShown(WindowType::MarkerWindow));
    EXPECT_EQ(Marker().numType, milestone);
    EXPECT_EQ(ShownPicture(), milestone);
    for (engine::Node* text : {Marker().context_10, Marker().context_15, Marker().context_20})
      EXPECT_EQ(text->activeSelf(), text == Marker().Find("context_" + std::to_string(milestone)));
    EXPECT_EQ(GameData::gameState, GameState::Pause);
    EXPECT_TRUE(Logic().isPopWindow);
    std::vector<std::string> sounds = Sounds();
    // Both names are counted in every case, so a "best" played at 10 or 15 fails as surely as one
    // missing at 20.
    for (const std::string s : {"best", "make15"})
      EXPECT_EQ(std::count(sounds.begin(), sounds.end(), s), std::count(k.sounds.begin(), k.sounds.end(), s))
          << s;

    const float turnedFrom = Marker().light->localRotation;
    Frames(1.0f);
    // One second of frames has passed, so the turn is compared with kLightTurn as degrees per
    // second, give or take 2.
    EXPECT_NEAR(Marker().light->localRotation - turnedFrom, MarkerWindow::kLightTurn, 2.0f);
    // Read before Continue is tapped, so the difference below is what closing the window brought
    // in.
    const int gold = Player().Gold();
    TapNode(Marker().playOn);
    EXPECT_FALSE(IsShown(WindowType::MarkerWindow));
    EXPECT_EQ(GameData::gameState, GameState::Running);
    EXPECT_FALSE(Logic().isPopWindow);
    Frames(1.5f);
    // Compares two yes-or-no values: the cell must be empty after the 20, and must still hold its
    // number after the 10 and the 15.
    EXPECT_EQ(Num(0, 1) == 0, k.takesTwentyOff) << "only the 20 is taken off, for its coin";
    EXPECT_EQ(Player().Gold() - gold, k.takesTwentyOff ? 1 : 0);
    NextRound();
  }
}

TEST_F(MarkerFlauntTest, TheFirstTenOnlyEverOpensTheWindowOnce) {
  MergePair(9);
  Frames(0.4f);
  ASSERT_TRUE(IsShown(WindowType::MarkerWindow));
  TapNode(Marker().playOn);
  NextRound();
  MergePair(9);
  // With the 0.8 s of the drag this waits 2.3 s, well past the 1.2 s that sufficed for the first
  // ten, so the window is not merely late.
  Frames(1.5f);
  EXPECT_FALSE(IsShown(WindowType::MarkerWindow));
}

TEST_F(MarkerFlauntTest, ContinueLeavesARoundPausedUnderTheMilestonePaused) {
  Board({"- - - - 6 4", "14 14 5 2 4 8"});
  Open();
  // The drag is spelled out because Drag would let 0.8 s pass after the release, and the pause
  // button has to be tapped well before the milestone is due.
  Press(0, 0);
  Move(109, 0);
  Release();
  Frames(0.2f);
  TapNode(Screen().pauseBtn);
  ASSERT_TRUE(IsShown(WindowType::PauseWindow));
  // Passes the one-second mark with the round paused: the milestone's delay runs on although the
  // round's clock stands still.
  Frames(1.0f);
  ASSERT_TRUE(IsShown(WindowType::MarkerWindow)) << "the milestone opens over the pause window";
  TapNode(Marker().playOn);
  EXPECT_FALSE(IsShown(WindowType::MarkerWindow));
  EXPECT_TRUE(IsShown(WindowType::PauseWindow));
  EXPECT_EQ(GameData::gameState, GameState::Pause) << "the pause window still holds the round";
  const float held = Round().roundTime;
  Frames(0.5f);
  EXPECT_FLOAT_EQ(Round().roundTime, held);
  TapNode(PauseWindow::instance()->closeBtn);
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

TEST_F(MarkerFlauntTest, ANewRecordIsCelebratedAndTheWindowClosesWhenItsAnimationEnds) {
  struct Case {
    const char* kind;
    int best, today;
    const char* animation;
  };
  // The merge scores more than 2. In the first case it beats both stored scores, yet the overall
  // best alone is celebrated; in the second the best of 500 stands and just today's is beaten.
  const Case cases[] = {{"best", 2, 2, "animation2"}, {"today", 500, 2, "animation"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    Board({"- - - - - -", "4 4 - 4 4 9", "6 7 8 2 9 3"});
    Player().bestScore = k.best;
    Player().todayBestScore = k.today;
    Open();
    ForgetSounds();
    // Row 1 is the middle text, 4 4 - 4 4 9, so this merges its first two 4s. The celebration must
    // be up by the time Drag returns.
    Drag(1, 0, 109, 0);
    ASSERT_TRUE(IsShown(WindowType::FlauntWindow));
    EXPECT_EQ(Flaunt().anima->AnimationName(0), k.animation);
    const bool best = std::string(k.kind) == "best";
    EXPECT_EQ(Flaunt().bestGo->activeSelf(), best);
    EXPECT_EQ(Flaunt().todayGo->activeSelf(), !best);
    EXPECT_FALSE(Flaunt().msgGo->activeSelf());
    EXPECT_TRUE(Sounding("best"));
    Frames(0.6f);
    engine::Node* label = best ? Flaunt().bestGo : Flaunt().todayGo;
    EXPECT_NEAR(label->localScale.x, 1.0f, 0.01f) << "the label has popped in";
    // The round's clock waits while the celebration shows.
    const float held = Round().roundTime;
    Frames(0.5f);
    EXPECT_FLOAT_EQ(Round().roundTime, held);
    Frames(2.0f);  // past the animation's end, well before the fallback timer
    EXPECT_FALSE(IsShown(WindowType::FlauntWindow));
    EXPECT_FALSE(Logic().isPopWindow);
    NextRound();
  }
}

TEST_F(MarkerFlauntTest, ACelebrationWhoseAnimationNeverEndsClosesOnItsTimer) {
  Board({"- - - - - -", "4 4 - 4 4 9", "6 7 8 2 9 3"});
  Player().bestScore = 2;
  Open();
  Drag(1, 0, 109, 0);
  ASSERT_TRUE(IsShown(WindowType::FlauntWindow));
  // Holds the animation still, so its end is never reported and the timer is left as the one way
  // to close.
  Flaunt().anima->freeze = true;
  // The celebration began during the drag, less than a second ago, so this wait stays short of
  // kLongestShow; the 1.2 s that follow go past it.
  Frames(FlauntWindow::kLongestShow - 1.0f);
  EXPECT_TRUE(IsShown(WindowType::FlauntWindow));
  Frames(1.2f);
  EXPECT_FALSE(IsShown(WindowType::FlauntWindow));
  EXPECT_FALSE(Logic().isPopWindow);
}

// A milestone and a record celebration due together: the celebration waits for
// the milestone, whichever came first, and plays once it has closed.
TEST_F(MarkerFlauntTest, AMilestoneAndACelebrationTakeTurns) {
  for (const bool celebrationFirst : {true, false}) {
    SCOPED_TRACE(celebrationFirst ? "the celebration first" : "the milestone first");
    // No two equal numbers touch, and nothing is dragged: the windows are opened directly to
    // control which comes first.
    Board({"- - - - 6 4", "9 7 5 2 4 8"});
    Open();
    Run();
    if (celebrationFirst) {
      WindowManager::instance().ShowWindow(WindowType::FlauntWindow, Param::Make(std::string("best")));
      Frames(0.2f);
      ASSERT_TRUE(IsShown(WindowType::FlauntWindow));
    }
    WindowManager::instance().ShowWindow(WindowType::MarkerWindow, Param::Make(15));
    Frames(0.3f);
    // A best set in an earlier round, broken while the milestone is up.
    Player().bestScore = 50;
    // A score of 100 breaks the best of 50 under the open milestone. In the other order the
    // celebration is already up when the milestone arrives and has to give way to it.
    if (!celebrationFirst) Screen().GetScore(100);
    Frames(2.3f);  // the best's count-up, then its celebration is due
    ASSERT_TRUE(IsShown(WindowType::MarkerWindow));
    EXPECT_FALSE(IsShown(WindowType::FlauntWindow)) << "nothing shows through the milestone";
    TapNode(Marker().playOn);
    Frames(0.3f);
    EXPECT_FALSE(IsShown(WindowType::MarkerWindow));
    EXPECT_TRUE(IsShown(WindowType::FlauntWindow)) << "its turn once the milestone has closed";
    // The kind must survive the wait, or the postponed celebration would play as the wrong one.
    EXPECT_EQ(Flaunt().kind, "best");
    NextRound();
  }
}

}  // namespace
}  // namespace bm
