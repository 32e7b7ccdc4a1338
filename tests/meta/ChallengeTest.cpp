// The daily challenge on a stepped clock: 20s made on the board count, the bar
// and stars follow the record, every reward is claimed free and by video through
// the window, the day turns at the menu, and the menu's red tip follows.
#include "DailyFixture.h"
#include "data/Storage.h"
#include "game/MarkerWindow.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::DailyTest;

// Tests change the day's record, then show the menu or open the window to see it drawn. The
// helpers read the window's lists directly and dereference its instance, so the window must have
// been opened first. Menu and window are checked against the same record.
class ChallengeTest : public DailyTest {
 protected:
  static ChallengeManager& Challenge() { return ChallengeManager::instance(); }
  static ChallengeWindow& Window() { return *ChallengeWindow::instance(); }
  // The default is an empty parameter; the pop-up chain's test passes a continuation in it.
  void OpenChallenge(const EventParam& param = {}) { ShowWindow(WindowType::ChallengeWindow, param); }
  // `i` is the step, from 0 to kSteps - 1; `vip` picks the video row instead of the free one.
  static engine::Node* GetBtn(int i, bool vip) {
    return (vip ? Window().m_vipItemList : Window().m_freeItemList)[i]->Find("getBtn");
  }
  // This changes and saves the record but redraws nothing. Show the menu or open the window
  // afterwards to see the new progress.
  static void Progress(int n) {
    Record().progress = n;
    Storage::instance().SaveChallengeData();
  }
  // A node without an image or a sprite gives an empty name, so a comparison fails with a message
  // instead of a crash.
  static std::string SpriteOf(engine::Node* n) {
    engine::Image* image = ImageOf(n);
    return image && image->sprite ? image->sprite->name : "";
  }
};

TEST_F(ChallengeTest, TwentiesMadeOnTheBoardCountAndLightTheTip) {
  ShowMenu();
  ASSERT_EQ(Record().progress, 0);
  EXPECT_FALSE(RedShown(Menu().challengeBtn));
  WindowManager::instance().HideWindow(WindowType::MenuWindow);
  // The first 20 of the round, then a second one.
  Board({"- - - - - 9", "19 19 3 9 8 2"});
  Open();
  // The 19 in column 0 lands on the 19 in column 1 and makes 20. The count is checked right after
  // the drag, before any further frames.
  Drag(0, 0, 109, 0);
  EXPECT_EQ(Record().progress, 1);
  Frames(1.5f);
  // The first 20 may bring up the milestone window, which is tapped away before the game screen is
  // hidden.
  if (IsShown(WindowType::MarkerWindow)) TapNode(MarkerWindow::instance()->playOn);
  WindowManager::instance().HideWindow(WindowType::GameWindow);
  Board({"- - - - - 9", "20 19 19 3 9 8"});
  // The round's highest number is already 20, so the next 20 is no new record for the round. It
  // must count all the same.
  Round().maxNum = 20;
  Open();
  Drag(0, 1, 109, 0);
  Frames(1.5f);
  EXPECT_EQ(Record().progress, 2);
  // Saved as it counts: a new process finds it.
  RestartNow();
  // The counts are read after a restart, so they come from the store and not from memory.
  EXPECT_EQ(Record().progress, 2);
  EXPECT_TRUE(RedShown(Menu().challengeBtn));
  EXPECT_EQ(TextAt(Menu().challengeBtn->Find("lv/text")), "x2");
}

// Only whole steps fill the bar. Progress 3 has reached targets 1 and 2 but not 4, so it shows
// 2/6; progress 30 is past the last target and stays at 1.
TEST_F(ChallengeTest, TheBarFillsASixthPerReachedTarget) {
  struct Case {
    int progress;
    float fill;
  };
  // Targets 1, 2, 4, 6, 9, 12.
  const Case cases[] = {{0, 0}, {1, 1.f / 6}, {3, 2.f / 6}, {5, 3.f / 6}, {11, 5.f / 6}, {12, 1}, {30, 1}};
  ShowMenu();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.progress);
    // The window is opened anew for each case, after the progress is set, and closed at the end of
    // the pass.
    Progress(k.progress);
    OpenChallenge();
    EXPECT_FLOAT_EQ(Challenge().GetProgressValue(), k.fill);
    EXPECT_FLOAT_EQ(Window().m_progressImg->size.y, k.fill * Window().m_progressHeight);
    EXPECT_FLOAT_EQ(Window().m_progressImg->size.x, ChallengeWindow::kBarWidth);
    // The bar stands on its foot whatever its height.
    const float foot = Window().m_progressImg->node()->localPosition.y - Window().m_progressImg->size.y / 2;
    // The image is placed by its centre, so the centre must move as the height changes. At half
    // fill of a full height H, the centre is at -H/4 and the foot at -H/2.
    EXPECT_NEAR(foot, -Window().m_progressHeight / 2, 0.01f);
    for (int i = 0; i < ChallengeManager::kSteps; ++i) {
      // Progress equal to the target counts as reached.
      const bool reached = k.progress >= Record().target[i];
      EXPECT_EQ(SpriteOf(Window().m_targetList[i]), reached ? "common/star_1" : "common/star_0") << i;
      // Nothing has been claimed in these cases, so reaching a target is enough to show its free
      // button.
      EXPECT_EQ(Shown(GetBtn(i, false)), reached) << i;
      EXPECT_EQ(SpriteOf(Window().m_freeItemList[i]), reached ? "common/enable" : "common/disable") << i;
    }
    TapNode(Window().closeBtn);
  }
}

