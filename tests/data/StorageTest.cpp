#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "frame/Singleton.h"
#include "frame/Util.h"
#include "meta/AchieveManager.h"
#include "support/CleanWorld.h"
#include "support/StoreFile.h"

namespace bm {
namespace {

using engine::LogLevel;
using nlohmann::ordered_json;

// 2024-06-11 00:00 in UTC+8 (2024-06-10 16:00 UTC).
constexpr int64_t kDay = 1718035200;
constexpr int64_t kHour = 3600;

engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }
Storage& S() { return Storage::instance(); }
std::string D() { return Util::GetTodayTimeStamp(); }

// Index of the first log line containing `part` at or after `from`, or -1.
int LineOf(const engine::LogCapture& log, const std::string& part, int from = 0) {
  const auto& lines = log.Lines();
  for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
    if (lines[i].text.find(part) != std::string::npos) return static_cast<int>(i);
  return -1;
}

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz = tz != nullptr;
    savedTz = tz ? tz : "";
    setenv("TZ", "CST-8", 1);  // UTC+8, no daylight time
    tzset();
    test::ResetWorld();
    engine::Clock::SetNowMs((kDay + 12 * kHour) * 1000);
    LoadConfig();
  }
  void TearDown() override {
    test::ResetWorld();
    if (hadTz)
      setenv("TZ", savedTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  static void LoadConfig() {
    bool loaded = false;
    GameConfig::Init([&] { loaded = true; });
    ASSERT_TRUE(loaded);
  }

  // Init as the given user; true when it resolved without a reject.
  static bool InitAs(const std::string& user) {
    GameData::tavroUserId = user;
    bool resolved = false, rejected = false;
    S().Init([&] { resolved = true; }, [&](const std::exception&) { rejected = true; });
    return resolved && !rejected;
  }

  // A new process on the same data folder, in-process: every live value is
  // forgotten and the store file is opened again.
  static bool Restart(const std::string& user = "") {
    GameData::Reset();
    Singletons::ResetAll();
    engine::KeyValueStore::ResetDefault();
    return InitAs(user);
  }

  // The record a first start holds after loading.
  static _playData FreshLoaded() {
    _playData d;
    d.achieveData = AchieveManager::instance().InitAchieve(GameConfig::achieveCfg);
    d.videoTimeStamp = D();
    d.latestDayTime = kDay;
    // The first load of a day deals the day's tasks.
    for (const auto& [type, cfg] : GameConfig::taskCfg)
      d.taskData.push_back({static_cast<TaskType>(type), cfg[0], 0, cfg[1], false});
    return d;
  }

  // Runs `sql` on the store file as another program would, the game's store closed.
  static void WriteAsAnotherProgram(const std::string& sql) {
    const std::string file = Store().path();
    engine::KeyValueStore::ResetDefault();
    ASSERT_EQ(test::RunSql(file, sql), "") << sql;
  }
  // The records as loaded now come back from the next start without a word.
  static void ExpectTheNextStartQuiet() {
    const _playData player = GameData::playData;
    const _challengeData challenge = GameData::challengeData;
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
    EXPECT_EQ(GameData::playData, player);
    EXPECT_EQ(GameData::challengeData, challenge);
  }
  static test::StoreEntries EntriesOnDisk() {
    const std::string file = Store().path();
    engine::KeyValueStore::ResetDefault();
    return test::ReadEntries(file);
  }

  bool hadTz = false;
  std::string savedTz;
};

TEST_F(StorageTest, AFirstStartBuildsFreshRecordsThatComeBackUnchangedAfterARestart) {
  ASSERT_TRUE(InitAs(""));
  EXPECT_EQ(GameData::playData, FreshLoaded());
  EXPECT_EQ(GameData::playData.achieveData.size(), GameConfig::achieveCfg.size());
  EXPECT_EQ(Store().GetString("playerData"), GameData::playData.ToJsonText())
      << "the first load of a day saves the day's tasks";
  EXPECT_EQ(GameData::challengeData, _challengeData());
  EXPECT_EQ(GameData::challengeData.InitTime, kDay);
  EXPECT_EQ(Store().GetString("challenge"), GameData::challengeData.ToJsonText()) << "saved at once";
  EXPECT_EQ(GameData::roundData, nullptr);
  EXPECT_EQ(GameData::blockId, 0);
  EXPECT_TRUE(GameData::isGuide);
  EXPECT_EQ(GameData::guideStep, 0);

  S().SavePlayerData();
  const _playData fresh = GameData::playData;
  const _challengeData challenge = GameData::challengeData;
  ASSERT_TRUE(Restart());
  EXPECT_EQ(GameData::playData, fresh);
  EXPECT_EQ(GameData::challengeData, challenge);

  // A record in use: everything the player owns comes back, today's values too.
  _playData& p = GameData::playData;
  p.SetGold(930);
  p.bestScore = 4100;
  p.todayBestScore = 2600;
  p.prop[1].num = 4;
  p.propState = {1, 1, 0};
  p.playTime = 12;
  p.todayPlayTime = 3;
  p.spinNum = 2;
  p.isUnlock10 = true;
  p.signState[4] = 1;
  p.recommendMode = GameModel::Normal_10;
  p.achieveData[2].progress = 9;
  p.taskData = {{TaskType::OneMerge, 30, 12, 20, false}};
  p.todayLoginTime = Util::Today();
  S().SetTodayLoginTime();
  S().SavePlayerData();
  GameData::challengeData.progress = 4;
  GameData::challengeData.freeReward[1] = 1;
  S().SaveChallengeData();
  const _playData used = GameData::playData;
  const _challengeData usedChallenge = GameData::challengeData;
  ASSERT_TRUE(Restart());
  EXPECT_EQ(GameData::playData, used);
  EXPECT_EQ(GameData::challengeData, usedChallenge);
}

TEST_F(StorageTest, EveryEntryIsKeyedByTheStoreKey) {
  struct Case {
    const char* op;
    std::function<void()> run;
    std::function<std::vector<std::string>(const std::string& K, const std::string& D)> keys;
  };
  const std::vector<Case> cases = {
      {"SavePlayerData", [] { S().SavePlayerData(); },
       [](auto& K, auto& D) {
         return std::vector<std::string>{K + "playerData", "todayBest_" + K + D, "todayPlayTime_" + K + D};
       }},
      {"SaveChallengeData", [] { S().SaveChallengeData(); },
       [](auto& K, auto&) { return std::vector{"challenge" + K}; }},
      {"SaveRoundData",
       [] {
         GameData::isGuide = false;
         GameData::initRoundData();
         S().SaveRoundData();
       },
       [](auto& K, auto&) {
         return std::vector{K + "roundData", K + "blockId"};
       }},
      {"SetLocalVersion", [] { S().SetLocalVersion("7"); },
       [](auto& K, auto&) { return std::vector{"version_" + K}; }},
      {"SetTodayDraw", [] { S().SetTodayDraw(); },
       [](auto& K, auto& D) { return std::vector{"todayDraw_" + K + "_" + D}; }},
      {"GainVideoGold", [] { S().GainVideoGold(); },
       [](auto& K, auto& D) { return std::vector{"todayVideoGold_" + K + D}; }},
      {"SetFreeRelive", [] { S().SetFreeRelive(); },
       [](auto& K, auto& D) { return std::vector{"freeRelive" + D + K}; }},
      {"SetTaskTimeStamp", [] { S().SetTaskTimeStamp(); },
       [](auto& K, auto&) { return std::vector{"TaskStamp" + K}; }},
      {"SetTodayLoginTime", [] { S().SetTodayLoginTime(); },
       [](auto& K, auto&) { return std::vector{"TodaySign" + K}; }},
      {"SetGuided", [] { S().SetGuided(); }, [](auto& K, auto&) { return std::vector{"guide_" + K}; }},
      {"SetStarGuide", [] { S().SetStarGuide(); },
       [](auto& K, auto&) { return std::vector{"guideStar" + K}; }},
      {"SetCutGuide", [] { S().SetCutGuide(); }, [](auto& K, auto&) { return std::vector{"cutGuide" + K}; }},
      {"SetFirstHappyDraw", [] { S().SetFirstHappyDraw(); },
       [](auto& K, auto&) { return std::vector{"firstFreeHappyDraw" + K}; }},
      {"SetFirstMake20", [] { S().SetFirstMake20(); },
       [](auto& K, auto&) { return std::vector{"firstMake20" + K}; }},
      {"IsFirstMake10", [] { S().IsFirstMake10(); },
       [](auto& K, auto&) { return std::vector{"firstMake10" + K}; }},
      {"SetVoteShow", [] { S().SetVoteShow(); }, [](auto& K, auto&) { return std::vector{"voteShow" + K}; }},
  };
  for (const std::string K : {"", "u7"}) {
    ASSERT_TRUE(InitAs(K));
    EXPECT_EQ(S().storeKey, K);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.op) + " with store key \"" + K + "\"");
      Store().DeleteAll();
      c.run();
      for (const std::string& key : c.keys(K, D())) EXPECT_TRUE(Store().HasKey(key)) << key;
      if (!K.empty()) {
        for (const std::string& key : c.keys("", D())) EXPECT_FALSE(Store().HasKey(key)) << key;
      }
    }
  }
}

