// The system clock moved by hand between starts and menu showings: each calendar day
// renews the daily rewards once (sign-in day, free spin, challenge, tasks), and a day
// earlier than the latest one seen renews nothing.
#include <string>
#include <vector>

#include "DailyFixture.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "meta/DrawManager.h"

namespace bm {
namespace {

using test::DailyTest;

class ClockMovesTest : public DailyTest {
 protected:
  // What the days counted so far have renewed, each taken as a player would.
  struct Renewed {
    int signIns = 0, freeSpins = 0, challenges = 0, taskDeals = 0;
    int64_t challengeDay = 0, taskDay = 0;  // of the challenge record and the tasks last seen
  };
  void TakeWhatIsNew(Renewed& got) {
    if (SignManager::instance().Sign(SignManager::instance().GetDayIdx())) ++got.signIns;
    if (Player().spinNum > 0) ++got.freeSpins;
    while (DrawManager::instance().DoDraw()) {
    }
    if (Record().InitTime != got.challengeDay) ++got.challenges;
    got.challengeDay = Record().InitTime;
    if (Storage::instance().GetTaskInitTime() != got.taskDay) ++got.taskDeals;
    got.taskDay = Storage::instance().GetTaskInitTime();
  }
  // The clock at 10:00 on the first day moved by `days` calendar days.
  static void OnDay(int days) { SetLocal(2026, 3, 16 + days, 10, 0); }
};

TEST_F(ClockMovesTest, EachDayIsCountedOnceAndAClockSetBackRenewsNothing) {
  struct Move {
    int day;       // calendar days from the first one
    bool restart;  // met by a new start of the game, else by the menu showing again
  };
  struct Case {
    const char* name;
    std::vector<Move> moves;
    int days;       // the days that count, the first one included
    bool wentBack;  // the log says the clock went back
  };
  const Case cases[] = {
      {"the next day", {{1, true}}, 2, false},
      {"the next day, seen by the menu", {{1, false}}, 2, false},
      {"a day back", {{-1, true}}, 1, true},
      {"a day back, seen by the menu", {{-1, false}}, 1, true},
      {"a week ahead and back", {{7, true}, {0, true}}, 2, true},
      {"a week ahead and back, twice", {{7, false}, {0, false}, {7, true}, {0, true}}, 2, true},
      {"a week ahead, back, then the calendar catches up",
       {{7, true}, {0, true}, {1, true}, {6, true}, {7, true}, {8, true}},
       3,
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    engine::LogCapture log;
    ShowMenu();
    Renewed got;
    TakeWhatIsNew(got);
    for (const Move& m : k.moves) {
      OnDay(m.day);
      if (m.restart)
        RestartNow();
      else
        ShowMenu();
      TakeWhatIsNew(got);
    }
    EXPECT_EQ(got.signIns, k.days);
    EXPECT_EQ(got.freeSpins, k.days);
    EXPECT_EQ(got.challenges, k.days);
    EXPECT_EQ(got.taskDeals, k.days) << "tasks renew with the rest, at a start or a menu showing";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "the clock went back") > 0, k.wentBack);
  }
}

TEST_F(ClockMovesTest, ASignInTakenWithTheClockBackCountsForTheLatestDay) {
  ShowMenu();
  ASSERT_TRUE(SignManager::instance().Sign(0));
  OnDay(7);
  ShowMenu();  // a missed week: a new cycle, its first day not taken here
  OnDay(0);
  RestartNow();
  EXPECT_TRUE(SignManager::instance().isRedTip()) << "the latest day's sign-in is still there";
  ASSERT_TRUE(SignManager::instance().Sign(SignManager::instance().GetDayIdx()));
  EXPECT_FALSE(SignManager::instance().isRedTip());
  // Back on the latest day it has been taken: no new cycle opens for it again.
  OnDay(7);
  RestartNow();
  EXPECT_FALSE(SignManager::instance().isRedTip());
  EXPECT_FALSE(SignManager::instance().Sign(SignManager::instance().GetDayIdx()));
  OnDay(8);
  RestartNow();
  EXPECT_TRUE(SignManager::instance().Sign(SignManager::instance().GetDayIdx())) << "the next day's";
}

// The day's allowances kept under day keys (the free relive, the videos paid
// in gold, the rounds and best of the day) belong to the latest day seen too.
TEST_F(ClockMovesTest, ADaysAllowancesAreNotRenewedByAClockSetBack) {
  // A restart makes a new Storage: it is asked for anew each time.
  auto storage = [] { return &Storage::instance(); };
  ShowMenu();
  ASSERT_TRUE(storage()->IsFreeRelive());
  storage()->SetFreeRelive();
  storage()->GainVideoGold();
  storage()->GainVideoGold();
  storage()->SetTodayDraw();
  struct Step {
    int day;
    bool freeRelive;
    int videoGold;
    bool freeDrawTaken;
  };
  const Step steps[] = {{-1, false, 2, true}, {-3, false, 2, true}, {0, false, 2, true}, {1, true, 0, false}};
  for (const Step& st : steps) {
    SCOPED_TRACE("day " + std::to_string(st.day));
    OnDay(st.day);
    RestartNow();
    EXPECT_EQ(storage()->IsFreeRelive(), st.freeRelive);
    EXPECT_EQ(storage()->GetTodayVedioGoldTime(), st.videoGold);
    EXPECT_EQ(storage()->IsGetTodayFreeDraw(), st.freeDrawTaken);
  }
}

}  // namespace
}  // namespace bm
