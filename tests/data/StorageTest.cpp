// Where and when the store keeps each record: keys, users, days, the round with its counter,
// the order of loading.
#include <gtest/gtest.h>

#include "StorageFixture.h"

namespace bm {
namespace {

using namespace storage_test;
using engine::LogLevel;
using nlohmann::ordered_json;

// Three starts run on one data folder: one that finds nothing stored, one that reads back the
// fresh records, and one that reads back a record with many members changed. Restart wipes
// GameData, so the expected values are copied out before each restart and compared as whole
// records.
TEST_F(StorageTest, AFirstStartBuildsFreshRecordsThatComeBackUnchangedAfterARestart) {
  ASSERT_TRUE(InitAs(""));
  // FreshLoaded builds the expected record from the configuration and the fixed clock, not from
  // the store, so the dealt tasks, the day stamps and the achievements are all compared here.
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
  // Today's best and today's rounds also live under day keys, which SavePlayerData writes along
  // with the record. That call below is what lets these two values survive the restart.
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
  // The first load already dealt and stamped today's tasks, so a restart on the same day must
  // bring back this single task and not deal a new set over it.
  p.taskData = {{TaskType::OneMerge, 30, 12, 20, false}};
  // The login day has an entry of its own, TodaySign, besides the member in the record. Both are
  // set so that the record loaded after the restart can equal the copy taken below.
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

// Each case runs one store operation on an emptied store, then looks for the exact entries it
// should have written. These key shapes are the format of players' saved data: changing one makes
// existing entries unreachable.
TEST_F(StorageTest, EveryEntryIsKeyedByTheStoreKey) {
  struct Case {
    const char* op;
    std::function<void()> run;
    // Builds the expected entry names from a store key and a day. It is a function because the
    // loop below calls it twice for a user: with the user's key for what must exist, and with an
    // empty key for what must not.
    std::function<std::vector<std::string>(const std::string& K, const std::string& D)> keys;
  };
  const std::vector<Case> cases = {
      {"SavePlayerData", [] { S().SavePlayerData(); },
       [](auto& K, auto& D) {
         // The position of the store key differs between entries, and the user and the day may
         // join without a separator. For user u7 on the fixture's day the names are u7playerData,
         // todayBest_u71718035200 and todayPlayTime_u71718035200.
         return std::vector<std::string>{K + "playerData", "todayBest_" + K + D, "todayPlayTime_" + K + D};
       }},
      {"SaveChallengeData", [] { S().SaveChallengeData(); },
       [](auto& K, auto&) { return std::vector{"challenge" + K}; }},
      {"SaveRoundData",
       [] {
         // SaveRoundData writes nothing during the tutorial and leaves no round entry without a
         // live round, so both conditions have to be met before the call.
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
      // Emptying the store before each operation ensures that an entry found afterwards was
      // written by this operation and not by Init or an earlier case.
      Store().DeleteAll();
      c.run();
      for (const std::string& key : c.keys(K, D())) EXPECT_TRUE(Store().HasKey(key)) << key;
      // With an empty store key both name lists are the same, so the check that nothing landed in
      // the entries without a user only makes sense for a real user.
      if (!K.empty()) {
        for (const std::string& key : c.keys("", D())) EXPECT_FALSE(Store().HasKey(key)) << key;
      }
    }
  }
}

// The test switches from no user to u42 and back twice on one store file. Each Init must replace
// the records and flags in memory with those of its own store key, leaving the other side's
// entries untouched.
TEST_F(StorageTest, ThePlayerBeforeLoginAndEachUserKeepTheirOwnEntries) {
  ASSERT_TRUE(InitAs(""));
  GameData::playData.SetGold(50);
  S().SavePlayerData();
  S().SetFreeRelive();
  S().SetGuided();
  // True means the free relive is still available today, so it turns false once SetFreeRelive has
  // run.
  EXPECT_FALSE(S().IsFreeRelive());

  // Login: the same flags and records are other entries.
  ASSERT_TRUE(InitAs("u42"));
  EXPECT_EQ(S().storeKey, "u42");
  EXPECT_TRUE(S().IsFreeRelive());
  EXPECT_TRUE(GameData::isGuide);
  EXPECT_EQ(GameData::playData.Gold(), 0);
  // No save was called for u42 yet. The entry exists because Init builds a fresh challenge when
  // none is stored and saves it at once.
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
  // The star guide was marked while the store key was u42, so the player without a user must still
  // see it as not done.
  EXPECT_FALSE(S().IsGuideStar());
  ASSERT_TRUE(InitAs("u42"));
  EXPECT_EQ(GameData::playData.Gold(), 700);
  EXPECT_TRUE(S().IsGuideStar());
}

// Day entries are checked at 23:59, two minutes later at 00:01, after a restart on the new day,
// and with the clock set back. Entries of a past day are not erased; they stop being read because
// the day is part of their key.
TEST_F(StorageTest, DayKeyedEntriesTurnOverAtLocalMidnight) {
  ASSERT_TRUE(InitAs(""));
  // 23:59 local; the UTC day (15:59) does not change at this midnight.
  engine::Clock::SetNowMs((kDay + 24 * kHour - 60) * 1000);
  EXPECT_TRUE(S().IsFreeRelive());
  S().SetFreeRelive();
  EXPECT_FALSE(S().IsFreeRelive());
  // This flag reads the other way round from IsFreeRelive: false means the draw has not been taken
  // today, and true means it has.
  EXPECT_FALSE(S().IsGetTodayFreeDraw());
  S().SetTodayDraw();
  EXPECT_TRUE(S().IsGetTodayFreeDraw());
  S().GainVideoGold();
  S().GainVideoGold();
  EXPECT_EQ(S().GetTodayVedioGoldTime(), 2);
  S().SetTodayBest(640);
  EXPECT_EQ(S().GetTodayBest(), 640);
  GameData::playData.todayPlayTime = 3;
  // SavePlayerData writes today's best from the record into the same day entry that SetTodayBest
  // just filled, so the record is given the same 640 to keep the two in agreement.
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
  // Util follows the clock back to the first day, while Storage stays on the latest day. The raw
  // key built from this stamp therefore reaches entries that the Storage getters no longer return.
  const std::string firstDay = Util::GetTodayTimeStamp();
  engine::KeyValueStore& store = engine::KeyValueStore::Default();
  EXPECT_EQ(store.GetInt("todayVideoGold_" + S().storeKey + firstDay), 2);
  EXPECT_EQ(store.GetInt("todayBest_" + S().storeKey + firstDay), 640);
  EXPECT_FALSE(S().IsFreeRelive()) << "taken on the latest day";
  // The free relive was taken on both days, so its false answer alone cannot tell which day is
  // being read. These zeros can: the first day's entries still hold 2 and 640.
  EXPECT_EQ(S().GetTodayVedioGoldTime(), 0);
  EXPECT_EQ(S().GetTodayBest(), 0);
}

// When today has no best, or a stored best of 0, a player whose overall best is above 200 gets
// 200. A positive stored value is returned as it is, even when it is below 200.
TEST_F(StorageTest, TodaysBestStandsInAt200OnceTheBestIsAbove200) {
  struct Case {
    int bestScore;
    int stored;  // -1: nothing stored today
    // The limit is strict: a best of 200 gives 0, while 201 gives 200. A stored 0 counts like a
    // missing entry, so 201 with 0 also gives 200, but 5000 with 150 stored stays at 150.
    int expected;
  } cases[] = {{0, -1, 0}, {200, -1, 0}, {201, -1, 200}, {201, 0, 200}, {5000, 150, 150}, {150, 90, 90}};
  ASSERT_TRUE(InitAs(""));
  for (const Case& c : cases) {
    Store().DeleteAll();
    // The best score is set only in memory and not saved, since the rule takes it from the live
    // record and not from the store.
    GameData::playData.bestScore = c.bestScore;
    if (c.stored >= 0) S().SetTodayBest(c.stored);
    EXPECT_EQ(S().GetTodayBest(), c.expected) << "best " << c.bestScore << ", stored " << c.stored;
  }
}

// Values kept outside the player record are checked here: day stamps, guide flags, the
// configuration version and the first ten. Each has a defined answer when its entry is missing.
TEST_F(StorageTest, DayValuesAndOneTimeFlags) {
  ASSERT_TRUE(InitAs(""));
  EXPECT_EQ(S().GetTaskInitTime(), kDay) << "the load dealt today's tasks";
  Store().DeleteKey("TaskStamp");
  EXPECT_EQ(S().GetTaskInitTime(), 0);
  EXPECT_EQ(S().GetTodayLoginTime(), 0);
  S().SetTaskTimeStamp();
  S().SetTodayLoginTime();
  EXPECT_EQ(S().GetTaskInitTime(), kDay);
  // The stamp is stored as decimal text of the day's first second in local time, so noon on the
  // fixture's day gives 1718035200.
  EXPECT_EQ(Store().GetString("TodaySign"), std::to_string(kDay));
  ASSERT_TRUE(Restart());
  // The player record was not saved after SetTodayLoginTime, so the value after the restart comes
  // from the TodaySign entry.
  EXPECT_EQ(GameData::playData.todayLoginTime, kDay);

  engine::LogCapture log;
  // Text that is not a number must not stop the game: it reads as 0, the same as a missing stamp,
  // and one error names both the key and the text found.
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

  // Asking also marks: the first call answers true and writes the entry, so later calls answer
  // false. An extra call, even for a log line, would use up the player's first ten.
  EXPECT_TRUE(S().IsFirstMake10());
  EXPECT_FALSE(S().IsFirstMake10());
  EXPECT_FALSE(S().IsFirstMake10());
}

// Init sets the step back to 0 only when the guide flag is missing. With the flag stored, it turns
// the tutorial off and leaves guideStep alone, which is why the 4 survives the second Init.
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
    // A forked child inherits the parent's memory, so the game data, the configuration and the
    // singletons are dropped to make it start like a new process with only the data folder to go
    // on.
    GameData::Reset();
    GameConfig::Reset();
    Singletons::ResetAll();
    GameData::tavroUserId = user;
    bool loaded = false;
    // Storage is initialised inside the configuration's callback because loading its records needs
    // the configuration. The flag is set last, so it stays false if either step does not finish.
    GameConfig::Init([&] {
      Storage::instance().Init();
      loaded = true;
    });
    if (!loaded) _exit(3);
    // The answer travels back as the exit code: 10 for true, 11 for false, and 3 above for a
    // failed load, so a broken start cannot pass for an answer. Using _exit skips the exit
    // handlers and buffered output inherited from the test process.
    _exit(Storage::instance().IsFirstMake10() ? 10 : 11);
  }
  // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
  // function that returns bool.
  EXPECT_GT(child, 0);
  int status = 0;
  // Waiting for the child to end also keeps the starts in sequence, so its mark is on disk before
  // the next start reads the store.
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

// The round goes through a save, a refused save in the tutorial, a restart, a delete and a save
// with no round. Its counter, blockId, has to follow it at each step.
TEST_F(StorageTest, TheRoundIsSavedOutsideTheTutorialAndDeletedWithItsCounter) {
  ASSERT_TRUE(InitAs(""));
  GameData::isGuide = false;
  GameData::initRoundData();
  GameData::roundData->score = 310;
  GameData::blockId = 23;
  S().SaveRoundData();
  const std::string saved = Store().GetString("roundData");
  ASSERT_FALSE(saved.empty());

  // Both values are changed in memory before the tutorial save, so a write to either entry would
  // show up as 999 or 40.
  GameData::isGuide = true;
  GameData::roundData->score = 999;
  GameData::blockId = 40;
  S().SaveRoundData();
  EXPECT_EQ(Store().GetString("roundData"), saved) << "the tutorial round is never saved";
  EXPECT_EQ(Store().GetInt("blockId"), 23);

  // Restart reads the tutorial state from the stored flag, not from the isGuide set above, so the
  // flag is stored for the next start to count as past the tutorial.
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
  // The capture has been running since before the first restart, so it is cleared to count only
  // the errors of this start.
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
    // The trigger becomes part of the store file's schema, and creating a second one named refuse
    // in the same file would fail, so each case begins again from a reset world with a saved round
    // of score 310 and counter 23.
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
    // The trigger is added through a second connection while the game's store stays open. SQLite
    // notices the changed schema, so the game's next write already meets the trigger.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the transaction
    // open. The round's earlier write would stay in it, so the store has to roll back the whole
    // transaction itself.
    const std::string trigger =
        std::string("CREATE TRIGGER refuse ") + c.refusal + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    engine::LogCapture log;
    c.change();
    EXPECT_EQ(log.Count(LogLevel::Error, "rolled back"), 1);
    engine::KeyValueStore reopened(file);
    // The live store shows what the running game would read, and the reopened one shows what was
    // committed to the file. Both must hold the old pair, 310 with 23 and not 999 or 77.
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
  // Refusing each day key in turn breaks the save at different points, so the result does not
  // depend on the order in which the entries are written.
  for (const char* refusal : refusals) {
    SCOPED_TRACE(refusal);
    engine::KeyValueStore::ResetDefault();
    test::ResetWorld();
    engine::Clock::SetNowMs((kDay + 12 * kHour) * 1000);
    LoadConfig();
    ASSERT_TRUE(InitAs(""));
    // The reference stays valid across Restart because GameData::playData is refilled in place.
    // After the restart, p therefore reads what was loaded from the file.
    _playData& p = GameData::playData;
    p.bestScore = p.todayBestScore = 500;
    p.todayPlayTime = 2;
    // This save succeeds and gives the file a complete older state, 500, 500 and 2, to fall back
    // to before the trigger is added.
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
    // Either whole save is accepted. A mix such as 900, 500 and 2 would mean the record was
    // committed without its day counters.
    EXPECT_TRUE(kept == (std::array<int, 3>{500, 500, 2}) || kept == (std::array<int, 3>{900, 900, 3}))
        << "best " << kept[0] << ", today's best " << kept[1] << ", today's rounds " << kept[2];
  }
}

TEST_F(StorageTest, InitLoadsInItsOrderAndResolvesLast) {
  // Each step leaves a line: an unreadable player, a round, an unreadable challenge.
  Store().SetString("playerData", "player?");
  // The round's text comes from a real round so that it can be read back. GameData is then reset,
  // so what Init loads can only come from the entries written here.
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
  // LineOf returns -1 for a missing line. Requiring the player line to be found anchors the chain
  // of comparisons below, since each later line must have a greater index and so must exist too.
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
  // Resolve must be the very next line after the end of loading, so no loading step may log
  // anything between the two.
  EXPECT_EQ(resolved, done + 1);
  EXPECT_TRUE(guideKnown) << "the tutorial state is loaded before resolve";
}

// An exception thrown by the resolve callback itself is caught inside Init. It is logged as two
// error lines, the message and then the step it came from, and is handed to reject when one was
// given.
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
  // The stamp is one day back, 1717948800, so loading clears both video counters and moves the
  // stamp to today. That new stamp is why the second load below keeps its count of 1.
  old.videoAdShowTime = 4;
  old.videoAdClickTime = 2;
  old.videoTimeStamp = std::to_string(kDay - 86400);
  old.bestScore = 300;
  GameData::loadPlayerData(old.ToJsonText());
  EXPECT_EQ(GameData::playData.videoAdShowTime, 0);
  EXPECT_EQ(GameData::playData.videoAdClickTime, 0);
  EXPECT_EQ(GameData::playData.videoTimeStamp, std::to_string(kDay));
  // The best of 300 is above 200 and no best is stored for today, so the load fills in 200.
  EXPECT_EQ(GameData::playData.todayBestScore, 200) << "today's best comes from the store's rule";
  GameData::playData.videoAdShowTime = 1;
  GameData::loadPlayerData(GameData::playData.ToJsonText());
  EXPECT_EQ(GameData::playData.videoAdShowTime, 1) << "the same day changes nothing";

  // Unreadable texts leave the records in memory as they were.
  const _playData before = GameData::playData;
  const _challengeData challengeBefore = GameData::challengeData;
  // Two kinds of bad text are tried: JSON that breaks off in the middle, and valid JSON that is an
  // array where an object is expected. Both must throw before anything is assigned to the live
  // records.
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