TEST_F(StorageTest, ThePlayerBeforeLoginAndEachUserKeepTheirOwnEntries) {
  ASSERT_TRUE(InitAs(""));
  GameData::playData.SetGold(50);
  S().SavePlayerData();
  S().SetFreeRelive();
  S().SetGuided();
  EXPECT_FALSE(S().IsFreeRelive());

  // Login: the same flags and records are other entries.
  ASSERT_TRUE(InitAs("u42"));
  EXPECT_EQ(S().storeKey, "u42");
  EXPECT_TRUE(S().IsFreeRelive());
  EXPECT_TRUE(GameData::isGuide);
  EXPECT_EQ(GameData::playData.Gold(), 0);
  EXPECT_TRUE(Store().HasKey("challengeu42"));
  GameData::playData.SetGold(700);
  S().SavePlayerData();

  // The id is taken when Init runs, not when an entry is used.
  GameData::tavroUserId = "someone-else";
  S().SetStarGuide();
  EXPECT_TRUE(Store().HasKey("guideStaru42"));

  ASSERT_TRUE(InitAs(""));
  EXPECT_EQ(GameData::playData.Gold(), 50);
  EXPECT_FALSE(S().IsFreeRelive());
  EXPECT_FALSE(GameData::isGuide);
  EXPECT_FALSE(S().IsGuideStar());
  ASSERT_TRUE(InitAs("u42"));
  EXPECT_EQ(GameData::playData.Gold(), 700);
  EXPECT_TRUE(S().IsGuideStar());
}

TEST_F(StorageTest, DayKeyedEntriesTurnOverAtLocalMidnight) {
  ASSERT_TRUE(InitAs(""));
  // 23:59 local; the UTC day (15:59) does not change at this midnight.
  engine::Clock::SetNowMs((kDay + 24 * kHour - 60) * 1000);
  EXPECT_TRUE(S().IsFreeRelive());
  S().SetFreeRelive();
  EXPECT_FALSE(S().IsFreeRelive());
  EXPECT_FALSE(S().IsGetTodayFreeDraw());
  S().SetTodayDraw();
  EXPECT_TRUE(S().IsGetTodayFreeDraw());
  S().GainVideoGold();
  S().GainVideoGold();
  EXPECT_EQ(S().GetTodayVedioGoldTime(), 2);
  S().SetTodayBest(640);
  EXPECT_EQ(S().GetTodayBest(), 640);
  GameData::playData.todayPlayTime = 3;
  GameData::playData.todayBestScore = 640;
  S().SavePlayerData();
  EXPECT_EQ(S().GetTodayPlayTime(), 3);
  EXPECT_FALSE(S().IsFreeRelive()) << "still the same day at 23:59:59";

  engine::Clock::AdvanceMs(2 * 60 * 1000);  // 00:01 on the next day
  EXPECT_TRUE(S().IsFreeRelive());
  EXPECT_FALSE(S().IsGetTodayFreeDraw());
  EXPECT_EQ(S().GetTodayVedioGoldTime(), 0);
  EXPECT_EQ(S().GetTodayBest(), 0);
  EXPECT_EQ(S().GetTodayPlayTime(), 0);
  S().SetFreeRelive();
  EXPECT_FALSE(S().IsFreeRelive());

  // A start on the new day takes today's values, not the saved ones.
  ASSERT_TRUE(Restart());
  EXPECT_EQ(GameData::playData.todayBestScore, 0);
  EXPECT_EQ(GameData::playData.todayPlayTime, 0);

  // Past days' entries stay where they were, though a clock set back to that
  // day reads the latest day's.
  engine::Clock::SetNowMs((kDay + 23 * kHour) * 1000);
  const std::string firstDay = Util::GetTodayTimeStamp();
  engine::KeyValueStore& store = engine::KeyValueStore::Default();
  EXPECT_EQ(store.GetInt("todayVideoGold_" + S().storeKey + firstDay), 2);
  EXPECT_EQ(store.GetInt("todayBest_" + S().storeKey + firstDay), 640);
  EXPECT_FALSE(S().IsFreeRelive()) << "taken on the latest day";
  EXPECT_EQ(S().GetTodayVedioGoldTime(), 0);
  EXPECT_EQ(S().GetTodayBest(), 0);
}

TEST_F(StorageTest, TodaysBestStandsInAt200OnceTheBestIsAbove200) {
  struct Case {
    int bestScore;
    int stored;  // -1: nothing stored today
    int expected;
  } cases[] = {{0, -1, 0}, {200, -1, 0}, {201, -1, 200}, {201, 0, 200}, {5000, 150, 150}, {150, 90, 90}};
  ASSERT_TRUE(InitAs(""));
  for (const Case& c : cases) {
    Store().DeleteAll();
    GameData::playData.bestScore = c.bestScore;
    if (c.stored >= 0) S().SetTodayBest(c.stored);
    EXPECT_EQ(S().GetTodayBest(), c.expected) << "best " << c.bestScore << ", stored " << c.stored;
  }
}

