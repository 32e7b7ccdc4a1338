// The first-run tutorial through the real input path: the six scripted steps on
// the fixed board, a wrong drop put back, the closing gift, the time bar flying in
// and the first normal move on the same board.
#include <cmath>

#include "TutorialFixture.h"
#include "game/NodeHelpers.h"
#include "support/KeptEnvironment.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

class FirstRunTest : public test::TutorialTest {};

TEST_F(FirstRunTest, ANewPlayerIsWalkedThroughTheSixStepsAndPlaysOn) {
  engine::KeyValueStore::Default().DeleteKey("cutGuide");  // a new player has met no link yet
  const int goldBefore = Player().Gold();
  OpenTutorial();
  const engine::Vec3 barRest = Screen().timePanel->localPosition;
  ASSERT_TRUE(GameData::isGuide);
  EXPECT_TRUE(Shown(Screen().guideMask));
  EXPECT_TRUE(Shown(Screen().guidePanel));
  EXPECT_FALSE(Shown(Screen().timePanel)) << "no clock in the tutorial";
  for (int id = 1; id <= 6; ++id) EXPECT_NE(GameData::GetBlock(id), nullptr) << "block " << id;

  // Only the shown block moves: the 6 ignores a drag.
  PlayMove(0, 4, {{0, 109}});
  EXPECT_EQ(Num(0, 4), 6);
  EXPECT_EQ(At(1, 4), nullptr);

  // The shown 2 dropped in column 1 goes back to its cell; the tip hides while it is held.
  Press(0, 0);
  EXPECT_FALSE(Shown(Screen().tipPanel)) << "pressing a block hides the tip";
  Move(0, 109);
  Move(109, 0);
  Release();
  Frames(0.8f);
  ASSERT_NE(At(0, 0), nullptr);
  EXPECT_EQ(At(0, 0)->id, 1) << "the wrong drop is put back";
  EXPECT_EQ(At(1, 1), nullptr);
  EXPECT_TRUE(AtStep(GuideStep::GuideMerge2));
  EXPECT_TRUE(Shown(Screen().tipPanel)) << "the tip is back once the move settles";

  for (const ScriptStep& s : Script()) {
    SCOPED_TRACE(testing::Message() << "step from " << s.r << "," << s.c);
    ASSERT_NE(View(s.r, s.c), nullptr);
    EXPECT_EQ(View(s.r, s.c)->go->name, s.node) << "the shown block";
    const char* tip = AtStep(GuideStep::GuideDragOff4) ? "Guide_DragOff" : "Guide_Merge";
    EXPECT_EQ(TipText(), GameConfig::GetContext(tip));
    // The frames mark the block to drag and the cell it goes to.
    auto onBoard = [&](const char* path) {
      return Reframe(Screen().guidePanel, Screen().blockParent,
                     Screen().guidePanel->Find(path)->localPosition);
    };
    EXPECT_EQ(onBoard("guide_from"), Cell(s.r, s.c));
    EXPECT_EQ(onBoard("guide_to"), Cell(s.toR, s.toC));
    PlayMove(s.r, s.c, s.moves);
    EXPECT_EQ(GameData::guideStep, static_cast<int>(s.next));
    // The last merge leaves one block, so a line rises soon after and may have lifted it already.
    const bool lifted = s.next == GuideStep::GuideTime && Num(s.toR, s.toC) != s.toNum;
    EXPECT_EQ(Num(s.toR + (lifted ? 1 : 0), s.toC), s.toNum);
    EXPECT_FALSE(StoreHasRound()) << "nothing of the tutorial round is saved";
  }
  EXPECT_FALSE(Shown(Screen().guideMask)) << "the scripted moves are done";
  EXPECT_FALSE(Shown(Screen().guidePanel));

  // The closing window and its gift, stored with the done mark.
  ASSERT_TRUE(IsShown(WindowType::GuideFinishWindow));
  EXPECT_EQ(Player().Gold(), goldBefore + GuideFinishWindow::kGift);
  EXPECT_EQ(SavedGold(), goldBefore + GuideFinishWindow::kGift);
  EXPECT_FALSE(Storage::instance().IsGuide());
  EXPECT_TRUE(GameData::isGuide) << "the tutorial lasts until the time bar is in place";
  Frames(1.0f);  // the line forced by the lone block rises under the window
  EXPECT_FALSE(StoreHasRound());

  TapNode(GuideFinishWindow::instance()->playBtn);
  EXPECT_FALSE(IsShown(WindowType::GuideFinishWindow));
  EXPECT_TRUE(Shown(Screen().timePanel)) << "the time bar flies in";
  EXPECT_LT(Screen().timePanel->localPosition.y, barRest.y);
  Frames(1.6f);
  EXPECT_FALSE(GameData::isGuide);
  EXPECT_TRUE(AtStep(GuideStep::Finish));
  EXPECT_EQ(Screen().timePanel->localPosition, barRest);
  EXPECT_EQ(Screen().timePanel->localScale, engine::Vec3::One());
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart) << "the round waits for its first drag";
  EXPECT_EQ(Round().roundTime, Round().maxRoundTime);
  EXPECT_EQ(Player().Gold(), goldBefore + GuideFinishWindow::kGift) << "one gift";

  // The first normal move: the clock starts and the round is saved like any other.
  int r = -1, c = -1;
  for (int cc = 0; cc < GameConfig::colunm && r < 0; ++cc)
    for (int rr = GameConfig::row - 2; rr >= 0; --rr)
      if (At(rr, cc) && !At(rr + 1, cc)) {
        r = rr;
        c = cc;
        break;
      }
  ASSERT_GE(r, 0) << "no block with room above it";
  PlayMove(r, c, {{0, 109}});
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_TRUE(StoreHasRound());
  Frames(1.0f);
  EXPECT_LT(Round().roundTime, Round().maxRoundTime) << "the clock runs";
  EXPECT_FALSE(Shown(Screen().guidePanel));
}

