/*
 * Checks how the player record and the challenge record turn into JSON text and back, together
 * with the achievement entries the player record carries. Two builders supply a fresh and a fully
 * altered player; the tests send these, or a hand-written text, through FromJsonText and compare
 * the result. A read must either fill the record or return false with an error naming the problem
 * and leave the record alone. The challenge tests also change the time zone and the clock, which
 * belong to the whole process, so their fixture puts both back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "data/_challengeData.h"
#include "data/_playData.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "meta/AchieveManager.h"

using namespace bm;
using nlohmann::ordered_json;

namespace {

// Kind number to {base target, reward}: kind 4, for instance, asks for 100 and pays 40. Several
// expected values below are worked out from these numbers.
const AchieveConfig kCfg = {{0, {5000, 100}}, {1, {5, 50}}, {2, {10, 80}}, {3, {3, 60}}, {4, {100, 40}}};

// Deals the achievements from kCfg, the same settings the tests hand to FromJsonText, so a text
// without an achievement list can be compared with this record.
_playData FreshPlayer() {
  _playData d;
  d.achieveData = AchieveManager::instance().InitAchieve(kCfg);
  return d;
}

// A record in which every field differs from a fresh one.
_playData BusyPlayer() {
  _playData d = FreshPlayer();
  d.SetGold(1234);
  d.todayBestScore = 870;
  d.bestScore = 15020;
  d.prop = {{ItemType::Time, 2}, {ItemType::Cut, 5}, {ItemType::Boom, 1}};
  d.recommendMode = GameModel::Normal_5;
  d.bgmOn = false;
  d.sfxOn = false;
  d.vibOn = false;
  d.playTime = 41;
  d.signIdx = 3;
  d.signState = {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  d.lastSignTime = 5000000000;  // beyond 32 bits
  d.spinNum = 2;
  d.vipSpinNum = 1;
  d.isUnlock15 = true;
  d.isUnlock10 = true;
  d.todayPlayTime = 4;
  d.nextVideoGoldAvailable = 1718000000;
  d.videoAdShowTime = 3;
  d.videoAdClickTime = 1;
  d.videoTimeStamp = "1718064000";
  d.totalMergeCount = 905;
  d.propState = {1, 1, 0};
  d.count_merge20 = 6;
  d.count_useprop = 9;
  d.userType = UserType::Vip;
  d.taskData = {{TaskType::OneMerge, 30, 31, 20, true}, {TaskType::OneDraw, 1, 0, 10, false}};
  d.achieveData[4].progress = 250;
  d.achieveData[4].isReward = true;
  d.achieveData[4].targetIdx = 3;
  // Differs from the 80 that kCfg gives kind 2, so a read that took the reward from the settings
  // would be noticed.
  d.achieveData[2].reward = 99;
  d.todayLoginTime = 1718064000;
  d.latestDayTime = 1718150400;
  return d;
}

// Gives the top-level names in the order they stand in the text. This needs ordered_json: the
// plain json type sorts its members by name and would hide a wrong order.
std::vector<std::string> MemberNames(const std::string& text) {
  std::vector<std::string> names;
  const ordered_json j = ordered_json::parse(text);
  for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
  return names;
}

// The gold count is written twice, as "gold" at the front and "Gold" at the end, with the other 29
// fields between them. The order is checked exactly, so a new or moved field needs a change in
// this list too.
TEST(PlayData, FreshRecordWritesEveryFieldInOrderThenGold) {
  const std::vector<std::string> expected = {"gold",
                                             "todayBestScore",
                                             "bestScore",
                                             "prop",
                                             "recommendMode",
                                             "bgmOn",
                                             "sfxOn",
                                             "vibOn",
                                             "playTime",
                                             "signIdx",
                                             "signState",
                                             "lastSignTime",
                                             "spinNum",
                                             "vipSpinNum",
                                             "isUnlock15",
                                             "isUnlock10",
                                             "todayPlayTime",
                                             "nextVideoGoldAvailable",
                                             "videoAdShowTime",
                                             "videoAdClickTime",
                                             "videoTimeStamp",
                                             "totalMergeCount",
                                             "propState",
                                             "count_merge20",
                                             "count_useprop",
                                             "userType",
                                             "taskData",
                                             "achieveData",
                                             "todayLoginTime",
                                             "latestDayTime",
                                             "Gold"};
  ASSERT_EQ(expected.size(), 31u);
  const std::string text = FreshPlayer().ToJsonText();
  EXPECT_EQ(MemberNames(text), expected);

  auto j = ordered_json::parse(text);
  EXPECT_EQ(j["prop"].dump(), R"([{"type":0,"num":0},{"type":1,"num":0},{"type":2,"num":0}])");
  EXPECT_EQ(j["signState"].size(), 14u);
  EXPECT_EQ(j["bgmOn"], true);
  EXPECT_EQ(j["videoTimeStamp"], "");
  // "Target" and "Reward" at the end are results, not fields: the target of the current tier is
  // 5000 x 1.
  EXPECT_EQ(j["achieveData"][0].dump(),
            R"({"type":0,"target":5000,"progress":0,"isReward":false,"targetIdx":1,"reward":100,)"
            R"("Target":5000,"Reward":100})");
}

TEST(PlayData, RecordsReadBackEqualAndWriteTheSameText) {
  for (const _playData& original : {FreshPlayer(), BusyPlayer()}) {
    const std::string text = original.ToJsonText();
    _playData back;
    // Gold that must not survive: the comparison below holds only if the read replaces what the
    // record had before.
    back.SetGold(777);
    std::string error;
    ASSERT_TRUE(_playData::FromJsonText(text, kCfg, back, error)) << error;
    EXPECT_EQ(back, original);
    EXPECT_EQ(back.ToJsonText(), text);
  }
}

TEST(PlayData, MembersReadInAnyOrder) {
  const _playData original = BusyPlayer();
  auto j = ordered_json::parse(original.ToJsonText());
  ordered_json reversed = ordered_json::object();
  std::vector<std::pair<std::string, ordered_json>> items;
  for (auto it = j.begin(); it != j.end(); ++it) items.emplace_back(it.key(), it.value());
  // Inserting from the back puts "Gold" ahead of "gold", so the reader cannot rely on meeting
  // "gold" first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) reversed[it->first] = it->second;
  ASSERT_EQ(MemberNames(reversed.dump()).front(), "Gold");

  _playData back;
  std::string error;
  ASSERT_TRUE(_playData::FromJsonText(reversed.dump(), kCfg, back, error)) << error;
  EXPECT_EQ(back, original);
}

TEST(PlayData, MissingMembersKeepNewRecordValues) {
  _playData back;
  std::string error;
  ASSERT_TRUE(_playData::FromJsonText(
      R"({"bestScore":300,"achieveData":[{"type":4,"progress":20}],"taskData":[{"type":3}]})", kCfg, back,
      error))
      << error;
  // A saved list of one entry stays a list of one; the other four kinds are not dealt in. The
  // entry's target of 100 and reward of 40 come from kCfg and only its progress from the text,
  // while a task has no settings to start from and gets zeros for what is missing.
  _playData expected = FreshPlayer();
  expected.bestScore = 300;
  expected.achieveData = {AchieveData(AchieveType::GoldCost, kCfg)};
  expected.achieveData[0].progress = 20;
  expected.taskData = {TaskData{TaskType::Combo3, 0, 0, 0, false}};
  EXPECT_EQ(back, expected);
  EXPECT_EQ(back.achieveData[0].target, 100) << "a saved achievement starts from its configuration";
}

TEST(PlayData, MissingAchievementListIsDealtAnew) {
  _playData back;
  std::string error;
  ASSERT_TRUE(_playData::FromJsonText(R"({"gold":9})", kCfg, back, error)) << error;
  EXPECT_EQ(back.achieveData, AchieveManager::instance().InitAchieve(kCfg));
  // The record still holds the five achievements of the read above, so an empty result shows that
  // the saved list took their place.
  ASSERT_TRUE(_playData::FromJsonText(R"({"achieveData":[]})", kCfg, back, error)) << error;
  EXPECT_TRUE(back.achieveData.empty()) << "an empty saved list is the player's, not missing";
}

// The table covers broken JSON, a top level that is not an object, wrong types and lists of the
// wrong length, such as 3 signState entries where 14 belong. The error gives the path down to the
// element, as in playerData.prop[1].num. A wrong "Gold" fails the read even beside a good "gold",
// and a null counts as a wrong type, not as a missing member.
TEST(PlayData, TextsThatAreNotARecordFailAndLeaveTheRecord) {
  const std::string whole = BusyPlayer().ToJsonText();
  struct Case {
    std::string text;
    std::string named;  // part of the error
  } cases[] = {
      {"", "empty"},
      {"not json at all", "not JSON"},
      {whole.substr(0, whole.size() / 2), "not JSON"},
      {"[1,2,3]", "expected an object"},
      {"null", "expected an object"},
      {R"({"gold":"5"})", "playerData.gold"},
      {R"({"gold":12.5})", "playerData.gold"},
      {R"({"gold":5,"Gold":"x"})", "playerData.Gold"},
      {R"({"bestScore":1.5})", "playerData.bestScore"},
      {R"({"bgmOn":1})", "playerData.bgmOn"},
      {R"({"videoTimeStamp":5})", "playerData.videoTimeStamp"},
      {R"({"lastSignTime":"1718064000"})", "playerData.lastSignTime"},
      {R"({"signState":[0,0,0]})", "playerData.signState"},
      {R"({"propState":[0,0,"1"]})", "playerData.propState[2]"},
      {R"({"prop":{"type":0}})", "playerData.prop"},
      {R"({"prop":[{"type":0,"num":1},{"type":1,"num":"2"},{"type":2,"num":0}]})", "playerData.prop[1].num"},
      {R"({"prop":[{"type":0,"num":1}]})", "playerData.prop"},
      {R"({"taskData":[{"type":0,"isReward":"yes"}]})", "playerData.taskData[0].isReward"},
      {R"({"taskData":[5]})", "playerData.taskData[0]"},
      {R"({"achieveData":[{"type":"Score5000"}]})", "playerData.achieveData[0].type"},
      {R"({"achieveData":[{"type":1},{"type":2,"targetIdx":null}]})", "playerData.achieveData[1].targetIdx"},
      {R"({"userType":true})", "playerData.userType"},
  };
  for (const Case& c : cases) {
    _playData kept = BusyPlayer();
    std::string error;
    EXPECT_FALSE(_playData::FromJsonText(c.text, kCfg, kept, error)) << c.text;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(kept, BusyPlayer()) << c.text;
  }
}

// SetGold and the read keep the same lower bound of 0, and the read caps at INT_MAX. "gold" wins
// wherever both names are given, even if it has to be clamped: -1e400 beside a "Gold" of 5 gives
// 0. 1e400 lies beyond the largest double, about 1.8e308, and still reads as INT_MAX instead of
// failing.
TEST(PlayData, GoldStaysWithinZeroAndTheLargestIntHeld) {
  _playData d;
  d.SetGold(12);
  EXPECT_EQ(d.Gold(), 12);
  d.SetGold(-5);
  EXPECT_EQ(d.Gold(), 0);
  EXPECT_EQ(d.gold, 0);

  struct {
    const char* text;
    int gold;
  } saved[] = {
      {R"({"gold":-5})", 0},
      {R"({"Gold":9})", 9},
      {R"({"Gold":9,"gold":4})", 4},
      {R"({"Gold":-9})", 0},
      {R"({"gold":3000000000})", INT_MAX},
      {R"({"gold":4,"Gold":3000000000})", 4},
      {R"({"gold":1e12})", INT_MAX},
      {R"({"gold":1e400})", INT_MAX},
      {R"({"gold":-1e400,"Gold":5})", 0},
  };
  for (auto& s : saved) {
    _playData back;
    std::string error;
    ASSERT_TRUE(_playData::FromJsonText(s.text, kCfg, back, error)) << error;
    EXPECT_EQ(back.Gold(), s.gold) << s.text;
  }
}

// A text that is not UTF-8 cannot be written as JSON: each bad byte is saved as
// U+FFFD and the rest of the record reads back as it was.
TEST(PlayData, BrokenTextInAFieldStillSaves) {
  _playData d = BusyPlayer();
  // The literal is split because a hex escape takes every hex digit that follows: in one piece,
  // \xfe18 would be a single escape too large for a char.
  d.videoTimeStamp =
      "17\xff\xfe"
      "18";
  _playData back;
  std::string error;
  ASSERT_TRUE(_playData::FromJsonText(d.ToJsonText(), kCfg, back, error)) << error;
  EXPECT_EQ(back.videoTimeStamp, "17\uFFFD\uFFFD18");
  // The broken bytes go back in so that == can compare the remaining fields; the replaced text was
  // checked on its own above.
  back.videoTimeStamp = d.videoTimeStamp;
  EXPECT_EQ(back, d);
}

// Target() multiplies the base target by the tier: 100 x 3 = 300, and after Finish() 100 x 4 =
// 400. Finish() also clears isReward, so the next tier starts with the flag off.
TEST(AchieveData, TiersGrowByTheBaseTarget) {
  AchieveData a(AchieveType::GoldCost, kCfg);
  EXPECT_EQ(a.Target(), 100);
  EXPECT_EQ(a.Reward(), 40);
  EXPECT_EQ(a.targetIdx, 1);
  a.target = 100;
  a.targetIdx = 3;
  a.isReward = true;
  EXPECT_EQ(a.Target(), 300);
  a.Finish();
  EXPECT_EQ(a.Target(), 400);
  EXPECT_EQ(a.targetIdx, 4);
  EXPECT_FALSE(a.isReward);
}

// With a base of 7 and tier 2, Target() gives 14 and not the 999 in the text. Reward() gives the
// saved 5, neither the 888 nor the 80 from kCfg. An empty string from ReadJson means success.
TEST(AchieveData, SavedValuesWinOverConfigurationAndTargetIsNotRead) {
  nlohmann::json j = {{"type", 2},      {"target", 7}, {"progress", 30}, {"isReward", true},
                      {"targetIdx", 2}, {"reward", 5}, {"Target", 999},  {"Reward", 888}};
  AchieveData a;
  ASSERT_EQ(AchieveData::ReadJson(j, "a", kCfg, a), "");
  EXPECT_EQ(a.type, AchieveType::Merge20);
  EXPECT_EQ(a.Target(), 14);
  EXPECT_EQ(a.Reward(), 5);
  EXPECT_TRUE(a.isReward);
}

TEST(AchieveData, KindWithoutSettingsIsLoggedAndPaysNothing) {
  // The capture starts before the achievement is built, so an error logged by the constructor is
  // counted too.
  engine::LogCapture log;
  AchieveData a(AchieveType::Combo5, {{0, {5000, 100}}});
  EXPECT_EQ(a.Reward(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "achievement settings"), 1);
}

// The place in the list equals the kind's number, which is why other tests can reach kind 4 as
// achieveData[4].
TEST(AchieveManager, InitAchieveDealsOneTierOnePerKindInValueOrder) {
  auto list = AchieveManager::instance().InitAchieve(kCfg);
  ASSERT_EQ(list.size(), 5u);
  for (int t = 0; t < 5; ++t) {
    EXPECT_EQ(static_cast<int>(list[t].type), t);
    EXPECT_EQ(list[t].target, kCfg.at(t)[0]);
    EXPECT_EQ(list[t].reward, kCfg.at(t)[1]);
    EXPECT_EQ(list[t].targetIdx, 1);
    EXPECT_EQ(list[t].progress, 0);
    EXPECT_FALSE(list[t].isReward);
  }
}

class ChallengeData : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    savedTz = tz ? tz : "";
    // An unset TZ and an empty one can mean different zones to the C library, so the two are kept
    // apart and TearDown can unset the variable again.
    hadTz = tz != nullptr;
  }
  void TearDown() override {
    if (hadTz)
      setenv("TZ", savedTz.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library may go on with the zone it read earlier; tzset makes it take the restored one.
    tzset();
    engine::Clock::UseSystemClock();
  }
  std::string savedTz;
  bool hadTz = false;
};

// Zone and clock must be set before the record is built, because its InitTime is derived from both
// at that point. POSIX zone strings count hours west of Greenwich, so "CST-8" lies to the east.
TEST_F(ChallengeData, NewRecordBelongsToTodaysLocalMidnight) {
  setenv("TZ", "CST-8", 1);  // UTC+8, no daylight time
  tzset();
  // 2024-06-11 20:00 UTC is 04:00 on the 12th in UTC+8.
  engine::Clock::SetNowMs(1718136000LL * 1000);
  _challengeData c;
  // 04:00 local time less four hours is local midnight, 1718121600, which in UTC is still 16:00 on
  // the 11th.
  EXPECT_EQ(c.InitTime, 1718136000 - 4 * 3600);
  EXPECT_EQ(c.target, (std::array<int, 6>{1, 2, 4, 6, 9, 12}));
  EXPECT_EQ(c.progress, 0);
  EXPECT_EQ(c.freeReward, (std::array<int, 6>{}));
}

TEST_F(ChallengeData, RoundTripOrderAndBadTexts) {
  engine::Clock::SetNowMs(1718136000LL * 1000);
  _challengeData c;
  c.progress = 5;
  c.freeReward = {1, 1, 1, 0, 0, 0};
  c.vipReward = {1, 0, 0, 0, 0, 0};
  c.target = {2, 3, 5, 7, 10, 14};
  const std::string text = c.ToJsonText();
  EXPECT_EQ(MemberNames(text),
            (std::vector<std::string>{"progress", "freeReward", "vipReward", "InitTime", "target"}));

  // The clock moves 100,000,000 seconds on, more than three years. The new record is thus built
  // with another day, and equality shows that the saved InitTime was read.
  engine::Clock::SetNowMs(1818136000LL * 1000);
  _challengeData back;
  std::string error;
  ASSERT_TRUE(_challengeData::FromJsonText(text, back, error)) << error;
  EXPECT_EQ(back, c);

  // The record still holds the older day from the read above, which a text without InitTime must
  // not leave in place.
  ASSERT_TRUE(_challengeData::FromJsonText(R"({"progress":2})", back, error)) << error;
  EXPECT_EQ(back.progress, 2);
  EXPECT_EQ(back.InitTime, _challengeData().InitTime) << "a missing day is today's";

  // Three targets where six belong, a text for a day, a boolean among the counts, and a text that
  // breaks off.
  for (const char* bad : {R"({"target":[1,2,4]})", R"({"InitTime":"today"})",
                          R"({"freeReward":[0,0,0,0,0,true]})", R"({"progress":)"}) {
    _challengeData kept = c;
    EXPECT_FALSE(_challengeData::FromJsonText(bad, kept, error)) << bad;
    EXPECT_EQ(kept, c);
  }
}

}  // namespace