TEST_F(StorageTest, DayValuesAndOneTimeFlags) {
  ASSERT_TRUE(InitAs(""));
  EXPECT_EQ(S().GetTaskInitTime(), kDay) << "the load dealt today's tasks";
  Store().DeleteKey("TaskStamp");
  EXPECT_EQ(S().GetTaskInitTime(), 0);
  EXPECT_EQ(S().GetTodayLoginTime(), 0);
  S().SetTaskTimeStamp();
  S().SetTodayLoginTime();
  EXPECT_EQ(S().GetTaskInitTime(), kDay);
  EXPECT_EQ(Store().GetString("TodaySign"), std::to_string(kDay));
  ASSERT_TRUE(Restart());
  EXPECT_EQ(GameData::playData.todayLoginTime, kDay);

  engine::LogCapture log;
  Store().SetString("TaskStamp", "yesterday");
  EXPECT_EQ(S().GetTaskInitTime(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "\"TaskStamp\" holds \"yesterday\""), 1);

  EXPECT_FALSE(S().IsGuideStar());
  EXPECT_FALSE(S().IsGuideCut());
  S().SetStarGuide();
  S().SetCutGuide();
  EXPECT_TRUE(S().IsGuideStar());
  EXPECT_TRUE(S().IsGuideCut());

  EXPECT_EQ(S().GetLocalVersion(), GameConfig::kConfigVersion) << "recorded by the configuration load";
  Store().DeleteAll();
  EXPECT_EQ(S().GetLocalVersion(), "0");

  EXPECT_TRUE(S().IsFirstMake10());
  EXPECT_FALSE(S().IsFirstMake10());
  EXPECT_FALSE(S().IsFirstMake10());
}

TEST_F(StorageTest, TheTutorialStateLoadsFromItsFlag) {
  GameData::guideStep = 4;
  ASSERT_TRUE(InitAs(""));
  EXPECT_TRUE(GameData::isGuide);
  EXPECT_EQ(GameData::guideStep, 0) << "the tutorial starts at its first step";

  S().SetGuided();
  GameData::guideStep = 4;
  ASSERT_TRUE(InitAs(""));
  EXPECT_FALSE(GameData::isGuide);
  EXPECT_EQ(GameData::guideStep, 4);
}

// Runs a start of the game in a child process on the same data folder and
// returns what IsFirstMake10 answered there (or fails).
bool FirstMake10InANewProcess(const std::string& user) {
  engine::KeyValueStore::ResetDefault();  // the child must not share our connection
  pid_t child = fork();
  if (child == 0) {
    engine::Log::SetStderrEnabled(false);
    GameData::Reset();
    GameConfig::Reset();
    Singletons::ResetAll();
    GameData::tavroUserId = user;
    bool loaded = false;
    GameConfig::Init([&] {
      Storage::instance().Init();
      loaded = true;
    });
    if (!loaded) _exit(3);
    _exit(Storage::instance().IsFirstMake10() ? 10 : 11);
  }
  EXPECT_GT(child, 0);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  const int code = WEXITSTATUS(status);
  EXPECT_TRUE(code == 10 || code == 11) << "the child failed with " << code;
  return code == 10;
}

TEST_F(StorageTest, TheFirstTenIsMarkedOnceAcrossRestarts) {
  EXPECT_TRUE(FirstMake10InANewProcess(""));
  EXPECT_FALSE(FirstMake10InANewProcess(""));
  EXPECT_FALSE(FirstMake10InANewProcess(""));
  EXPECT_TRUE(FirstMake10InANewProcess("u9")) << "each user has their own first ten";
  ASSERT_TRUE(InitAs(""));
  EXPECT_FALSE(S().IsFirstMake10());
}