// The first drag's finger reads one way: it presses and holds on the block, moves to the
// target and fades out there without a hold, over a trail whose head is on the target.
TEST_F(FirstRunTest, TheFirstFingerHoldsOnTheBlockAndLetsGoOnTheTarget) {
  OpenTutorial();
  ASSERT_TRUE(AtStep(GuideStep::GuideMerge2));
  engine::Node* panel = Screen().guidePanel;
  const engine::Vec3 a = Reframe(Screen().blockParent, panel, Cell(0, 0));
  const engine::Vec3 b = Reframe(Screen().blockParent, panel, Cell(0, 2));
  engine::Node* finger = Screen().guideFinger;
  engine::Image* hand = ImageOf(finger->Find("hand"));
  ASSERT_NE(hand, nullptr);
  auto near = [](const engine::Vec3& p, const engine::Vec3& q) {
    return std::hypot(p.x - q.x, p.y - q.y) < 3;
  };

  Screen().RefreshGuideAnima();  // the step's finger from its start
  float heldAtBlock = 0, fullAtTarget = 0, leftBlock = -1, reachedTarget = -1, gone = -1, backAtBlock = -1;
  for (float t = 0; t < 3.5f; t += kFrame) {
    const engine::Vec3 p = finger->localPosition;
    const float alpha = hand->color.a;
    if (leftBlock < 0) {
      if (near(p, a))
        heldAtBlock += kFrame;
      else
        leftBlock = t;
    } else if (reachedTarget < 0 && near(p, b)) {
      reachedTarget = t;
    }
    if (reachedTarget >= 0 && gone < 0) {
      EXPECT_TRUE(near(p, b)) << "the finger lets go where it arrived, at " << t;
      if (alpha >= 0.99f) fullAtTarget += kFrame;
      if (alpha <= 0.01f) gone = t;
    }
    // Whole on its way; it may start to fade as it lands, within half a cell.
    if (reachedTarget < 0 && std::hypot(p.x - b.x, p.y - b.y) > GameConfig::blockSize / 2.0f) {
      EXPECT_GE(alpha, 0.99f) << "seen whole on its way, at " << t;
    }
    if (gone >= 0 && backAtBlock < 0 && near(p, a) && alpha > 0.5f) backAtBlock = t;
    Frame();
  }
  EXPECT_GE(heldAtBlock, 0.4f) << "the press holds on the block first";
  ASSERT_GE(reachedTarget, 0) << "the finger reaches the target";
  EXPECT_LE(fullAtTarget, 2 * kFrame) << "no hold on the target: it fades as it arrives";
  ASSERT_GE(gone, 0) << "the finger fades out on the target";
  EXPECT_GT(backAtBlock, gone) << "the next pass starts on the block again";

  engine::Node* trail = panel->Find("guide_trail");
  ASSERT_NE(trail, nullptr);
  EXPECT_TRUE(Shown(trail));
  EXPECT_TRUE(near(trail->localPosition, (a + b) * 0.5f)) << "the trail spans block to target";
  const float turn = trail->localRotation * 3.14159265f / 180;
  const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  // The picture's top, turned, points at the target.
  EXPECT_NEAR((-std::sin(turn) * dx + std::cos(turn) * dy) / length, 1, 1e-3);
  EXPECT_NEAR(ImageOf(trail)->size.y, length, 1);

  // A look on the way: the trail drawn between the frames, the finger over it.
  Screen().RefreshGuideAnima();
  Frames(0.9f);
  // The trail's bright head, near the target.
  test::ShotShows(*app_, "tutorial-first-drag",
                  {{"the trail's head by the target",
                    panel->TransformPoint((a + b * 3) * 0.25f),
                    {20, 30},
                    test::Golden,
                    0.3}});
}

