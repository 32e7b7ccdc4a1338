// The one-time explanations of a normal round: the star tutorial at the first
// charge, the scissors at the first link, and the props unlocked by merges.
#include "TutorialFixture.h"
#include "engine/skeleton/SkeletonParts.h"
#include "game/PropGuideWindow.h"
#include "game/SkillUsageWindow.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

class ExplanationsTest : public test::TutorialTest {
 protected:
  // A player past the first-run tutorial, whose merges count.
  void SetUp() override {
    // The base set-up goes first, so the guided mark is written over whatever state it leaves.
    TutorialTest::SetUp();
    Storage::instance().SetGuided();
  }
  // Two stars merge and their energy fills the meter: the first charge ever.
  void EarnFirstCharge() {
    // Board creates the round record, so the meter can only be set after it. At one short of the
    // maximum, the energy of a single star merge is enough. The move drags the star in (0, 0) one
    // cell (109 units) right onto its twin. The tutorial follows only while the store does not yet
    // mark it as seen.
    Board({"- - - - 6 9", "* * 5 2 9 8"});
    Round().starProgress = GameConfig::maxStarProgress - 1;
    Open();
    PlayMove(0, 0, {{109, 0}});
    Frames(1.5f);  // the star flies to the meter and the charge is banked
  }
  // Looked up by name on each call and not kept, so a null result tells that the copy is gone.
  engine::Node* FakeStar() { return Screen().guidePanel->Find("fakeStar"); }
  // A merge of two 3s as the `merges`-th merge of the player.
  void MergeAsNumber(int merges) {
    // The count is set one lower because the move itself adds the last merge: for 18 it starts at
    // 17. Set propState before calling this, since the unlock is decided when the merge settles.
    Player().totalMergeCount = merges - 1;
    Board({"3 3 5 9 2 4"});
    Open();
    PlayMove(0, 0, {{109, 0}});
  }
  // Reads the stock from the saved player, not from the one in memory, to prove what would survive
  // a restart. A missing entry gives -1, which cannot be mistaken for an empty stock of 0.
  static int SavedStock(ItemType type) {
    const nlohmann::json p = SavedPlayer();
    for (const auto& prop : p.value("prop", nlohmann::json::array()))
      if (prop.value("type", -1) == static_cast<int>(type)) return prop.value("num", -1);
    return -1;
  }
  // The saved propState is an array indexed by the ItemType value; -1 means it is absent or too
  // short.
  static int SavedState(ItemType type) {
    const nlohmann::json p = SavedPlayer();
    const nlohmann::json state = p.value("propState", nlohmann::json::array());
    const auto i = static_cast<size_t>(type);
    return i < state.size() ? state[i].get<int>() : -1;
  }
};

TEST_F(ExplanationsTest, TheFirstChargeShowsTheStarTutorialAndPausesTheRound) {
  EarnFirstCharge();
  ASSERT_TRUE(IsShown(WindowType::SkillUsageWindow));
  EXPECT_EQ(GameData::gameState, GameState::Pause);
  EXPECT_TRUE(AtStep(GuideStep::GuideStar));
  EXPECT_TRUE(Storage::instance().IsGuideStar()) << "showing it counts as seen";
  EXPECT_TRUE(Shown(Screen().guideMask));
  ASSERT_NE(FakeStar(), nullptr) << "a copy of the star button under the finger";
  // The copy must lie over the real button to within half a unit, as the finger is shown and
  // tapped there.
  EXPECT_NEAR(FakeStar()->position().x, Screen().starSkillGo->position().x, 0.5f);
  EXPECT_NEAR(FakeStar()->position().y, Screen().starSkillGo->position().y, 0.5f);
  EXPECT_TRUE(Shown(Screen().guideSkillBtn));
}