TEST_F(StorageTest, TheRoundIsSavedOutsideTheTutorialAndDeletedWithItsCounter) {
  ASSERT_TRUE(InitAs(""));
  GameData::isGuide = false;
  GameData::initRoundData();
  GameData::roundData->score = 310;
  GameData::blockId = 23;
  S().SaveRoundData();
  const std::string saved = Store().GetString("roundData");
  ASSERT_FALSE(saved.empty());

  GameData::isGuide = true;
  GameData::roundData->score = 999;
  GameData::blockId = 40;
  S().SaveRoundData();
  EXPECT_EQ(Store().GetString("roundData"), saved) << "the tutorial round is never saved";
  EXPECT_EQ(Store().GetInt("blockId"), 23);

  S().SetGuided();
  engine::LogCapture log;
  ASSERT_TRUE(Restart());
  ASSERT_NE(GameData::roundData, nullptr);
  EXPECT_EQ(GameData::roundData->score, 310);
  EXPECT_EQ(GameData::blockId, 23);
  EXPECT_EQ(log.Count(LogLevel::Info, "blockID:23"), 1);

  S().DeleteRoundData();
  EXPECT_EQ(log.Count(LogLevel::Info, "deleteRoundDat"), 1);
  ASSERT_TRUE(Restart());
  EXPECT_EQ(GameData::roundData, nullptr);
  EXPECT_EQ(GameData::blockId, 0);

  // Saving without a live round leaves no round to load, not an unreadable one.
  S().SaveRoundData();
  EXPECT_FALSE(Store().HasKey("roundData"));
  log.Clear();
  ASSERT_TRUE(Restart());
  EXPECT_EQ(GameData::roundData, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

// A counter whose write fails must take the round's write back with it: a
// round newer than its counter would hand out its ids again after a restart.
TEST_F(StorageTest, TheRoundAndItsCounterAreSavedAndDeletedTogether) {
  struct Case {
    const char* what;
    const char* refusal;  // the trigger that makes the counter's write fail
    std::function<void()> change;
  } cases[] = {
      {"a save", "BEFORE INSERT ON kv WHEN NEW.key = 'blockId'",
       [] {
         GameData::roundData->score = 999;
         GameData::blockId = 77;
         S().SaveRoundData();
       }},
      {"a delete", "BEFORE DELETE ON kv WHEN OLD.key = 'blockId'", [] { S().DeleteRoundData(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::KeyValueStore::ResetDefault();
    test::ResetWorld();
    engine::Clock::SetNowMs((kDay + 12 * kHour) * 1000);
    LoadConfig();
    ASSERT_TRUE(InitAs(""));
    GameData::isGuide = false;
    GameData::initRoundData();
    GameData::roundData->score = 310;
    GameData::blockId = 23;
    S().SaveRoundData();
    const std::string saved = Store().GetString("roundData");
    const std::string file = Store().path();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string trigger =
        std::string("CREATE TRIGGER refuse ") + c.refusal + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    engine::LogCapture log;
    c.change();
    EXPECT_EQ(log.Count(LogLevel::Error, "rolled back"), 1);
    engine::KeyValueStore reopened(file);
    for (engine::KeyValueStore* store : {&Store(), &reopened}) {
      EXPECT_EQ(store->GetString("roundData"), saved);
      EXPECT_EQ(store->GetInt("blockId"), 23);
    }
  }
}

TEST_F(StorageTest, ThePlayerRecordAndItsDayCountersAreSavedTogether) {
  // A write that fails halfway stands in for a process killed there: what the
  // file keeps must be one whole save, never a record without its day keys.
  const char* refusals[] = {"BEFORE INSERT ON kv WHEN NEW.key LIKE 'todayBest_%'",
                            "BEFORE INSERT ON kv WHEN NEW.key LIKE 'todayPlayTime_%'"};
  for (const char* refusal : refusals) {
    SCOPED_TRACE(refusal);
    engine::KeyValueStore::ResetDefault();
    test::ResetWorld();
    engine::Clock::SetNowMs((kDay + 12 * kHour) * 1000);
    LoadConfig();
    ASSERT_TRUE(InitAs(""));
    _playData& p = GameData::playData;
    p.bestScore = p.todayBestScore = 500;
    p.todayPlayTime = 2;
    S().SavePlayerData();
    const std::string file = Store().path();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string trigger =
        std::string("CREATE TRIGGER refuse ") + refusal + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // A new best made today, and a round more.
    p.bestScore = p.todayBestScore = 900;
    p.todayPlayTime = 3;
    S().SavePlayerData();
    ASSERT_TRUE(Restart());
    const std::array<int, 3> kept = {p.bestScore, p.todayBestScore, p.todayPlayTime};
    EXPECT_TRUE(kept == (std::array<int, 3>{500, 500, 2}) || kept == (std::array<int, 3>{900, 900, 3}))
        << "best " << kept[0] << ", today's best " << kept[1] << ", today's rounds " << kept[2];
  }
}

TEST_F(StorageTest, InitLoadsInItsOrderAndResolvesLast) {
  // Each step leaves a line: an unreadable player, a round, an unreadable challenge.
  Store().SetString("playerData", "player?");
  GameData::initRoundData();
  GameData::roundData->score = 55;
  Store().SetString("roundData", GameData::roundData->ToJsonText());
  Store().SetInt("blockId", 5);
  Store().SetString("challenge", "challenge?");
  GameData::Reset();

  engine::LogCapture log;
  bool guideKnown = false;
  S().Init([&] {
    engine::Log::Info("resolved");
    guideKnown = GameData::isGuide;
  });
  const int player = LineOf(log, "\"playerData\" cannot be read");
  const int round = LineOf(log, "loadRoundData: " + std::to_string(Store().GetString("roundData").size()));
  const int blockId = LineOf(log, "blockID:5");
  const int challenge = LineOf(log, "\"challenge\" cannot be read");
  const int done = LineOf(log, "本地数据加载完毕");
  const int resolved = LineOf(log, "resolved");
  EXPECT_GE(player, 0);
  EXPECT_GT(round, player);
  EXPECT_GT(blockId, round);
  EXPECT_GT(challenge, blockId);
  EXPECT_GT(done, challenge);
  EXPECT_EQ(resolved, done + 1);
  EXPECT_TRUE(guideKnown) << "the tutorial state is loaded before resolve";
}

TEST_F(StorageTest, AFailureInsideInitIsLoggedAndRejected) {
  engine::LogCapture log;
  std::string rejected;
  S().Init([] { throw std::runtime_error("menu exploded"); },
           [&](const std::exception& e) { rejected = e.what(); });
  EXPECT_EQ(rejected, "menu exploded");
  const int message = LineOf(log, "[Storage Init] menu exploded");
  ASSERT_GE(message, 0);
  EXPECT_EQ(log.Lines()[static_cast<size_t>(message)].level, LogLevel::Error);
  EXPECT_EQ(LineOf(log, "[Storage Init] at Storage.Init > resolve"), message + 1);
  EXPECT_EQ(log.Lines()[static_cast<size_t>(message + 1)].level, LogLevel::Error);

  // Without a reject the failure is only logged.
  S().Init([] { throw std::runtime_error("again"); });
  EXPECT_EQ(log.Count(LogLevel::Error, "[Storage Init] again"), 1);
}

// The text of a record in use, and the same with some members broken.
std::string UsedPlayerText() {
  _playData d;
  d.achieveData = AchieveManager::instance().InitAchieve(GameConfig::achieveCfg);
  d.SetGold(1234);
  d.bestScore = 8000;
  d.prop = {{ItemType::Time, 2}, {ItemType::Cut, 5}, {ItemType::Boom, 1}};
  d.spinNum = 3;
  d.isUnlock15 = true;
  d.bgmOn = false;
  return d.ToJsonText();
}

TEST_F(StorageTest, AnUnreadablePlayerIsKeptAsideAndAFreshRecordSavedInItsPlace) {
  const std::string used = UsedPlayerText();
  const std::string truncated = used.substr(0, used.size() * 2 / 3);
  struct Case {
    std::string text;
    std::string why;  // part of the error line
  } cases[] = {
      {"not a record", "not JSON"},
      {truncated, "not JSON"},
      {"[1,2,3]", "expected an object"},
      {"\"playerData\"", "expected an object"},
  };
  for (const std::string K : {"", "u7"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("store key \"" + K + "\", text " + c.text.substr(0, 40));
      Store().DeleteAll();
      Store().SetString(K + "playerData", c.text);
      engine::LogCapture log;
      ASSERT_TRUE(Restart(K));
      const std::string backup = K + "playerData.corrupt" + D();
      EXPECT_EQ(Store().GetString(backup), c.text);
      EXPECT_EQ(log.Count(LogLevel::Error, "\"" + K + "playerData\" cannot be read"), 1);
      EXPECT_EQ(log.Count(LogLevel::Error, c.why), 1);
      EXPECT_EQ(log.Count(LogLevel::Error, backup), 1);
      EXPECT_EQ(GameData::playData, FreshLoaded());
      EXPECT_EQ(Store().GetString(K + "playerData"), FreshLoaded().ToJsonText()) << "saved at once";

      // The next start meets a good record and nothing to complain about.
      log.Clear();
      ASSERT_TRUE(Restart(K));
      EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
      EXPECT_EQ(GameData::playData, FreshLoaded());
    }
  }
}

TEST_F(StorageTest, AnUnreadablePlayerKeepsTheMembersThatStillRead) {
  ordered_json j = ordered_json::parse(UsedPlayerText());
  j["bgmOn"] = 1;
  j["prop"][1]["num"] = "5";
  j["gold"] = "lots";  // "Gold" still holds it
  const std::string text = j.dump();
  Store().SetString("playerData", text);
  engine::LogCapture log;
  ASSERT_TRUE(InitAs(""));

  EXPECT_EQ(Store().GetString("playerData.corrupt" + D()), text);
  ASSERT_EQ(log.Count(LogLevel::Error, "goes on without"), 1);
  const std::string line = log.Lines()[static_cast<size_t>(LineOf(log, "goes on without"))].text;
  for (const char* name : {"gold", "prop", "bgmOn"}) EXPECT_NE(line.find(name), std::string::npos) << name;
  EXPECT_EQ(line.find("spinNum"), std::string::npos);
  const _playData& p = GameData::playData;
  EXPECT_EQ(p.Gold(), 1234);
  EXPECT_EQ(p.bestScore, 8000);
  EXPECT_EQ(p.spinNum, 3);
  EXPECT_TRUE(p.isUnlock15);
  EXPECT_TRUE(p.bgmOn) << "a member that does not read takes its fresh value";
  EXPECT_EQ(p.prop, _playData().prop);
  EXPECT_EQ(p.achieveData.size(), GameConfig::achieveCfg.size());

  const _playData kept = p;
  log.Clear();
  ASSERT_TRUE(Restart());
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(GameData::playData, kept);
}

// The longest log line of a capture.
size_t LongestLine(const engine::LogCapture& log) {
  size_t longest = 0;
  for (const auto& line : log.Lines()) longest = std::max(longest, line.text.size());
  return longest;
}

// Values nested tens of thousands of levels deep once crashed every start
// while the error was written; now they are refused, kept aside, and the
// members around them still read.
TEST_F(StorageTest, ValuesNestedTooDeeplyAreKeptAsideWithoutAWalkOverThem) {
  const std::string deep = std::string(60000, '[') + "1" + std::string(60000, ']');
  ordered_json player = ordered_json::parse(UsedPlayerText());
  std::string playerText = player.dump();
  playerText.replace(playerText.find("\"spinNum\":3"), 11, "\"spinNum\":" + deep);
  const std::string challengeText = R"({"progress":2,"target":)" + deep + "}";
  Store().SetString("playerData", playerText);
  Store().SetString("challenge", challengeText);
  engine::LogCapture log;
  ASSERT_TRUE(InitAs(""));

  EXPECT_EQ(Store().GetString("playerData.corrupt" + D()), playerText);
  EXPECT_EQ(Store().GetString("challenge.corrupt" + D()), challengeText);
  EXPECT_EQ(log.Count(LogLevel::Error, "levels deep"), 2);
  EXPECT_EQ(GameData::playData.Gold(), 1234) << "the members beside the deep one still read";
  EXPECT_EQ(GameData::playData.spinNum, 0);
  EXPECT_EQ(GameData::challengeData, _challengeData());
  EXPECT_LT(LongestLine(log), 1000u);
}

// A record far beyond any real one is kept aside unread, and no log line
// carries it.
TEST_F(StorageTest, ARecordOverTheSizeBoundIsKeptAsideUnread) {
  ordered_json player = ordered_json::parse(UsedPlayerText());
  player["videoTimeStamp"] = std::string(2 << 20, '7');
  const std::string text = player.dump();
  Store().SetString("playerData", text);
  engine::LogCapture log;
  ASSERT_TRUE(InitAs(""));
  EXPECT_EQ(Store().GetString("playerData.corrupt" + D()), text);
  EXPECT_EQ(log.Count(LogLevel::Error, "too long to be a record"), 1);
  EXPECT_EQ(GameData::playData, FreshLoaded());
  EXPECT_LT(LongestLine(log), 1000u);
}

TEST_F(StorageTest, ASecondUnreadablePlayerOnTheSameDayDoesNotReplaceTheFirstBackup) {
  Store().SetString("playerData", "first");
  ASSERT_TRUE(InitAs(""));
  Store().SetString("playerData", "second");
  ASSERT_TRUE(Restart());
  EXPECT_EQ(Store().GetString("playerData.corrupt" + D()), "first");
  EXPECT_EQ(Store().GetString("playerData.corrupt" + D() + "-2"), "second");
}

// A round saved with these blocks ({row, column, id, num}) and links.
std::string RoundWith(const std::vector<std::array<int, 4>>& blocks,
                      const std::vector<std::array<int, 2>>& links) {
  ordered_json j = _roundData().ToJson();
  for (const auto& [r, c, id, num] : blocks)
    j["blockData"][r][c] = {{"r", r}, {"c", c}, {"id", id}, {"num", num}};
  for (const auto& l : links) j["bindData"].push_back({l[0], l[1]});
  return j.dump();
}

TEST_F(StorageTest, AnUnreadableRoundIsKeptAsideAndNoRoundLoads) {
  GameData::initRoundData();
  const std::string whole = GameData::roundData->ToJsonText();
  GameData::Reset();
  for (const std::string& bad :
       {whole.substr(0, whole.size() / 2), std::string(R"({"score":"many"})"),
        // An empty text is not "no round": that is deleted, never saved as "".
        std::string(),
        // Rounds that read but cannot be played on.
        RoundWith({{0, 0, 4, 3}, {0, 1, 4, 5}}, {}), RoundWith({{0, 0, 4, 3}, {0, 2, 5, 5}}, {{4, 5}}),
        RoundWith({{0, 0, 1, 3}, {0, 1, 2, 5}}, {{1, 9}}),
        RoundWith({{0, 0, 1, 3}, {0, 1, 2, 5}, {0, 2, 3, 6}, {0, 3, 4, 7}}, {{1, 2}, {2, 3}, {3, 4}}),
        RoundWith({{0, 0, 1, 21}}, {}), RoundWith({{0, 0, 1, -3}}, {}),
        std::string(R"({"blockData":[[{"id":4294967297,"num":3}]]})")}) {
    SCOPED_TRACE(bad);
    Store().DeleteAll();
    Store().SetString("roundData", bad);
    Store().SetInt("blockId", 17);
    Store().SetString("challenge", R"({"progress":3})");
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(GameData::roundData, nullptr);
    EXPECT_EQ(GameData::blockId, 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "blockID:0"), 1);
    EXPECT_EQ(Store().GetString("roundData.corrupt" + D()), bad);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"roundData\" cannot be read"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1) << "one clear line";
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
    EXPECT_FALSE(Store().HasKey("roundData"));
    EXPECT_FALSE(Store().HasKey("blockId"));
    EXPECT_EQ(GameData::challengeData.progress, 3) << "the steps after the round still run";
  }
}

// Ids are handed out from the counter: after a load the next one must be new
// to the board, and positive (a negative id marks a fall onto a merge).
TEST_F(StorageTest, TheCounterGoesOnPastEveryIdOfTheLoadedRound) {
  constexpr int kMax = 2147483647;
  struct Case {
    const char* what;
    std::vector<std::array<int, 4>> blocks;  // {row, column, id, num}
    std::vector<std::array<int, 2>> links;
    int counter;
    std::vector<int> ids;  // after the load, rows from 0 and columns from 0
    int loadedCounter;
    int warnings;
  } cases[] = {
      {"a counter ahead of the board", {{0, 0, 3, 4}, {0, 1, 9, 5}}, {{3, 9}}, 50, {3, 9}, 50, 0},
      {"a counter behind the board", {{0, 0, 3, 4}, {0, 1, 9, 5}}, {{3, 9}}, 4, {3, 9}, 9, 1},
      {"no counter saved", {{0, 0, 3, 4}, {0, 1, 9, 5}}, {{3, 9}}, 0, {3, 9}, 9, 1},
      {"a counter near the limit",
       {{0, 0, 30, 4}, {0, 1, 9, 5}, {1, 0, 12, 6}},
       {{9, 30}, {12, 30}},
       kMax - 2,
       {1, 2, 3},
       3,
       1},
      {"an id at the limit", {{0, 0, kMax, 4}, {0, 1, 9, 5}}, {{9, kMax}}, kMax, {1, 2}, 2, 1},
      {"ids that wrapped negative",
       {{0, 0, -kMax, 4}, {0, 1, -6, 5}, {0, 2, 0, 7}},
       {{-kMax, -6}},
       -5,
       {1, 2, 3},
       3,
       1},
      {"no round and a counter at the limit", {}, {}, kMax, {}, 0, 0},
      {"no round and a counter that wrapped", {}, {}, -40, {}, 0, 0},
      {"no round and a counter", {}, {}, 12, {}, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store().DeleteAll();
    if (!c.blocks.empty()) Store().SetString("roundData", RoundWith(c.blocks, c.links));
    Store().SetInt("blockId", c.counter);
    S().SetGuided();
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), c.warnings);
    EXPECT_EQ(GameData::blockId, c.loadedCounter);
    EXPECT_EQ(log.Count(LogLevel::Info, "blockID:" + std::to_string(c.loadedCounter)), 1);
    ASSERT_EQ(GameData::roundData != nullptr, !c.blocks.empty());
    if (!GameData::roundData) continue;
    std::vector<int> ids;
    for (const auto& line : GameData::roundData->blockData)
      for (const BlockRef& b : line)
        if (b) ids.push_back(b->id);
    EXPECT_EQ(ids, c.ids);
    // The links still join the same cells.
    ASSERT_EQ(GameData::roundData->bindData.size(), c.links.size());
    for (size_t i = 0; i < c.links.size(); ++i) {
      auto cellOf = [&](int savedId) {
        for (const auto& [r, col, id, num] : c.blocks)
          if (id == savedId) return GameData::GetBlock(r, col);
        return BlockRef();
      };
      BlockRef a = cellOf(c.links[i][0]), b = cellOf(c.links[i][1]);
      ASSERT_TRUE(a && b);
      const std::array<int, 2> expected = {std::min(a->id, b->id), std::max(a->id, b->id)};
      EXPECT_NE(
          std::find(GameData::roundData->bindData.begin(), GameData::roundData->bindData.end(), expected),
          GameData::roundData->bindData.end());
    }
    const int next = GameData::GetBlockID();
    EXPECT_GT(next, 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), next), 0);
  }
}