TEST_F(ChallengeTest, EveryRewardIsClaimedOnceFreeAndByVideo) {
  ShowMenu();
  // Progress at the last target reaches every step, so both rows can be claimed from end to end.
  Progress(Record().target[ChallengeManager::kSteps - 1]);
  // The menu is shown again because its tip was drawn before the progress changed.
  ShowMenu();
  EXPECT_TRUE(RedShown(Menu().challengeBtn));
  OpenChallenge();
  EXPECT_FALSE(Shown(Menu().goldGo)) << "the window's own display takes the gold";
  // The free row goes first. Once it is claimed the tip must be off, although the whole video row
  // is still waiting.
  for (bool vip : {false, true}) {
    for (int i = 0; i < ChallengeManager::kSteps; ++i) {
      SCOPED_TRACE(std::string(vip ? "video " : "free ") + std::to_string(i));
      const auto [type, amount] = GameConfig::GetChallengeReward(i, vip);
      // The count is taken for this reward's own item, just before the click, because steps may
      // pay different items.
      const int before = ItemCount(type);
      TapNode(GetBtn(i, vip));
      // No frame is run between the tap and this check, so the button must go off before the
      // reward is paid.
      EXPECT_FALSE(Shown(GetBtn(i, vip))) << "off at the click";
      // A second click that reaches the window all the same.
      if (vip) {
        // The handler is called directly because the button is already hidden. For a video this
        // second click comes before the first one's video has been watched.
        Window().OnClickVip(i);
        Watch();
      } else {
        Window().OnClickFree(i);
      }
      // The reward needs time to arrive. Counting only after that also catches a second grant,
      // which would show as twice the amount.
      Frames(1.5f);
      EXPECT_EQ(ItemCount(type), before + amount) << "granted once";
      EXPECT_EQ((vip ? Record().vipReward : Record().freeReward)[i], 1);
      EXPECT_FALSE(Shown(GetBtn(i, vip)));
    }
    EXPECT_FALSE(Challenge().IsRed());
    EXPECT_FALSE(RedShown(Menu().challengeBtn));
  }
  TapNode(Window().closeBtn);
  EXPECT_FALSE(IsShown(WindowType::ChallengeWindow));
  EXPECT_TRUE(Shown(Menu().goldGo));
}

// A claimed reward is ticked where its button stood; one not claimed or not reached is not.
TEST_F(ChallengeTest, AClaimedRewardIsTickedWhereItsButtonStood) {
  ShowMenu();
  // Progress at the second target reaches steps 0 and 1 but not step 2, which gives the table
  // below all three states.
  Progress(Record().target[1]);
  OpenChallenge();
  TapNode(GetBtn(0, false));
  TapNode(GetBtn(1, true));
  Watch();
  Frames(1.5f);
  struct Case {
    int step;
    bool vip, ticked, button;
  };
  // A claimed reward has its tick and no button, a reached one its button and no tick, and an
  // unreached one neither. The free and the video reward of one step are independent: claiming one
  // leaves the other's button.
  const Case cases[] = {{0, false, true, false}, {1, true, true, false},   {0, true, false, true},
                        {1, false, false, true}, {2, false, false, false}, {2, true, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.vip ? "video " : "free ") + std::to_string(k.step));
    engine::Node* item = (k.vip ? Window().m_vipItemList : Window().m_freeItemList)[k.step];
    EXPECT_EQ(Shown(item->Find("got")), k.ticked);
    EXPECT_EQ(Shown(GetBtn(k.step, k.vip)), k.button);
  }
  // Drawn: the tick's green where the claimed free reward's button was.
  test::ShotShows(
      *app_, "challenge-claimed",
      {{"the claimed free reward's tick", Window().m_freeItemList[0]->Find("got"), test::Green, 0.3},
       {"the claimed video reward's tick", Window().m_vipItemList[1]->Find("got"), test::Green, 0.3}});
  // Ticked again when the window opens anew.
  TapNode(Window().closeBtn);
  OpenChallenge();
  EXPECT_TRUE(Shown(Window().m_freeItemList[0]->Find("got")));
  // This step was claimed by video only, so its free reward must still be without a tick.
  EXPECT_FALSE(Shown(Window().m_freeItemList[1]->Find("got")));
}

