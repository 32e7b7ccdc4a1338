/*
 * Checks how the configuration and the language tables are loaded, refused and looked up. The
 * fixture keeps the shipped files, and a test changes them and feeds them back in one of two ways:
 * InitWith writes them to a scratch assets folder and runs the whole Init, while LoadGameCfg is
 * handed the configuration text directly. SetRound then puts in place the phase and highest number
 * that the round lookups go by. The tables, the round and the assets folder are shared by the
 * whole process, so the world is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "data/ItemType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Texts.h"
#include "engine/store/KeyValueStore.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

using json = nlohmann::ordered_json;
using engine::LogLevel;

// Reads from the assets folder in force, so after InitWith it would give the scratch files and not
// the shipped ones. A failed read fails the test but does not stop it.
std::string ReadAsset(const std::string& path) {
  std::string text;
  EXPECT_TRUE(engine::Paths::ReadFile(engine::Paths::AssetsDir() + "/" + path, text)) << path;
  return text;
}

// What Init reported through its two callbacks. Both flags start false, so a callback that never
// came can be told from a refusal.
struct InitResult {
  bool resolved = false;
  bool rejected = false;
  std::string rejectMessage;
};

class GameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetWorld();
    shippedConfig = json::parse(ReadAsset("Config/config.json"));
    shippedLanguage = ReadAsset("Config/language(chinese).json");
  }
  void TearDown() override { test::ResetWorld(); }

  // Runs Init on a configuration and language text placed in a scratch assets folder.
  InitResult InitWith(const std::string& configText, const std::string& languageText) {
    // Writes just these two files; a test that needs an English table puts it into the folder
    // afterwards.
    std::string dir = test::ScratchDir() + "/assets";
    std::filesystem::create_directories(dir + "/Config");
    EXPECT_TRUE(engine::Paths::WriteFileAtomic(dir + "/Config/config.json", configText));
    EXPECT_TRUE(engine::Paths::WriteFileAtomic(dir + "/Config/language(chinese).json", languageText));
    // Comes after the writes and before Init, which reads from the folder in force. The folder
    // stays in force when InitWith returns, which lets a test add files to it and load again.
    engine::Paths::SetAssetsDir(dir);
    InitResult result;
    // The callbacks write to a local of this method, so they must have run by the time Init
    // returns.
    GameConfig::Init([&] { result.resolved = true; },
                     [&](const std::exception& e) {
                       result.rejected = true;
                       result.rejectMessage = e.what();
                     });
    return result;
  }
  InitResult InitWith(const json& config) { return InitWith(config.dump(2), shippedLanguage); }

  // A round at this phase and highest number, for the round lookups.
  static void SetRound(int phase, int maxNum) {
    // A new round each time, so nothing set for an earlier case carries over into the next.
    GameData::roundData = std::make_shared<_roundData>();
    GameData::roundData->phase = phase;
    GameData::roundData->maxNum = maxNum;
  }

  // ordered_json keeps the members in file order, and dump() without an indent writes no spaces.
  // The tests that splice text into the dump search for that compact form.
  json shippedConfig;
  std::string shippedLanguage;
};

TEST_F(GameConfigTest, ShippedFilesLoadAndKeepACopyInTheDataFolder) {
  engine::LogCapture log;
  InitResult r;
  GameConfig::Init([&] { r.resolved = true; });
  EXPECT_TRUE(r.resolved);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
  EXPECT_TRUE(log.Contains("--Load Resource Config--"));
  EXPECT_TRUE(log.Contains("[GameConfig Init]:Loaded"));

  std::string copy;
  ASSERT_TRUE(engine::Paths::ReadFile(engine::Paths::DataDir() + "/config.txt", copy));
  EXPECT_EQ(copy, ReadAsset("Config/config.json"));
  EXPECT_EQ(Storage::instance().GetLocalVersion(), GameConfig::kConfigVersion);

  // Every key the game looks up has a text.
  for (const char* key :
       {"Gold_shortage_context", "Gold_shortage_getCoin", "Gold_shortage_getProp",
        "Gold_shortage_propContext", "Guide_Merge", "Guide_DragOff", "Guide_Star", "Guide_Prop_Cut",
        "Guide_Prop_Boom", "PropName_Time", "PropName_Scissors", "PropName_Bomb", "Quit_CurGame", "Quit_Game",
        "Relive_3Line", "Relive_5Line", "Tip_NoLink"})
    EXPECT_FALSE(GameConfig::GetContext(key).empty()) << key;
  // The slot takes a value when the text is shown; without it the value would have nowhere to go.
  EXPECT_NE(GameConfig::GetContext("Gold_shortage_propContext").find("{0}"), std::string::npos);
  // Covers the lookups above: a missing key gives an empty text and a warning, and neither may
  // happen for a key in use.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Can't get language context"), 0);
}

TEST_F(GameConfigTest, ShippedLineTimesFallAsPhasesRise) {
  GameConfig::LoadGameCfg(shippedConfig.dump());
  // Higher than any time expected, so the first phase passes and sets the mark for the next. Equal
  // times are allowed; only a rise fails.
  int previous = 1000;
  for (int phase : {5, 10, 15, 20, 40, 60, 80, 100, 200}) {
    // The highest number keeps pace with the phase up to 20 and stays there: phase 15 goes with
    // 15, phase 60 with 20.
    SetRound(phase, phase <= 20 ? phase : 20);
    int t = GameConfig::GetLineTime();
    EXPECT_LE(t, previous) << "phase " << phase;
    EXPECT_GE(t, 5) << "phase " << phase;
    previous = t;
  }
  SetRound(5, 5);
  EXPECT_GE(GameConfig::GetLineTime(), 10);
  EXPECT_LE(GameConfig::GetLineTime(), 14);
}

TEST_F(GameConfigTest, LineTimeStepsDownByTwenty) {
  // Nothing above 40 is listed, so phases 60 and 100 must step down in twenties: 100, 80, 60, 40,
  // which gives 9 seconds.
  shippedConfig["lineTime"] = json::parse(R"({"5": 14, "10": 13, "15": 12, "20": 11, "40": 9})");
  GameConfig::LoadGameCfg(shippedConfig.dump());
  struct Case {
    int phase, seconds;
  };
  for (Case c : {Case{5, 14}, Case{15, 12}, Case{20, 11}, Case{40, 9}, Case{60, 9}, Case{100, 9}}) {
    SetRound(c.phase, 20);
    EXPECT_EQ(GameConfig::GetLineTime(), c.seconds) << "phase " << c.phase;
  }
}

TEST_F(GameConfigTest, NumRangeFollowsTheHighestNumberUpToPhaseTwenty) {
  // With 40 and 60 gone, phase 60 has to step down twice, 60, 40, 20, to reach {6, 13}, while
  // phase 100 stops at 80 with {7, 14}.
  shippedConfig["numRange"].erase("40");
  shippedConfig["numRange"].erase("60");
  shippedConfig["numRange"]["13"] = json::array({2, 9});
  shippedConfig["numRange"]["20"] = json::array({6, 13});
  shippedConfig["numRange"]["80"] = json::array({7, 14});
  GameConfig::LoadGameCfg(shippedConfig.dump());
  struct Case {
    int phase, maxNum;
    GameConfig::Pair range;
  };
  // The first case shows which key counts early on: at phase 10 with highest number 13 the range
  // is that of "13", not of "10".
  for (Case c : {Case{10, 13, {2, 9}}, Case{20, 20, {6, 13}}, Case{60, 20, {6, 13}}, Case{40, 20, {6, 13}},
                 Case{80, 20, {7, 14}}, Case{100, 20, {7, 14}}}) {
    SetRound(c.phase, c.maxNum);
    EXPECT_EQ(GameConfig::GetNumRange(), c.range) << "phase " << c.phase << " maxNum " << c.maxNum;
  }
}

TEST_F(GameConfigTest, LinkSettingsOfPhaseTwentyServeEveryLaterPhase) {
  shippedConfig["connect"] = json::parse(R"({
    "5": {"num": [1, 0], "linkNum": [1, 1]}, "10": {"num": [2, 0], "linkNum": [1, 5]},
    "15": {"num": [2, 1], "linkNum": [2, 6]}, "20": {"num": [3, 1], "linkNum": [2, 7]}})");
  GameConfig::LoadGameCfg(shippedConfig.dump());
  SetRound(10, 10);
  // The four numbers are the "num" pair followed by the "linkNum" pair, so phase 10 gives 2, 0 and
  // then 1, 5.
  EXPECT_EQ(GameConfig::GetLinkCfg(), (std::array<int, 4>{2, 0, 1, 5}));
  // There are no keys above 20 in this table, and phases 40, 60 and 120 must still get the entry
  // of 20.
  for (int phase : {20, 40, 60, 120}) {
    SetRound(phase, 20);
    EXPECT_EQ(GameConfig::GetLinkCfg(), (std::array<int, 4>{3, 1, 2, 7})) << "phase " << phase;
  }
}

TEST_F(GameConfigTest, LookupsWithoutAMatchingKeyStopAndSayWhy) {
  GameConfig::LoadGameCfg(shippedConfig.dump());
  engine::LogCapture log;
  // Phase 7 can never step down onto a key: 7, -13, ... lies below them all.
  SetRound(7, 7);
  // The lookup still gives a usable time, that of phase 5, and leaves an error naming the table
  // and the phase.
  EXPECT_EQ(GameConfig::GetLineTime(), shippedConfig["lineTime"]["5"].get<int>());
  EXPECT_EQ(GameConfig::GetLinkCfg()[0], shippedConfig["connect"]["5"]["num"][0].get<int>());
  EXPECT_EQ(log.Count(LogLevel::Error, "lineTime has no entry for phase 7"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "connect has no entry for phase 7"), 1);

  // Nothing loaded at all: built-in values that keep a round playable.
  GameConfig::Reset();
  // Drops the errors of phase 7, so the count of 3 below is one for each lookup made on the empty
  // tables: line time, number range and links.
  log.Clear();
  SetRound(40, 20);
  EXPECT_GT(GameConfig::GetLineTime(), 0);
  auto range = GameConfig::GetNumRange();
  // Even the built-in range keeps the rule asked of the file, low below high.
  EXPECT_LT(range[0], range[1]);
  EXPECT_LE(GameConfig::GetLinkCfg()[0], 3);
  EXPECT_EQ(log.Count(LogLevel::Error, "no entry"), 3);
}

TEST_F(GameConfigTest, GetContextTurnsBackslashNIntoALineBreakAndWarnsOnceForAMissingKey) {
  json language = json::parse(shippedLanguage);
  // In C++ this is a backslash and an n, not a line break. dump() escapes the backslash and the
  // load undoes that, so GetContext gets the two characters and has to turn them into a break, the
  // one at the end included.
  language["Two_Lines"] = "第一行\\n第二行\\n";
  ASSERT_TRUE(InitWith(shippedConfig.dump(), language.dump()).resolved);
  EXPECT_EQ(GameConfig::GetContext("Two_Lines"), "第一行\n第二行\n");

  engine::LogCapture log;
  EXPECT_EQ(GameConfig::GetContext("No_Such_Key"), "");
  // No second line of any level may come with the warning.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "[GameConig] Can't get language context of the key:No_Such_Key"), 1);
}

TEST_F(GameConfigTest, ChallengeLookupsStayInsideTheTable) {
  GameConfig::LoadGameCfg(shippedConfig.dump());
  const json& steps = shippedConfig["challenge"];
  const int last = static_cast<int>(steps.size()) - 1;
  for (int idx : {0, last}) {
    EXPECT_EQ(GameConfig::GetChallengeTarget(idx), steps[idx]["target"].get<int>());
    EXPECT_EQ(GameConfig::GetChallengeReward(idx, false), (steps[idx]["free"].get<GameConfig::Pair>()));
    EXPECT_EQ(GameConfig::GetChallengeReward(idx, true), (steps[idx]["vip"].get<GameConfig::Pair>()));
  }
  // One step past either end and far beyond it: the target is 0 and the reward {0, 0}, with no
  // read outside the table.
  for (int idx : {-1, last + 1, 1000}) {
    EXPECT_EQ(GameConfig::GetChallengeTarget(idx), 0) << idx;
    EXPECT_EQ(GameConfig::GetChallengeReward(idx, true), (GameConfig::Pair{0, 0})) << idx;
  }
  // The star count of the challenge is fixed, whatever the targets are.
  EXPECT_EQ(GameConfig::GetChallengeMaxStar(), 20);
  // If the last target were 20 as well, the check above could not tell a fixed star count from one
  // read from the table.
  EXPECT_NE(GameConfig::GetChallengeTarget(last), 20);
}

// The file lists tables as the designers write them; the game looks them up by
// phase, by prop and by kind.
TEST_F(GameConfigTest, ShippedTablesAreKeyedAsTheGameLooksThemUp) {
  InitResult r;
  GameConfig::Init([&] { r.resolved = true; });
  ASSERT_TRUE(r.resolved);
  EXPECT_EQ(GameConfig::relivePrice, shippedConfig["relivePrice"].get<int>());
  // The prices are indexed by the value of ItemType, so the list must hold one for each of the
  // three props.
  ASSERT_EQ(GameConfig::propPrice.size(), 3u);
  for (ItemType prop : {ItemType::Time, ItemType::Cut, ItemType::Boom}) {
    const auto i = static_cast<size_t>(prop);
    EXPECT_EQ(GameConfig::propPrice[i], shippedConfig["propPrice"][i].get<int>()) << i;
  }
  // The sizes are compared first, so an entry that the file does not have would be noticed; the
  // loop then finds any that is missing or differs. Keys are text in the file and numbers in the
  // table, hence stoi.
  EXPECT_EQ(GameConfig::lineTime.size(), shippedConfig["lineTime"].size());
  for (const auto& [phase, seconds] : shippedConfig["lineTime"].items())
    EXPECT_EQ(GameConfig::lineTime.at(std::stoi(phase)), seconds.get<int>()) << "phase " << phase;
  // Both lists are turned from entries in file order into a map from type to {target, reward}.
  for (const auto& [name, table] :
       {std::pair{"task", &GameConfig::taskCfg}, std::pair{"Achieve", &GameConfig::achieveCfg}}) {
    EXPECT_EQ(table->size(), shippedConfig[name].size()) << name;
    for (const json& entry : shippedConfig[name])
      EXPECT_EQ(table->at(entry["type"].get<int>()),
                (std::vector<int>{entry["target"].get<int>(), entry["reward"].get<int>()}))
          << name << " " << entry.dump();
  }
}

// The copy in the data folder is for people to read: a folder in its way
// costs a warning, not the configuration.
TEST_F(GameConfigTest, ACopyThatCannotBeWrittenCostsOnlyAWarning) {
  // A folder with the copy's own name makes the write fail while the rest of the data folder stays
  // usable.
  std::filesystem::create_directories(engine::Paths::DataDir() + "/config.txt");
  engine::LogCapture log;
  InitResult r = InitWith(shippedConfig);
  EXPECT_TRUE(r.resolved) << r.rejectMessage;
  EXPECT_EQ(log.Count(LogLevel::Warning, "[GameConfig] could not write"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
  // The version is stored even though the copy was not; only a configuration that is refused holds
  // it back.
  EXPECT_EQ(Storage::instance().GetLocalVersion(), GameConfig::kConfigVersion);
  EXPECT_EQ(GameConfig::lineTime.size(), shippedConfig["lineTime"].size());
}

TEST_F(GameConfigTest, ABrokenEnglishTableLeavesTheTextsChineseWithOneError) {
  const std::string chinese = "金币不足";
  // A value that is not text, a key given twice, and a text that is not JSON.
  for (const char* text : {R"({"金币不足": 5})", R"({"金币不足": "Short", "金币不足": "Twice"})", "{"}) {
    SCOPED_TRACE(text);
    InitWith(shippedConfig);
    ASSERT_TRUE(
        engine::Paths::WriteFileAtomic(engine::Paths::AssetsDir() + "/Config/language(english).json", text));
    // An old entry is planted so that the empty table below proves the failed load cleared it.
    // Without that, Show would give "left from before".
    engine::Texts::SetEnglish({{chinese, "left from before"}});
    engine::Texts::SetLanguage(engine::TextLanguage::English);
    // Starts after InitWith, so nothing that Init logged is counted with the one error expected
    // here.
    engine::LogCapture log;
    GameConfig::LoadEnglishTable();
    EXPECT_EQ(log.Count(LogLevel::Error, "texts stay Chinese"), 1);
    EXPECT_TRUE(engine::Texts::English().empty());
    EXPECT_EQ(engine::Texts::Show(chinese), chinese);
  }
}

TEST_F(GameConfigTest, AFailurePartWayKeepsWhatWasParsedAndSkipsResolve) {
  // Differs from the default of 100, so finding 123 afterwards proves that this member was read
  // before the failure.
  shippedConfig["relivePrice"] = 123;
  // Low equals high, which the number range does not allow, so the load stops at this table.
  shippedConfig["numRange"]["9"] = json::array({4, 4});
  engine::LogCapture log;
  InitResult r = InitWith(shippedConfig);

  EXPECT_FALSE(r.resolved);
  EXPECT_TRUE(r.rejected);
  EXPECT_NE(r.rejectMessage.find("numRange"), std::string::npos);
  EXPECT_FALSE(log.Contains("[GameConfig Init]:Loaded"));
  // The message, then where it happened.
  ASSERT_EQ(log.Count(LogLevel::Error, "[GameConfig Init]"), 2);
  EXPECT_TRUE(log.Contains("LoadGameCfg"));

  // Members before "numRange" are in force, the rest keep their defaults.
  EXPECT_EQ(GameConfig::relivePrice, 123);
  EXPECT_EQ(GameConfig::propPrice.size(), 3u);
  EXPECT_EQ(GameConfig::lineTime.count(20), 1u);
  // The refused table is left empty and not half filled, although it has good entries besides "9".
  EXPECT_TRUE(GameConfig::numRange.empty());
  EXPECT_TRUE(GameConfig::connect.is_null());
  EXPECT_TRUE(GameConfig::taskCfg.empty());
  // A text that fails leaves the data folder as it was: no copy, no version.
  EXPECT_FALSE(std::filesystem::exists(engine::Paths::DataDir() + "/config.txt"));
  // Asks the store itself whether the key exists, which tells a version never written from one
  // that reads as a default.
  EXPECT_FALSE(engine::KeyValueStore::Default().HasKey("version_"));
}

TEST_F(GameConfigTest, ABrokenLanguageTableStopsTheLoadBeforeTheConfiguration) {
  struct Case {
    const char* name;
    std::string text;
    // The text that exactly one logged error must contain.
    const char* named;
  };
  for (const Case& c :
       {Case{"duplicate key", R"({"Quit_Game": "a", "Quit_Game": "b"})", "\"Quit_Game\" occurs twice"},
        Case{"not text", R"({"Quit_Game": 3})", "Quit_Game"},
        Case{"not JSON", R"({"Quit_Game": )", "not valid JSON"}}) {
    // Each case needs its own reset, or tables and store entries from the case before could stand
    // in for defaults.
    test::ResetWorld();
    engine::LogCapture log;
    InitResult r = InitWith(shippedConfig.dump(), c.text);
    EXPECT_FALSE(r.resolved) << c.name;
    EXPECT_TRUE(r.rejected) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Error, c.named), 1) << c.name;
    // 100 is the default and the shipped price alike; it is the empty lineTime that shows the
    // configuration was never reached.
    EXPECT_EQ(GameConfig::relivePrice, 100) << c.name;
    EXPECT_TRUE(GameConfig::lineTime.empty()) << c.name;
  }
}

// Each broken table is refused with an error that names its member.
TEST_F(GameConfigTest, BrokenTablesAreRefusedByName) {
  struct Case {
    const char* what;
    const char* member;
    // Gets a copy of the shipped configuration and breaks one rule in it, so a refusal can have
    // only that cause.
    std::function<void(json&)> breakIt;
  };
  const std::vector<Case> cases = {
      {"number range with lo == hi", "numRange",
       [](json& j) {
         j["numRange"]["12"] = json::array({7, 7});
       }},
      {"number range with lo > hi", "numRange",
       [](json& j) {
         j["numRange"]["40"] = json::array({9, 3});
       }},
      {"highest number without a range", "numRange", [](json& j) { j["numRange"].erase("17"); }},
      {"connect upper bound above 3", "connect",
       [](json& j) {
         // "num" is written upper bound first: here the upper bound is 4, one more than the 3
         // allowed.
         j["connect"]["10"]["num"] = json::array({4, 1});
       }},
      {"connect lower bound above upper", "connect",
       [](json& j) {
         // Both numbers are within the limit of 3, but the upper bound 1 is below the lower bound
         // 2.
         j["connect"]["15"]["num"] = json::array({1, 2});
       }},
      {"connect link attempts above seeds", "connect",
       [](json& j) {
         // "linkNum" gives the attempts and then the seeds, so three attempts on one seed are
         // refused.
         j["connect"]["20"]["linkNum"] = json::array({3, 1});
       }},
      {"connect without phase 10", "connect", [](json& j) { j["connect"].erase("10"); }},
      {"lineTime without phase 15", "lineTime", [](json& j) { j["lineTime"].erase("15"); }},
      {"lineTime of zero seconds", "lineTime", [](json& j) { j["lineTime"]["40"] = 0; }},
      {"lineTime key not a number", "lineTime", [](json& j) { j["lineTime"]["x5"] = 3; }},
      {"initState without a mode", "initState", [](json& j) { j["initState"].erase("3"); }},
      {"initState gold beyond the first lines", "initState",
       [](json& j) { j["initState"]["2"] = json::parse(R"({"row": 2, "gold": [1, 14]})"); }},
      {"initState more rows than the board", "initState", [](json& j) { j["initState"]["1"]["row"] = 9; }},
      {"task type twice", "task", [](json& j) { j["task"][1]["type"] = j["task"][0]["type"]; }},
      {"task type missing", "task", [](json& j) { j["task"].erase(j["task"].size() - 1); }},
      {"achievement type twice", "Achieve", [](json& j) { j["Achieve"][4]["type"] = 2; }},
      {"task target of 0", "task", [](json& j) { j["task"][2]["target"] = 0; }},
      {"achievement target of 0", "Achieve", [](json& j) { j["Achieve"][0]["target"] = 0; }},
      {"draw chances all zero on the spin wheel", "dailyDraw",
       [](json& j) {
         // With no chance above zero there is no slot a draw could land on.
         j["dailyDraw"]["chance"] = json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
       }},
      {"fraction", "relivePrice", [](json& j) { j["relivePrice"] = 100.5; }},
      {"number in quotes", "relivePrice", [](json& j) { j["relivePrice"] = "100"; }},
      {"number beyond 32 bits", "propPrice", [](json& j) { j["propPrice"][1] = 5000000000LL; }},
      {"fraction in a pair", "earnCoinByVideo", [](json& j) { j["earnCoinByVideo"][1] = 60.5; }},
      {"video gold that may pay nothing", "earnCoinByVideo",
       [](json& j) {
         // The low end must be above zero, or watching a video could pay nothing.
         j["earnCoinByVideo"] = json::array({0, 50});
       }},
      {"missing member", "dailyDraw", [](json& j) { j.erase("dailyDraw"); }},
      {"draw chances all zero", "happyDraw",
       [](json& j) {
         j["happyDraw"]["chance"] = json::array({0, 0, 0, 0, 0, 0});
       }},
      {"draw with a missing slot", "dailyDraw", [](json& j) { j["dailyDraw"]["reward"].erase(0); }},
      {"sign-in of six days", "signReward", [](json& j) { j["signReward"].erase(6); }},
      {"vip reward of an unknown item", "vipSignReward", [](json& j) { j["vipSignReward"][2][0] = 9; }},
      {"challenge step without a target", "challenge", [](json& j) { j["challenge"][3].erase("target"); }},
  };
  for (const Case& c : cases) {
    test::ResetWorld();
    // A fresh copy for each case, so the breaks do not add up and hide one another.
    json broken = shippedConfig;
    c.breakIt(broken);
    engine::LogCapture log;
    InitResult r = InitWith(broken);
    EXPECT_FALSE(r.resolved) << c.what;
    // Exactly one error with this member's name, so a case refused on account of another member
    // fails here.
    EXPECT_EQ(log.Count(LogLevel::Error, std::string("config member \"") + c.member + "\" refused"), 1)
        << c.what << ": " << r.rejectMessage;
  }
}

// A spin of the wheel is a reward like any other.
TEST_F(GameConfigTest, SpinsLoadAsRewardsWherePropsAndGoldDo) {
  json config = shippedConfig;
  config["vipSignReward"][1] = json::array({4, 1});
  // A day of signReward holds a list of rewards, hence the second index, while a day of
  // vipSignReward is a single pair.
  config["signReward"][6][0] = json::array({4, 2});
  config["challenge"][2]["vip"] = json::array({4, 1});
  config["dailyDraw"]["reward"][0] = json::array({4, 1});
  engine::LogCapture log;
  InitResult r = InitWith(config);
  // Resolving is the whole check for signReward and dailyDraw; the other two tables are also read
  // back below.
  EXPECT_TRUE(r.resolved) << r.rejectMessage;
  EXPECT_EQ(GameConfig::vipSignReward[1], (GameConfig::Pair{4, 1}));
  EXPECT_EQ(GameConfig::GetChallengeReward(2, true), (GameConfig::Pair{4, 1}));
  EXPECT_EQ(log.Count(LogLevel::Error, "refused"), 0);
}

// A value nested tens of thousands of levels deep is refused before anything
// walks it, and the error quotes only a little of it.
TEST_F(GameConfigTest, AValueNestedTooDeeplyIsRefusedWithAShortError) {
  std::string text = shippedConfig.dump();
  // Spliced in as text, since dumping a json value this deep would make the test itself walk the
  // nesting.
  const std::string deep = std::string(50000, '[') + "100" + std::string(50000, ']');
  const std::string plain = "\"relivePrice\":100";
  // Rests on the shipped price being 100: if the text is not found, replace throws
  // std::out_of_range.
  text.replace(text.find(plain), plain.size(), "\"relivePrice\":" + deep);
  engine::LogCapture log;
  InitResult r = InitWith(text, shippedLanguage);
  EXPECT_FALSE(r.resolved);
  EXPECT_TRUE(r.rejected);
  EXPECT_EQ(log.Count(LogLevel::Error, "levels deep"), 1);
  // The value alone is 100003 characters long, so a message that quoted it whole would be far over
  // this limit.
  EXPECT_LT(r.rejectMessage.size(), 200u);
}

TEST_F(GameConfigTest, ADuplicateMemberNameInTheConfigurationIsRefused) {
  std::string text = shippedConfig.dump();
  // Done on the text because a json object cannot hold a key twice. The 6 is the length of "5":14
  // with its quotes, so the result reads "5":14,"5":3, and the shipped time for phase 5 has to be
  // 14.
  text.replace(text.find("\"5\":14"), 6, "\"5\":14,\"5\":3");
  engine::LogCapture log;
  InitResult r = InitWith(text, shippedLanguage);
  EXPECT_FALSE(r.resolved);
  EXPECT_EQ(log.Count(LogLevel::Error, "member \"lineTime\" has the key \"5\" twice"), 1);
}

}  // namespace
}  // namespace bm