TEST_F(StorageTest, AnUnreadableChallengeIsKeptAsideAndAFreshOneSaved) {
  for (const std::string K : {"", "u7"}) {
    SCOPED_TRACE("store key \"" + K + "\"");
    const std::string bad = R"({"progress":4,"target":[1,2]})";
    Store().DeleteAll();
    Store().SetString("challenge" + K, bad);
    engine::LogCapture log;
    ASSERT_TRUE(Restart(K));
    EXPECT_EQ(Store().GetString("challenge" + K + ".corrupt" + D()), bad);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"challenge" + K + "\" cannot be read"), 1);
    EXPECT_EQ(GameData::challengeData, _challengeData());
    EXPECT_EQ(Store().GetString("challenge" + K), GameData::challengeData.ToJsonText());
  }
}

// Values that read but cannot stand are replaced by the nearest sound value,
// said once, with the original kept aside; the next start is quiet.
TEST_F(StorageTest, ValuesThatCannotStandAreReplacedLoggedAndKeptAside) {
  using Edit = std::function<void(ordered_json&)>;
  using Check = std::function<void(const _playData&, const _challengeData&)>;
  struct Case {
    const char* name;
    const char* key;  // the record edited
    Edit edit;
    const char* said;  // part of the warning
    Check check;
  } cases[] = {
      {"gold past 32 bits", "playerData", [](ordered_json& j) { j["gold"] = j["Gold"] = 5000000000LL; },
       "past the 32-bit range",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.Gold(), INT_MAX); }},
      {"gold past 64 bits", "playerData",
       [](ordered_json& j) { j["gold"] = ordered_json::parse("100000000000000000000000"); },
       "kept as 2147483647", [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.Gold(), INT_MAX); }},
      {"negative gold", "playerData", [](ordered_json& j) { j["gold"] = j["Gold"] = -50; }, "is below 0",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.Gold(), 0); }},
      {"negative prop count", "playerData", [](ordered_json& j) { j["prop"][1]["num"] = -3; },
       "prop[1].num -3 is below 0",
       [](const _playData& p, const _challengeData&) {
         EXPECT_EQ(p.prop[1].num, 0);
         EXPECT_EQ(p.prop[2].num, 1);
       }},
      {"prop out of place", "playerData", [](ordered_json& j) { j["prop"][2]["type"] = 0; }, "prop[2].type 0",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.prop[2].type, ItemType::Boom); }},
      {"unknown mode", "playerData", [](ordered_json& j) { j["recommendMode"] = 9; }, "recommendMode 9",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.recommendMode, GameModel::Guide); }},
      {"unknown user type", "playerData", [](ordered_json& j) { j["userType"] = -1; }, "userType -1",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.userType, UserType::Normal); }},
      {"unknown and repeated tasks", "playerData",
       [](ordered_json& j) {
         j["taskData"] = ordered_json::parse(
             R"([{"type":0,"target":5,"progress":1,"reward":10,"isReward":false},
                 {"type":7,"target":5,"progress":1,"reward":10,"isReward":false},
                 {"type":0,"target":9,"progress":9,"reward":99,"isReward":false}])");
       },
       "a task of type 7, which is not a known kind",
       [](const _playData& p, const _challengeData&) {
         ASSERT_EQ(p.taskData.size(), 1u);
         EXPECT_EQ(p.taskData[0].target, 5) << "the first of a kind stays";
       }},
      {"achievement of an unknown kind", "playerData",
       [](ordered_json& j) { j["achieveData"][1]["type"] = 9; }, "an achievement of type 9",
       [](const _playData& p, const _challengeData&) {
         ASSERT_EQ(p.achieveData.size(), static_cast<size_t>(kAchieveTypeCount));
         for (int t = 0; t < kAchieveTypeCount; ++t)
           EXPECT_EQ(std::count_if(p.achieveData.begin(), p.achieveData.end(),
                                   [t](const AchieveData& a) { return static_cast<int>(a.type) == t; }),
                     1)
               << "type " << t;
       }},
      {"repeated achievement", "playerData",
       [](ordered_json& j) {
         j["achieveData"][0]["progress"] = 4000;
         j["achieveData"][3] = j["achieveData"][0];
         j["achieveData"][3]["progress"] = 1;
       },
       "type 0 comes twice",
       [](const _playData& p, const _challengeData&) {
         ASSERT_EQ(p.achieveData.size(), static_cast<size_t>(kAchieveTypeCount));
         EXPECT_EQ(p.achieveData[0].progress, 4000);
         EXPECT_EQ(p.achieveData.back().type, AchieveType::Combo5) << "the kind it displaced is back, fresh";
         EXPECT_EQ(p.achieveData.back().progress, 0);
       }},
      {"negative challenge progress", "challenge", [](ordered_json& j) { j["progress"] = -4; }, "progress -4",
       [](const _playData&, const _challengeData& c) {
         EXPECT_EQ(c.progress, 0);
         EXPECT_EQ(c.freeReward[0], 1) << "the rest of the record stays";
       }},
  };
  _challengeData claimed;
  claimed.freeReward[0] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store().DeleteAll();
    ordered_json player = ordered_json::parse(UsedPlayerText());
    ordered_json challenge = claimed.ToJson();
    c.edit(std::string(c.key) == "challenge" ? challenge : player);
    Store().SetString("playerData", player.dump());
    Store().SetString("challenge", challenge.dump());
    S().SetTaskTimeStamp();  // today's tasks, read as saved
    const std::string original = std::string(c.key) == "challenge" ? challenge.dump() : player.dump();
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(log.Count(LogLevel::Warning, "holds values that cannot stand"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.said), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(Store().GetString(std::string(c.key) + ".corrupt" + D()), original);
    c.check(GameData::playData, GameData::challengeData);
    EXPECT_EQ(GameData::playData.bestScore, 8000) << "everything else stays the player's";
    EXPECT_EQ(GameData::playData.spinNum, 3);

    // Saved mended: the next start reads the same record without a word.
    ExpectTheNextStartQuiet();
  }
}