TEST_F(FirstRunTest, EveryStepLetsOnlyItsBlockMoveAndPutsAWrongDropBack) {
  // At each step, the step's block dropped one column short of its target goes back, and
  // every other block ignores the finger.
  OpenTutorial();
  for (const ScriptStep& s : Script()) {
    SCOPED_TRACE(testing::Message() << "step from " << s.r << "," << s.c);
    for (int rr = 0; rr < 2; ++rr)
      for (int cc = 0; cc < GameConfig::colunm; ++cc) {
        if (!At(rr, cc) || (rr == s.r && cc == s.c) || At(rr + 1, cc)) continue;
        const int id = At(rr, cc)->id;
        PlayMove(rr, cc, {{0, 109}});
        ASSERT_NE(At(rr, cc), nullptr);
        EXPECT_EQ(At(rr, cc)->id, id) << "another block stays";
      }
    const int id = At(s.r, s.c)->id;
    std::vector<std::pair<float, float>> shortMoves = s.moves;
    shortMoves.back().first += shortMoves.back().first > 0 ? -109 : 109;
    if (shortMoves.back().first != 0 || shortMoves.size() > 1) {
      PlayMove(s.r, s.c, shortMoves);
      ASSERT_NE(At(s.r, s.c), nullptr);
      EXPECT_EQ(At(s.r, s.c)->id, id) << "the short drop goes back";
      EXPECT_EQ(GameData::guideStep, static_cast<int>(s.next) - (s.next == GuideStep::GuideTime ? 2 : 1));
    }
    PlayMove(s.r, s.c, s.moves);
    EXPECT_EQ(GameData::guideStep, static_cast<int>(s.next));
  }
}

TEST_F(FirstRunTest, TheClosingWindowBreathesPlacesItsTextByLanguageAndGivesOnce) {
  test::KeptEnvironment kept({"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"});
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(name);
  const int goldBefore = Player().Gold();
  OpenTutorial();
  struct Case {
    const char* lang;
    float x;
  };
  const Case cases[] = {{"id_ID.UTF-8", GuideFinishWindow::kContextXIndonesian},
                        {"zh_CN.UTF-8", GuideFinishWindow::kContextX}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lang);
    setenv("LANG", k.lang, 1);
    ForgetSounds();
    WindowManager::instance().ShowWindow(WindowType::GuideFinishWindow);
    Frames(0.1f);
    GuideFinishWindow& w = *GuideFinishWindow::instance();
    EXPECT_EQ(w.context1->localPosition, engine::Vec3(k.x, 0, 0));
    EXPECT_TRUE(Sounding("best"));
    Frames(0.1f);
    EXPECT_GT(w.playBtn->localScale.x, 1.0f) << "the play button breathes";
    WindowManager::instance().CloseWindow(WindowType::GuideFinishWindow);
    Frames(0.1f);
  }
  EXPECT_EQ(Player().Gold(), goldBefore + GuideFinishWindow::kGift) << "shown twice, it gives once";
}

TEST_F(FirstRunTest, LeavingTheTutorialStartsItAgainNextTime) {
  OpenTutorial();
  PlayMove(0, 0, Script()[0].moves);
  ASSERT_TRUE(AtStep(GuideStep::GuideDragOff4));
  WindowManager::instance().HideWindow(WindowType::GameWindow);
  Logic().DestoryRoundData();
  OpenTutorial();
  EXPECT_TRUE(AtStep(GuideStep::GuideMerge2)) << "the script starts over on a fresh board";
  EXPECT_EQ(Num(0, 0), 2);
  EXPECT_EQ(Num(0, 2), 2);
  EXPECT_TRUE(Storage::instance().IsGuide());
}

}  // namespace
}  // namespace bm
