// The store tests' world: a fixed clock and zone, the shipped configuration,
// and restarts of the game on its data folder within the test process.
#pragma once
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

namespace bm::storage_test {
using engine::LogLevel;
using nlohmann::ordered_json;

// 2024-06-11 00:00 in UTC+8 (2024-06-10 16:00 UTC).
inline constexpr int64_t kDay = 1718035200;
inline constexpr int64_t kHour = 3600;

inline engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }
inline Storage& S() { return Storage::instance(); }
inline std::string D() { return Util::GetTodayTimeStamp(); }

// Index of the first log line containing `part` at or after `from`, or -1.
inline int LineOf(const engine::LogCapture& log, const std::string& part, int from = 0) {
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

// The text of a record in use, and the same with some members broken.
inline std::string UsedPlayerText() {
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

}  // namespace bm::storage_test