// Another program may store a record as another SQLite type. None of them is
// a text, yet what they hold is kept aside, and the log says what they are.
TEST_F(StorageTest, ARecordOfAnotherSqliteTypeIsKeptAsideAndReplaced) {
  struct Type {
    const char* sql;   // the value as written
    const char* kind;  // as the log names it
    std::string kept;  // the bytes kept aside; "" for none
  } types[] = {
      {"12", "an integer", "12"},
      {"2.5", "a real number", "2.5"},
      {"NULL", "NULL", ""},
      {"x'00ff7b22'", "a blob", std::string("\0\xff{\"", 4)},
  };
  for (const std::string key : {"playerData", "roundData", "challenge"}) {
    for (const Type& t : types) {
      SCOPED_TRACE(key + " holding " + t.sql);
      Store().DeleteAll();
      S().SetGuided();
      if (key == "roundData") Store().SetInt("blockId", 9);
      WriteAsAnotherProgram("INSERT OR REPLACE INTO kv VALUES(" + test::SqlText(key) + ", " + t.sql + ")");
      engine::LogCapture log;
      ASSERT_TRUE(Restart());
      EXPECT_EQ(log.Count(LogLevel::Error, std::string(1, '"') + key + "\" cannot be read"), 1);
      EXPECT_EQ(log.Count(LogLevel::Error, ""), 1) << "one clear line";
      // A blob's bytes are its text, which then fails as any text would.
      if (std::string(t.kind) == "a blob")
        EXPECT_EQ(log.Count(LogLevel::Warning, "stored as a blob"), 1);
      else
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("holds ") + t.kind + ", not a text"), 1);
      EXPECT_EQ(GameData::playData, FreshLoaded());
      EXPECT_EQ(GameData::roundData, nullptr);
      EXPECT_EQ(GameData::blockId, 0);
      EXPECT_EQ(GameData::challengeData, _challengeData());

      const test::StoreEntries disk = EntriesOnDisk();
      const std::string backup = key + ".corrupt" + D();
      if (t.kept.empty()) {
        EXPECT_EQ(disk.count(backup), 0u) << "nothing empty is kept aside";
        EXPECT_EQ(log.Count(LogLevel::Error, "no text to keep aside"), 1);
      } else {
        ASSERT_EQ(disk.count(backup), 1u);
        EXPECT_EQ(disk.at(backup), t.kept);
      }
      if (key == "roundData") {
        EXPECT_EQ(disk.count("roundData"), 0u);
        EXPECT_EQ(disk.count("blockId"), 0u);
      } else {
        ASSERT_TRUE(disk.count(key));
        EXPECT_EQ(disk.at(key),
                  key == "playerData" ? FreshLoaded().ToJsonText() : _challengeData().ToJsonText())
            << "the fresh record is saved in its place";
      }
    }
  }
}