TEST_F(ChallengeTest, APropIsInTheSavedStockAtTheClickBeforeItFlies) {
  for (bool vip : {false, true}) {
    SCOPED_TRACE(vip ? "video" : "free");
    // Each way starts in a fresh world, so the first pass's claim and stock do not reach the
    // second. The framework's own TearDown then matches the last SetUp.
    TearDown();
    SetUp();
    ShowMenu();
    Progress(Record().target[1]);
    // Step 1 pays a time prop both ways.
    const auto [type, amount] = GameConfig::GetChallengeReward(1, vip);
    // The stock compared below is that of the time prop, so a step paying anything else would make
    // the comparison meaningless.
    ASSERT_EQ(type, static_cast<int>(ItemType::Time));
    const int before = Stock(ItemType::Time);
    OpenChallenge();
    TapNode(GetBtn(1, vip));
    // Just past the video's end the reward is claimed but its copy is still flying. A free reward
    // is claimed at the tap and needs no frames.
    if (vip) Frames(engine::VideoStandIn::seconds + 0.05f);
    ASSERT_EQ((vip ? Record().vipReward : Record().freeReward)[1], 1);
    RestartNow();  // quit while the copy flies
    // The restarted game must find the whole amount in its stock, so paying only when the flight
    // ends would fail here.
    EXPECT_EQ(Stock(ItemType::Time), before + amount);
  }
}

TEST_F(ChallengeTest, AVideoClosedEarlyGivesNothingAndTheButtonComesBack) {
  ShowMenu();
  Progress(1);
  OpenChallenge();
  const int gold = Gold();
  TapNode(GetBtn(0, true));
  CloseVideoEarly();
  // The claim mark, the gold and the button are all checked: the reward must stay open to a later
  // try, with nothing paid for this one.
  EXPECT_EQ(Record().vipReward[0], 0);
  EXPECT_EQ(Gold(), gold);
  EXPECT_TRUE(Shown(GetBtn(0, true)));
}

TEST_F(ChallengeTest, OnlyFreeRewardsLightTheTip) {
  ShowMenu();
  // Progress 1 reaches the first step alone, so one free claim leaves no other free reward to
  // light the tip.
  Progress(1);
  ShowMenu();
  EXPECT_TRUE(RedShown(Menu().challengeBtn));
  OpenChallenge();
  TapNode(GetBtn(0, false));
  Frames(1.5f);
  EXPECT_TRUE(Shown(GetBtn(0, true))) << "the video reward is still there";
  EXPECT_FALSE(Challenge().IsRed());
  EXPECT_FALSE(RedShown(Menu().challengeBtn));
}

TEST_F(ChallengeTest, TheRecordsOwnTargetsDecideWhatIsShownClaimedAndTipped) {
  // A record dealt under other targets than the configuration's.
  ShowMenu();
  // The first target here is 2. Progress 1 would reach the configuration's first target of 1, so
  // anything that reads the configuration instead of the record shows up below.
  Record().target = {2, 3, 5, 7, 10, 13};
  Progress(1);
  ShowMenu();
  EXPECT_FALSE(Challenge().IsRed()) << "the first target is 2 here";
  EXPECT_FALSE(RedShown(Menu().challengeBtn));
  OpenChallenge();
  EXPECT_EQ(TextAt(Window().m_targetList[0]->Find("num")), "x2");
  EXPECT_EQ(SpriteOf(Window().m_targetList[0]), "common/star_0");
  EXPECT_FALSE(Shown(GetBtn(0, false)));
  // No target of this record is reached, so the bar has no height at all.
  EXPECT_FLOAT_EQ(Window().m_progressImg->size.y, 0);
  TapNode(Window().closeBtn);

  // A fresh record takes the configuration's targets.
  for (size_t i = 0; i < GameConfig::challengeCfg.size(); ++i)
    GameConfig::challengeCfg[i]["target"] = 3 * static_cast<int>(i) + 2;
  // The configuration now gives 2, 5, 8, 11, 14 and 17. The record in use keeps its own targets,
  // so the day has to turn before these are taken.
  NextDay();
  ShowMenu();
  for (int i = 0; i < ChallengeManager::kSteps; ++i) EXPECT_EQ(Record().target[i], 3 * i + 2) << i;
}

