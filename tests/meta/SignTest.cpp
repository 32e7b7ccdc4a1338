// The seven-day sign-in on a stepped clock: the cycle over consecutive,
// missed and daylight-saving days, every reward taken free and by video through
// the window, the seventh day's boxes and the menu's red tip.
#include <map>
#include <numeric>

#include "DailyFixture.h"
#include "data/Storage.h"

namespace bm {
namespace {

using test::DailyTest;

class SignTest : public DailyTest {
 protected:
  static SignManager& Sign() { return SignManager::instance(); }
  static SignWindow& Window() { return *SignWindow::instance(); }
  engine::Node* Btn(int day, const char* which) { return Window().signItem[day]->Find(which); }
  void OpenSign(const EventParam& param = {}) { ShowWindow(WindowType::SignWindow, param); }
  // A tap on a day's button, and the wait for what it starts to settle.
  void Take(int day, const char* which, float settle = 2.0f) {
    TapNode(Btn(day, which));
    Frames(settle);
  }
  // Six days taken, the last of them yesterday: today is the seventh.
  void ReachTheSeventhDay() {
    ShowMenu();
    for (int d = 0; d < 6; ++d) Player().signState[2 * d] = 1;
    Player().lastSignTime = Util::Today();
    Storage::instance().SavePlayerData();
    NextDay();
    ShowMenu();
    ASSERT_EQ(Sign().GetDayIdx(), 6);
  }
  static bool NormalTaken(int d) { return Player().signState[2 * d] != 0; }
  static bool VipTaken(int d) { return Player().signState[2 * d + 1] != 0; }
};

TEST_F(SignTest, TheCycleWalksOnConsecutiveDaysAndStartsOverAfterAMissOrAFullWeek) {
  struct Case {
    const char* name;
    const char* days;  // per day: S normal, V video only, B both, - no play that day
    int idxAfter;      // the cycle's day at the menu of the following day
    bool cleared;      // and every flag was cleared
  };
  const Case cases[] = {
      {"three days in a row", "SSS", 3, false},      {"three days, then a miss", "SSS-", 0, true},
      {"a whole week", "SSSSSSS", 0, true},          {"six days with videos", "BBBBBB", 6, false},
      {"a video alone does not sign", "V", 0, true}, {"a miss after videos clears them too", "BB-", 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    for (const char* c = k.days; *c; ++c) {
      ShowMenu();
      if (*c != '-') {
        const int today = Sign().GetDayIdx();
        if (*c == 'S' || *c == 'B') {
          ASSERT_TRUE(Sign().Sign(today));
        }
        if (*c == 'V' || *c == 'B') {
          bool granted = false;
          Sign().VipSign(today, [&granted](bool ok) { granted = ok; });
          Watch();
          ASSERT_TRUE(granted);
        }
      }
      NextDay();
    }
    ShowMenu();
    EXPECT_EQ(Sign().GetDayIdx(), k.idxAfter);
    const int flags = std::accumulate(Player().signState.begin(), Player().signState.end(), 0);
    EXPECT_EQ(flags == 0, k.cleared) << flags << " flags set";
    EXPECT_TRUE(Sign().isRedTip()) << "a new day has its sign-in waiting";
    EXPECT_TRUE(RedShown(Menu().signBtn));
  }
}

TEST_F(SignTest, DaylightSavingDaysAreOneDayEach) {
  struct Case {
    const char* name;
    int month, day, hour, minute;  // local time of the first sign-in
    double hoursLater;             // real time until the menu shows again
    bool newDay;
  };
  const Case cases[] = {
      {"before the spring change, just past midnight", 3, 28, 23, 30, 1, true},
      {"the short spring day, its next midnight", 3, 29, 0, 30, 23, true},
      {"the long autumn day, 24 hours later", 10, 25, 0, 30, 24, false},
      {"the long autumn day, 25 hours later", 10, 25, 0, 30, 25, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    SetLocal(2026, k.month, k.day, k.hour, k.minute);
    ShowMenu();
    ASSERT_TRUE(Sign().Sign(0));
    engine::Clock::AdvanceSeconds(k.hoursLater * 3600);
    ShowMenu();
    EXPECT_EQ(Sign().isRedTip(), k.newDay);
    EXPECT_EQ(Sign().GetDayIdx(), k.newDay ? 1 : 0) << "the cycle goes on, never starts over";
    EXPECT_EQ(Sign().Sign(Sign().GetDayIdx()), k.newDay) << "one sign-in a day";
  }
}

TEST_F(SignTest, EveryDaysRewardsAreTakenOnceThroughTheWindow) {
  for (int day = 0; day < SignManager::kDays - 1; ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    ShowMenu();
    ASSERT_EQ(Sign().GetDayIdx(), day);
    OpenSign();
    const auto normal = Sign().GetReward(day);
    const auto vip = Sign().GetVipReward(day);
    ASSERT_EQ(normal.size(), 1u);
    const int normalBefore = ItemCount(normal[0][0]);
    TapNode(Btn(day, "getBtn_normal"));
    EXPECT_FALSE(Shown(Btn(day, "getBtn_normal"))) << "off at the click";
    EXPECT_TRUE(Shown(Window().signItem[day]->Find("normal/signed")));
    TapNode(Btn(day, "getBtn_normal"));
    Frames(2.0f);
    EXPECT_EQ(ItemCount(normal[0][0]), normalBefore + normal[0][1]);
    EXPECT_FALSE(Window().isAnima);

    const int vipBefore = ItemCount(vip[0]);
    TapNode(Btn(day, "getBtn_vip"));
    EXPECT_FALSE(Shown(Btn(day, "getBtn_vip"))) << "off at the click, before the video";
    ASSERT_TRUE(AdManager::instance().IsShowingVideo());
    // The video covers the window: a second click can only come queued behind the first.
    Window().OnClickVip(day);
    Watch();
    Frames(2.0f);
    EXPECT_EQ(ItemCount(vip[0]), vipBefore + vip[1]) << "granted once";
    EXPECT_TRUE(VipTaken(day));
    EXPECT_TRUE(Shown(Window().signItem[day]->Find("vip/signed")));
    EXPECT_FALSE(RedShown(Menu().signBtn));
    TapNode(Window().closeBtn);
    EXPECT_FALSE(IsShown(WindowType::SignWindow));
    NextDay();
  }
}

TEST_F(SignTest, TheWindowShowsTheDaysAsTheyStand) {
  ShowMenu();
  ASSERT_TRUE(Sign().Sign(0));
  NextDay();
  ShowMenu();
  OpenSign();
  auto text = [this](int d) { return TextAt(Window().signItem[d]->Find("day/text")); };
  EXPECT_EQ(text(1), "今天");
  EXPECT_EQ(text(0), "第1天");
  EXPECT_EQ(text(6), "第7天");
  EXPECT_FALSE(Shown(Btn(0, "getBtn_normal"))) << "taken yesterday";
  EXPECT_TRUE(Shown(Btn(0, "getBtn_vip"))) << "an earlier day's video reward can still be taken";
  EXPECT_TRUE(Shown(Btn(1, "getBtn_normal")));
  EXPECT_FALSE(Shown(Btn(2, "getBtn_normal"))) << "a later day is locked";
  EXPECT_FALSE(Shown(Btn(2, "getBtn_vip")));
  // A later day's click changes nothing even when it reaches the window.
  Window().OnClickNormal(2);
  Window().OnClickVip(2);
  Frames(0.3f);
  EXPECT_FALSE(NormalTaken(2));
  EXPECT_FALSE(AdManager::instance().IsShowingVideo());
  EXPECT_FALSE(Window().isAnima);
}

TEST_F(SignTest, APropIsInTheSavedStockAtTheClickBeforeItFlies) {
  struct Case {
    const char* name;
    const char* button;
    bool video;
  };
  // Day 2 gives a time prop both ways.
  for (const Case& k : {Case{"normal", "getBtn_normal", false}, Case{"video", "getBtn_vip", true}}) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    ShowMenu();
    ASSERT_TRUE(Sign().Sign(0));
    NextDay();
    ShowMenu();
    const auto reward = k.video ? Sign().GetVipReward(1) : Sign().GetReward(1)[0];
    ASSERT_EQ(reward[0], static_cast<int>(ItemType::Time));
    const int before = Stock(ItemType::Time);
    OpenSign();
    TapNode(Btn(1, k.button));
    if (k.video) Frames(engine::VideoStandIn::seconds + 0.05f);
    ASSERT_TRUE(Window().isAnima) << "the copy is still flying";
    RestartNow();  // quit mid-flight
    EXPECT_EQ(Stock(ItemType::Time), before + reward[1]);
    EXPECT_EQ(k.video ? VipTaken(1) : NormalTaken(1), true);
  }
}

TEST_F(SignTest, AVideoClosedEarlyGivesNothingAndLeavesTheWindowUsable) {
  ShowMenu();
  OpenSign();
  const int gold = Gold();
  TapNode(Btn(0, "getBtn_vip"));
  CloseVideoEarly();
  EXPECT_FALSE(VipTaken(0));
  EXPECT_EQ(Gold(), gold);
  EXPECT_FALSE(Window().isAnima);
  EXPECT_TRUE(Shown(Btn(0, "getBtn_vip")));
  TapNode(Window().closeBtn);
  EXPECT_FALSE(IsShown(WindowType::SignWindow));
}

TEST_F(SignTest, TheSeventhDayOpensOneBoxPerRewardAndClosesByItself) {
  struct Case {
    const char* name;
    std::vector<SignManager::Pair> rewards;  // the seventh day's table
  };
  const Case cases[] = {
      {"as configured", {}},
      {"two boxes", {{3, 40}, {1, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    if (!k.rewards.empty()) GameConfig::signReward[6] = k.rewards;
    const auto rewards = Sign().GetReward(6);
    ReachTheSeventhDay();
    std::vector<int> before;
    for (const auto& r : rewards) before.push_back(ItemCount(r[0]));
    int continued = 0;
    OpenSign(Param::Make(std::function<void()>([&continued] { ++continued; })));
    for (size_t i = 0; i < Window().giftList.size(); ++i) {
      EXPECT_EQ(Shown(Window().giftList[i]), i < rewards.size()) << "box " << i;
    }

    TapNode(Btn(6, "getBtn_normal"));
    EXPECT_TRUE(Window().isAnima);
    TapNode(Window().closeBtn);
    EXPECT_TRUE(IsShown(WindowType::SignWindow)) << "closing waits for the boxes";
    Frames(4.0f);
    EXPECT_FALSE(IsShown(WindowType::SignWindow)) << "closed by itself";
    EXPECT_EQ(continued, 1);
    // Each reward is paid once, a repeated type adding up.
    std::map<int, int> expected;
    for (size_t i = 0; i < rewards.size(); ++i) expected[rewards[i][0]] += rewards[i][1];
    for (size_t i = 0; i < rewards.size(); ++i) {
      EXPECT_EQ(ItemCount(rewards[i][0]), before[i] + expected[rewards[i][0]]) << "reward " << i;
    }
    EXPECT_FALSE(RedShown(Menu().signBtn));
    // The seventh day's video reward is still there once the boxes are open.
    const auto vip = Sign().GetVipReward(6);
    const int vipBefore = ItemCount(vip[0]);
    OpenSign();
    TapNode(Btn(6, "getBtn_vip"));
    Watch();
    Frames(2.0f);
    EXPECT_EQ(ItemCount(vip[0]), vipBefore + vip[1]);
    EXPECT_FALSE(Shown(Btn(6, "getBtn_vip")));
    TapNode(Window().closeBtn);
    EXPECT_EQ(continued, 1) << "the continuation ran with the first closing only";
    // The week is done: the next day starts over.
    NextDay();
    ShowMenu();
    EXPECT_EQ(Sign().GetDayIdx(), 0);
  }
}

TEST_F(SignTest, TheSeventhDaysBoxesAreSavedWithItsMarkAtTheClick) {
  // Quit at the click, after the first box has opened, and once all three have.
  const float quitAfter[] = {0, SignWindow::kGiftOpen + 0.1f,
                             SignWindow::kGiftOpen + 2 * SignWindow::kGiftGap + 0.1f};
  for (float seconds : quitAfter) {
    SCOPED_TRACE("quit " + std::to_string(seconds) + " s after the click");
    TearDown();
    SetUp();
    ReachTheSeventhDay();
    std::map<int, int> owed;
    for (const auto& [type, amount] : Sign().GetReward(6)) owed[type] += amount;
    std::map<int, int> before;
    for (const auto& [type, amount] : owed) before[type] = ItemCount(type);
    OpenSign();
    TapNode(Btn(6, "getBtn_normal"));
    Frames(seconds);
    RestartNow();
    EXPECT_TRUE(NormalTaken(6));
    for (const auto& [type, amount] : owed)
      EXPECT_EQ(ItemCount(type), before[type] + amount) << "item " << type;
    // Nothing is left to open.
    OpenSign();
    EXPECT_FALSE(Shown(Btn(6, "getBtn_normal")));
  }
}

TEST_F(SignTest, TheMenusButtonOpensTheWindowAndItsRedTipFollowsTheDay) {
  Player().playTime = 1;  // the activity buttons show after the first round
  ShowMenu();
  EXPECT_TRUE(RedShown(Menu().signBtn)) << "never signed";
  TapNode(Menu().signBtn);
  Frames(0.3f);
  ASSERT_TRUE(IsShown(WindowType::SignWindow));
  EXPECT_FALSE(Shown(Menu().goldGo)) << "the window's own display takes the gold";
  Take(0, "getBtn_normal");
  EXPECT_FALSE(RedShown(Menu().signBtn));
  TapNode(Window().closeBtn);
  EXPECT_TRUE(Shown(Menu().goldGo));
  // The day turns while the game runs: the tip comes back at the next menu showing.
  NextDay();
  Frames(0.5f);
  ShowMenu();
  EXPECT_TRUE(RedShown(Menu().signBtn));
}

}  // namespace
}  // namespace bm