TEST_F(StorageTest, ABlobHoldingARecordsTextIsReadAsThatText) {
  GameData::initRoundData();
  GameData::roundData->score = 310;
  const std::string round = GameData::roundData->ToJsonText();
  GameData::Reset();
  _challengeData claimed;
  claimed.progress = 5;
  claimed.freeReward[2] = 1;
  const std::string player = UsedPlayerText(), challenge = claimed.ToJsonText();
  S().SetGuided();
  S().SetTaskTimeStamp();
  Store().SetInt("blockId", 9);
  WriteAsAnotherProgram("INSERT OR REPLACE INTO kv VALUES('playerData', CAST(" + test::SqlText(player) +
                        " AS BLOB)), ('roundData', CAST(" + test::SqlText(round) +
                        " AS BLOB)), ('challenge', CAST(" + test::SqlText(challenge) + " AS BLOB))");
  engine::LogCapture log;
  ASSERT_TRUE(Restart());
  EXPECT_EQ(log.Count(LogLevel::Warning, "stored as a blob"), 3);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(GameData::playData.Gold(), 1234);
  EXPECT_EQ(GameData::playData.bestScore, 8000);
  ASSERT_NE(GameData::roundData, nullptr);
  EXPECT_EQ(GameData::roundData->score, 310);
  EXPECT_EQ(GameData::challengeData, claimed);

  // Stored back as texts: the next start reads them without a word.
  EXPECT_EQ(Store().GetString("roundData"), round);
  EXPECT_EQ(Store().GetString("challenge"), challenge);
  ExpectTheNextStartQuiet();
}

// A store made by another program without a unique key gained a row at
// every save, and every start read the oldest.
TEST_F(StorageTest, AStoreWithoutAUniqueKeyKeepsTheNewestSaveOfEachRecord) {
  _playData older, newer;
  older.SetGold(10);
  newer.SetGold(990);
  newer.bestScore = 4200;
  const std::string file = Store().path();
  engine::KeyValueStore::ResetDefault();
  std::filesystem::remove(file);
  ASSERT_EQ(test::RunSql(file,
                         "CREATE TABLE kv(key TEXT, value);"
                         "INSERT INTO kv VALUES('playerData', " +
                             test::SqlText(older.ToJsonText()) + "), ('guide_', 0), ('playerData', " +
                             test::SqlText(newer.ToJsonText()) + "), ('guide_', 1)"),
            "");
  engine::LogCapture log;
  ASSERT_TRUE(Restart());
  EXPECT_EQ(log.Count(LogLevel::Warning, "one entry per key"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(GameData::playData.Gold(), 990);
  EXPECT_EQ(GameData::playData.bestScore, 4200);
  EXPECT_FALSE(GameData::isGuide);

  // A save is the one entry the next start reads.
  GameData::playData.SetGold(991);
  S().SavePlayerData();
  log.Clear();
  ASSERT_TRUE(Restart());
  EXPECT_EQ(GameData::playData.Gold(), 991);
  EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
}

// One bad number costs only itself: it takes its nearest sound value, said
// once, and the rest of the record is the player's.
TEST_F(StorageTest, ANumberPastItsRangeIsClampedAndTheRestOfTheRecordKept) {
  using Check = std::function<void(const _playData&, const _challengeData&)>;
  const std::string p40 = "1099511627776";  // 2^40
  struct Case {
    const char* key;
    std::string from;  // a piece of the saved text
    std::string to;    // what another program wrote there
    const char* said;  // part of the warning
    Check check;
  } cases[] = {
      {"playerData", "\"gold\":1234", "\"gold\":1e400",
       "gold (a number past the double range) is past the 32-bit range",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.Gold(), INT_MAX); }},
      {"playerData", "\"num\":5", "\"num\":" + p40, "prop[1].num 1099511627776 is past",
       [](const _playData& p, const _challengeData&) {
         EXPECT_EQ(p.prop[0].num, 2);
         EXPECT_EQ(p.prop[1].num, INT_MAX);
         EXPECT_EQ(p.prop[2].num, 1);
       }},
      {"playerData", "\"bestScore\":8000", "\"bestScore\":9007199254740992", "bestScore 9007199254740992",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.bestScore, INT_MAX); }},
      {"playerData", "\"bestScore\":8000", "\"bestScore\":-5", "bestScore -5 is below 0",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.bestScore, 0); }},
      {"playerData", "\"spinNum\":3", "\"spinNum\":" + std::string(400, '9'), "spinNum (a number past",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.spinNum, INT_MAX); }},
      {"playerData", "\"signIdx\":0", "\"signIdx\":9", "signIdx 9 is above 6",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.signIdx, 6); }},
      {"playerData", "\"signState\":[1,", "\"signState\":[" + p40 + ",", "signState[0]",
       [](const _playData& p, const _challengeData&) {
         EXPECT_EQ(p.signState[0], INT_MAX) << "still taken";
         EXPECT_EQ(p.signState[2], 1);
       }},
      {"playerData", "\"lastSignTime\":0", "\"lastSignTime\":-86400", "lastSignTime -86400 is below 0",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.lastSignTime, 0); }},
      {"playerData", "\"progress\":7", "\"progress\":" + p40, "achieveData[0].progress",
       [](const _playData& p, const _challengeData&) {
         EXPECT_EQ(p.achieveData[0].progress, INT_MAX);
         EXPECT_EQ(p.achieveData[1].progress, 0);
       }},
      {"challenge", "\"progress\":3", "\"progress\":" + p40, "challenge.progress",
       [](const _playData&, const _challengeData& c) {
         EXPECT_EQ(c.progress, INT_MAX);
         EXPECT_EQ(c.freeReward[0], 1) << "the rest of the record stays";
       }},
      {"challenge", "\"InitTime\":" + std::to_string(kDay), "\"InitTime\":-1e400",
       "InitTime (a number past the double range) is below 0",
       [](const _playData&, const _challengeData& c) {
         EXPECT_EQ(c.InitTime, 0);
         EXPECT_EQ(c.progress, 3);
       }},
  };
  _challengeData claimed;
  claimed.progress = 3;
  claimed.freeReward[0] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.substr(0, 60));
    ordered_json used = ordered_json::parse(UsedPlayerText());
    used["signState"][0] = used["signState"][2] = 1;
    used["achieveData"][0]["progress"] = 7;
    std::string player = used.dump(), challenge = claimed.ToJsonText();
    std::string& text = std::string(c.key) == "challenge" ? challenge : player;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    Store().DeleteAll();
    S().SetTaskTimeStamp();  // today's tasks, read as saved
    WriteAsAnotherProgram("INSERT OR REPLACE INTO kv VALUES('playerData', " + test::SqlText(player) +
                          "), ('challenge', " + test::SqlText(challenge) + ")");
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(log.Count(LogLevel::Warning, "holds values that cannot stand"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.said), 1) << c.said;
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(Store().GetString(std::string(c.key) + ".corrupt" + D()), text);
    c.check(GameData::playData, GameData::challengeData);
    EXPECT_EQ(GameData::playData.prop[2].num, 1);
    EXPECT_TRUE(GameData::playData.isUnlock15);
    EXPECT_EQ(GameData::challengeData.freeReward[0], 1);
    ExpectTheNextStartQuiet();
  }
}