TEST_F(ExplanationsTest, EveryWayOutOfTheStarTutorialClearsThePopupAndEndsIt) {
  struct Way {
    const char* name;
    // A function rather than a node, because the buttons are looked up only once the popup is
    // open, and anew for each way out.
    std::function<engine::Node*()> button;  // what the player taps
    GameState state;                        // the round's state once out
  };
  const Way ways[] = {
      {"tap on the copied star", [this] { return FakeStar(); }, GameState::UsingProp},
      {"the popup's close", [] { return SkillUsageWindow::instance()->closeBtn; }, GameState::Running},
      {"the skip button", [this] { return Screen().guideSkillBtn; }, GameState::Running},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // The pass before has marked the tutorial as seen; without deleting the key, the second charge
    // would show nothing.
    engine::KeyValueStore::Default().DeleteKey("guideStar");
    EarnFirstCharge();
    ASSERT_TRUE(IsShown(WindowType::SkillUsageWindow));
    ASSERT_TRUE(Logic().isPopWindow) << "the first charge holds other popups back";
    TapNode(way.button());
    Frames(0.2f);
    EXPECT_FALSE(IsShown(WindowType::SkillUsageWindow));
    EXPECT_FALSE(Logic().isPopWindow);
    EXPECT_TRUE(AtStep(GuideStep::Finish));
    EXPECT_TRUE(Storage::instance().IsGuideStar());
    EXPECT_EQ(GameData::gameState, way.state);
    EXPECT_FALSE(Shown(Screen().guideMask));
    EXPECT_FALSE(Shown(Screen().guidePanel));
    EXPECT_EQ(FakeStar(), nullptr);
    // Only the star leads on into choosing a target. The mask and the state are put back by hand
    // so that the next pass does not begin in the middle of using a prop.
    if (way.state == GameState::UsingProp) {
      EXPECT_TRUE(Shown(Screen().skillMask)) << "the star's target choice at once";
      Screen().SetSkillMaskState(false);
      Logic().SetGameState(GameState::Running);
    }
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
}

TEST_F(ExplanationsTest, TheScissorsAreExplainedAtTheFirstLinkOnce) {
  engine::KeyValueStore::Default().DeleteKey("cutGuide");
  Board({"3 5 8 2 9 7"});
  Link(0, 0, 0, 1);
  Open();
  Run();
  Round().roundTime = 0;
  Frames(GameWindow::kLineDelay + GameWindow::kLineSettle + 0.2f);
  ASSERT_TRUE(IsShown(WindowType::CutPropGuideWindow));
  EXPECT_EQ(GameData::gameState, GameState::Pause);
  EXPECT_TRUE(Storage::instance().IsGuideCut());
  const float turned = CutPropGuideWindow::instance()->light->localRotation;
  Frames(1.0f);
  EXPECT_NEAR(CutPropGuideWindow::instance()->light->localRotation - turned, CutPropGuideWindow::kLightTurn,
              1);
  TapNode(CutPropGuideWindow::instance()->closeBtn);
  EXPECT_FALSE(IsShown(WindowType::CutPropGuideWindow));
  EXPECT_EQ(GameData::gameState, GameState::Running);

  Round().roundTime = 0;
  Frames(GameWindow::kLineDelay + GameWindow::kLineSettle + 0.2f);
  EXPECT_FALSE(IsShown(WindowType::CutPropGuideWindow)) << "never again";
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

TEST_F(ExplanationsTest, MergesUnlockEachPropWithItsPiecesSavedTogether) {
  struct Case {
    int merges;
    std::array<int, 3> unlocked;  // propState before, by ItemType
    ItemType type;                // the prop unlocked by this merge
    const char* name;             // the language key of its title
  };
  // At 78 merges both the time prop and the scissors are due, and propState decides: {1, 0, 0}
  // gives the scissors, {0, 0, 0} the time prop, because one merge unlocks one prop, the earliest
  // still locked.
  const Case cases[] = {
      {18, {0, 0, 0}, ItemType::Time, "PropName_Time"},
      {78, {1, 0, 0}, ItemType::Cut, "PropName_Scissors"},
      {78, {0, 0, 0}, ItemType::Time, "PropName_Time"},  // the first one first
      {158, {1, 1, 0}, ItemType::Boom, "PropName_Bomb"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.merges << " merges, unlocking " << static_cast<int>(k.type));
    Player().propState = k.unlocked;
    // Stocks start at zero, so the amounts checked below are the gift alone.
    for (auto& p : Player().prop) p.num = 0;
    MergeAsNumber(k.merges);
    ASSERT_TRUE(IsShown(WindowType::PropGuideWindow));
    EXPECT_EQ(PropGuideWindow::instance()->itemType, k.type);
    EXPECT_EQ(PropGuideWindow::instance()->titleTxt->text, GameConfig::GetContext(k.name));
    EXPECT_EQ(GameData::gameState, GameState::Running) << "the round goes on under it";
    // Saved before the player confirms: a kill now neither loses the pieces nor repeats the unlock.
    EXPECT_EQ(SavedState(k.type), 1);
    EXPECT_EQ(SavedStock(k.type), PropGuideWindow::Gift(k.type));
    TapNode(PropGuideWindow::instance()->sureBtn);
    // The pieces fly to the button first and the window closes after a further delay, so both
    // times are waited out.
    Frames(PropGuideWindow::kFlight + PropGuideWindow::kCloseDelay + 0.2f);
    EXPECT_FALSE(IsShown(WindowType::PropGuideWindow));
    // The gift was already in the save before the tap, so the stock must be unchanged by
    // confirming; twice the gift would mean it was added again.
    EXPECT_EQ(Stock(k.type), PropGuideWindow::Gift(k.type)) << "given once";
    EXPECT_TRUE(Shown(Button(k.type)->Find("unlock"))) << "the button shows it unlocked";
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
}

TEST_F(ExplanationsTest, AnUnlockDueWhileAnotherShowsWaitsForItsClose) {
  // With nothing unlocked and 78 merges, two props are due at once, and only the first may show.
  Player().propState = {0, 0, 0};
  MergeAsNumber(78);
  ASSERT_TRUE(IsShown(WindowType::PropGuideWindow));
  ASSERT_EQ(PropGuideWindow::instance()->itemType, ItemType::Time);
  // The round goes on under it: a line rises and the board settles again; the scissors,
  // due too, wait.
  Round().roundTime = 0;
  Frames(GameWindow::kLineDelay + GameWindow::kLineSettle + 0.2f);
  // The board had only row 0, so a number in row 1 proves that the line pushed the merged block up
  // and the unlock check had a new chance to run.
  ASSERT_GT(Num(1, 1), 0) << "a line rose";
  EXPECT_EQ(PropGuideWindow::instance()->itemType, ItemType::Time) << "the popup is not shown again";
  EXPECT_EQ(Player().propState[1], 0);
  TapNode(PropGuideWindow::instance()->sureBtn);
  Frames(PropGuideWindow::kFlight + PropGuideWindow::kCloseDelay + 0.2f);
  ASSERT_FALSE(IsShown(WindowType::PropGuideWindow));
  // A new board for the same player: the merge count runs on from 78 and the time prop is now
  // unlocked, so this merge finds the scissors next in turn.
  Board({"3 3 5 9 2 4"});
  Open();
  PlayMove(0, 0, {{109, 0}});
  ASSERT_TRUE(IsShown(WindowType::PropGuideWindow)) << "the next settled move brings the scissors";
  EXPECT_EQ(PropGuideWindow::instance()->itemType, ItemType::Cut);
  // The time stock is read again here to show that the second unlock added nothing to the first
  // prop.
  EXPECT_EQ(Stock(ItemType::Time), 2);
  EXPECT_EQ(Stock(ItemType::Cut), 2);
}

// The unlock's sparkles circle the prop through a whole loop without crossing
// the window's words above and under it.
TEST_F(ExplanationsTest, TheUnlockSparklesKeepOffTheWords) {
  MergeAsNumber(18);
  ASSERT_TRUE(IsShown(WindowType::PropGuideWindow));
  engine::Node* view = PropGuideWindow::instance()->View();
  engine::Node* effect = view->Find("prop/effect");
  ASSERT_NE(effect, nullptr);
  const std::pair<const char*, engine::Node*> words[] = {{"the caption", view->Find("frame/unlocked")},
                                                         {"the prop's line", view->Find("content")}};
  int seen = 0;
  for (int step = 0; step < 16; ++step) {
    Frames(0.1f);
    for (int i = 1; i <= 4; ++i) {  // part 0 is the soft halo behind the prop
      const engine::Node* sparkle = effect->Find(engine::SkeletonParts::NodeName(i));
      if (!sparkle || !sparkle->activeInHierarchy()) continue;
      ++seen;
      for (const auto& [what, node] : words)
        EXPECT_FALSE(test::BoxOf(sparkle).Overlaps(test::BoxOf(node)))
            << "step " << step << ": sparkle " << i << " on " << what;
    }
    if (step % 4 == 3) test::ShotShows(*app_, "props-unlock-" + std::to_string(step / 4), {});
  }
  EXPECT_GT(seen, 0) << "the sparkles are drawn";
}

}  // namespace
}  // namespace bm