TEST_F(ChallengeTest, TheDayTurnsAtTheNextMenuShowing) {
  ShowMenu();
  Progress(7);
  // Progress 7 reaches the targets 1, 2, 4 and 6. Step 3 is therefore reached with its free reward
  // unclaimed, and its button is what must vanish with the day.
  Record().freeReward = {1, 1, 1, 0, 0, 0};
  Record().vipReward = {1, 0, 0, 0, 0, 0};
  Storage::instance().SaveChallengeData();
  OpenChallenge();
  ASSERT_TRUE(Shown(GetBtn(3, false)));
  NextDay();
  // The window stays open over the change of day, so it has to notice the new day by itself.
  Frames(1.5f);
  EXPECT_EQ(Record().progress, 0) << "the open window follows the day within a second";
  EXPECT_FALSE(Shown(GetBtn(3, false))) << "yesterday's reward is not offered on the new day";
  TapNode(Window().closeBtn);
  ShowMenu();
  EXPECT_EQ(Record().progress, 0);
  EXPECT_EQ(Record().InitTime, Util::Today());
  // Both rows had claims on the old day; a mark carried over would block that reward today.
  for (int i = 0; i < ChallengeManager::kSteps; ++i) {
    EXPECT_EQ(Record().freeReward[i], 0) << i;
    EXPECT_EQ(Record().vipReward[i], 0) << i;
  }
  EXPECT_EQ(TextAt(Menu().challengeBtn->Find("lv/text")), "x0");
  EXPECT_FALSE(RedShown(Menu().challengeBtn));
  // The same day's later showings keep the record.
  Progress(1);
  // Showing the menu is what turns the day, so a second showing on the same day must not reset the
  // record again.
  ShowMenu();
  EXPECT_EQ(Record().progress, 1);
}

// The calendar date decides, not 24 hours gone by. From 00:30, 23 hours reach 00:30 of the next
// day in spring, while 24 hours in autumn reach only 23:30 of the same day.
TEST_F(ChallengeTest, ADaylightSavingDayIsOneDay) {
  struct Case {
    const char* name;
    int month, day;     // the day the stars were made, at half past midnight
    double hoursLater;  // real time until the menu shows again
    bool newDay;
  };
  const Case cases[] = {
      {"the short spring day, 23 hours later", 3, 29, 23, true},
      {"the long autumn day, 24 hours later", 10, 25, 24, false},
      {"the long autumn day, 25 hours later", 10, 25, 25, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case needs a fresh record, since the clock is set to another date and the last case's
    // star would still count.
    TearDown();
    SetUp();
    SetLocal(2026, k.month, k.day, 0, 30);
    ShowMenu();
    // One star is counted after the menu has settled the record on this day, so a kept record
    // reads 1 and a new one 0.
    Challenge().UpdateMerge20Progress();
    engine::Clock::AdvanceSeconds(k.hoursLater * 3600);
    ShowMenu();
    EXPECT_EQ(Record().progress, k.newDay ? 0 : 1);
  }
}

TEST_F(ChallengeTest, TheMenusButtonOpensTheWindowWhichStartsAChallengeRound) {
  Player().playTime = 1;  // the activity buttons show after the first round
  ShowMenu();
  TapNode(Menu().challengeBtn);
  Frames(0.3f);
  ASSERT_TRUE(IsShown(WindowType::ChallengeWindow));
  TapNode(Window().startBtn);
  // The start button closes the window, takes the menu away and opens the game screen, so all
  // three are checked along with the chosen mode.
  Frames(0.5f);
  EXPECT_FALSE(IsShown(WindowType::ChallengeWindow));
  EXPECT_FALSE(IsShown(WindowType::MenuWindow));
  EXPECT_TRUE(IsShown(WindowType::GameWindow));
  EXPECT_EQ(GameData::selectModel, GameModel::Challenge);
}

TEST_F(ChallengeTest, ThePopUpChainsContinuationRunsOnceWhenTheWindowCloses) {
  ShowMenu();
  int continued = 0;
  // The lambda is wrapped in a std::function so that the parameter holds that type and not the
  // lambda's own. The counter is captured by reference and outlives both openings.
  OpenChallenge(Param::Make(std::function<void()>([&continued] { ++continued; })));
  TapNode(Window().closeBtn);
  EXPECT_EQ(continued, 1);
  // This opening brings no continuation. One left over from before would run again at the close
  // and make the count 2.
  OpenChallenge();
  TapNode(Window().closeBtn);
  EXPECT_EQ(continued, 1) << "forgotten once run";
}

}  // namespace
}  // namespace bm