// The round's counts and times, each on its own; the board stays.
TEST_F(StorageTest, ARoundNumberPastItsRangeCostsOnlyItself) {
  const std::string p40 = "1099511627776";
  struct Case {
    const char* member;
    std::string saved;
    const char* said;
    std::function<void(const _roundData&)> check;
  } cases[] = {
      {"score", p40, "score 1099511627776 is past the 32-bit range; it becomes 2147483647",
       [](const _roundData& r) { EXPECT_EQ(r.score, INT_MAX); }},
      {"maxNum", "-" + p40, "maxNum -1099511627776 is past the 32-bit range; it becomes 5",
       [](const _roundData& r) { EXPECT_EQ(r.maxNum, 5); }},
      {"happyDraw", p40, "happyDraw 1099511627776",
       [](const _roundData& r) { EXPECT_EQ(r.happyDraw, INT_MAX); }},
      {"roundTime", "1e400", "roundTime inf is not a time",
       [](const _roundData& r) {
         EXPECT_TRUE(std::isfinite(r.roundTime));
         EXPECT_EQ(r.score, 310);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.saved);
    Store().DeleteAll();
    S().SetGuided();
    ordered_json j = ordered_json::parse(RoundWith({{0, 0, 1, 3}, {0, 1, 2, 5}}, {{1, 2}}));
    j["score"] = 310;
    j[c.member] = 0;
    std::string text = j.dump();
    const std::string member = "\"" + std::string(c.member) + "\":0";
    text.replace(text.find(member), member.size(), "\"" + std::string(c.member) + "\":" + c.saved);
    WriteAsAnotherProgram("INSERT OR REPLACE INTO kv VALUES('roundData', " + test::SqlText(text) +
                          "), ('blockId', 2)");
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.member), 1) << "one warning names it";
    EXPECT_EQ(log.Count(LogLevel::Warning, c.said), 1) << c.said;
    ASSERT_NE(GameData::roundData, nullptr);
    c.check(*GameData::roundData);
    EXPECT_EQ(GameData::roundData->bindData.size(), 1u) << "the board stays";
    EXPECT_EQ(GameData::blockId, 2);
  }
}

// An empty text where a record was saved is not a first start: it is said.
TEST_F(StorageTest, AnEmptyTextUnderARecordKeyIsLoggedAndReplaced) {
  for (const char* key : {"playerData", "challenge"}) {
    SCOPED_TRACE(key);
    Store().DeleteAll();
    Store().SetString("playerData", UsedPlayerText());
    Store().SetString(key, "");
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(log.Count(LogLevel::Error, "\"" + std::string(key) + "\" is empty"), 1);
    if (std::string(key) == "playerData")
      EXPECT_EQ(GameData::playData, FreshLoaded());
    else
      EXPECT_EQ(GameData::challengeData, _challengeData());
    EXPECT_FALSE(Store().GetString(key).empty()) << "the fresh record is saved in its place";
  }
}

TEST_F(StorageTest, PlayerRecordOperations) {
  // A fresh record is not saved; a fresh challenge is.
  GameData::initPlayerData();
  EXPECT_EQ(GameData::playData.achieveData, AchieveManager::instance().InitAchieve(GameConfig::achieveCfg));
  EXPECT_FALSE(Store().HasKey("playerData"));
  GameData::initChallengeData();
  EXPECT_EQ(GameData::challengeData.target, (std::array<int, 6>{1, 2, 4, 6, 9, 12}));
  EXPECT_EQ(GameData::challengeData.InitTime, kDay);
  EXPECT_EQ(Store().GetString("challenge"), GameData::challengeData.ToJsonText());

  // A record saved on an earlier day gets its video counters cleared once.
  _playData old;
  old.videoAdShowTime = 4;
  old.videoAdClickTime = 2;
  old.videoTimeStamp = std::to_string(kDay - 86400);
  old.bestScore = 300;
  GameData::loadPlayerData(old.ToJsonText());
  EXPECT_EQ(GameData::playData.videoAdShowTime, 0);
  EXPECT_EQ(GameData::playData.videoAdClickTime, 0);
  EXPECT_EQ(GameData::playData.videoTimeStamp, std::to_string(kDay));
  EXPECT_EQ(GameData::playData.todayBestScore, 200) << "today's best comes from the store's rule";
  GameData::playData.videoAdShowTime = 1;
  GameData::loadPlayerData(GameData::playData.ToJsonText());
  EXPECT_EQ(GameData::playData.videoAdShowTime, 1) << "the same day changes nothing";

  // Unreadable texts leave the records in memory as they were.
  const _playData before = GameData::playData;
  const _challengeData challengeBefore = GameData::challengeData;
  EXPECT_THROW(GameData::loadPlayerData(R"({"gold":)"), std::runtime_error);
  EXPECT_THROW(GameData::loadChallengeData("[]"), std::runtime_error);
  EXPECT_EQ(GameData::playData, before);
  EXPECT_EQ(GameData::challengeData, challengeBefore);

  GameData::loadChallengeData(R"({"progress":5,"InitTime":1})");
  EXPECT_EQ(GameData::challengeData.progress, 5);
  EXPECT_EQ(GameData::challengeData.InitTime, 1) << "an old challenge is for its manager to judge";
}

}  // namespace
}  // namespace bm
