// Saves that come back damaged, of another type or out of range: what is kept aside, what is
// kept, what is said.
#include <gtest/gtest.h>

#include "StorageFixture.h"

namespace bm {
namespace {

using namespace storage_test;
using engine::LogLevel;
using nlohmann::ordered_json;

// The whole text is unusable here, so nothing can be carried over. The damaged text is stored
// unchanged under a ".corrupt" name, the error gives the key, the cause and the backup's name, and
// the fresh record is written during the same start. The store key stands in front of
// "playerData".
TEST_F(StorageTest, AnUnreadablePlayerIsKeptAsideAndAFreshRecordSavedInItsPlace) {
  const std::string used = UsedPlayerText();
  // Two thirds of a good record leave its outer object open, so the parse fails although the
  // beginning is sound.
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
      // Also removes the backup of the case before; with that name taken, this text would be filed
      // under another one.
      Store().DeleteAll();
      Store().SetString(K + "playerData", c.text);
      engine::LogCapture log;
      ASSERT_TRUE(Restart(K));
      const std::string backup = K + "playerData.corrupt" + D();
      EXPECT_EQ(Store().GetString(backup), c.text);
      // Counting exactly one line also catches the same damage being reported twice.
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

// This text is still a JSON object, so only the members that fail are dropped. They are dropped
// whole: one bad count in prop[1] costs the entire prop list, which goes back to its default. The
// gold survives because "gold" and "Gold" are read separately and the second still holds 1234.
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
  // The test has to stop here if the line is absent, because the next statement uses its position
  // as an index.
  ASSERT_EQ(log.Count(LogLevel::Error, "goes on without"), 1);
  const std::string line = log.Lines()[static_cast<size_t>(LineOf(log, "goes on without"))].text;
  for (const char* name : {"gold", "prop", "bgmOn"}) EXPECT_NE(line.find(name), std::string::npos) << name;
  // A member that reads must not be listed among the lost ones.
  EXPECT_EQ(line.find("spinNum"), std::string::npos);
  const _playData& p = GameData::playData;
  EXPECT_EQ(p.Gold(), 1234);
  EXPECT_EQ(p.bestScore, 8000);
  EXPECT_EQ(p.spinNum, 3);
  EXPECT_TRUE(p.isUnlock15);
  EXPECT_TRUE(p.bgmOn) << "a member that does not read takes its fresh value";
  EXPECT_EQ(p.prop, _playData().prop);
  EXPECT_EQ(p.achieveData.size(), GameConfig::achieveCfg.size());

  // This has to be a copy: p refers to GameData::playData itself, which the restart loads again,
  // so a comparison through p would compare the record with itself.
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
  // 60000 brackets on each side of a 1 make 120001 characters. They are balanced and so valid
  // JSON; only the depth is the trouble.
  const std::string deep = std::string(60000, '[') + "1" + std::string(60000, ']');
  ordered_json player = ordered_json::parse(UsedPlayerText());
  std::string playerText = player.dump();
  // The deep value is spliced in as text, because dumping a JSON tree recurses once per level and
  // could exhaust the stack in the test itself. 11 is the length of "spinNum":3 with its quotes.
  playerText.replace(playerText.find("\"spinNum\":3"), 11, "\"spinNum\":" + deep);
  const std::string challengeText = R"({"progress":2,"target":)" + deep + "}";
  Store().SetString("playerData", playerText);
  Store().SetString("challenge", challengeText);
  engine::LogCapture log;
  ASSERT_TRUE(InitAs(""));

  EXPECT_EQ(Store().GetString("playerData.corrupt" + D()), playerText);
  EXPECT_EQ(Store().GetString("challenge.corrupt" + D()), challengeText);
  // One error for each of the two damaged records.
  EXPECT_EQ(log.Count(LogLevel::Error, "levels deep"), 2);
  EXPECT_EQ(GameData::playData.Gold(), 1234) << "the members beside the deep one still read";
  EXPECT_EQ(GameData::playData.spinNum, 0);
  // Unlike the player, the challenge is replaced as a whole: its progress of 2, though readable,
  // is not carried over.
  EXPECT_EQ(GameData::challengeData, _challengeData());
  EXPECT_LT(LongestLine(log), 1000u);
}

// A record far beyond any real one is kept aside unread, and no log line
// carries it.
TEST_F(StorageTest, ARecordOverTheSizeBoundIsKeptAsideUnread) {
  ordered_json player = ordered_json::parse(UsedPlayerText());
  // 2 << 20 is 2097152 characters in a single member; the other members of the record are left as
  // they were.
  player["videoTimeStamp"] = std::string(2 << 20, '7');
  const std::string text = player.dump();
  Store().SetString("playerData", text);
  engine::LogCapture log;
  ASSERT_TRUE(InitAs(""));
  EXPECT_EQ(Store().GetString("playerData.corrupt" + D()), text);
  EXPECT_EQ(log.Count(LogLevel::Error, "too long to be a record"), 1);
  // Past the size bound no member is rescued, not even the gold of 1234, in contrast to a text in
  // which single members fail.
  EXPECT_EQ(GameData::playData, FreshLoaded());
  EXPECT_LT(LongestLine(log), 1000u);
}

// The store is not cleared between the two starts, so the first backup's name is already taken
// when the second text is filed. The second gets "-2" at the end and both texts survive.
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
  // Starting from a default round gives the members not named here their usual values. Blocks and
  // links are written without a check, which lets the tests build boards that the loader must
  // refuse.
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
  // The boards that parse each break a rule: two blocks share id 4, a link joins blocks two
  // columns apart, a link names an id 9 that no block has, three links chain four blocks, and
  // block numbers are 21 and -3. The last id, 4294967297, is 2^32 + 1 and would pass as a
  // plausible 1 if it were cut to 32 bits.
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
    // The counter goes with its round: when the round is refused, the 17 must become 0 in memory
    // and its key must leave the store.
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
    // No fresh round is written in place of the bad one, unlike the player and the challenge. A
    // store without the key is what stands for "no round".
    EXPECT_FALSE(Store().HasKey("roundData"));
    EXPECT_FALSE(Store().HasKey("blockId"));
    EXPECT_EQ(GameData::challengeData.progress, 3) << "the steps after the round still run";
  }
}

// Ids are handed out from the counter: after a load the next one must be new
// to the board, and positive (a negative id marks a fall onto a merge).
TEST_F(StorageTest, TheCounterGoesOnPastEveryIdOfTheLoadedRound) {
  constexpr int kMax = 2147483647;
  // A counter past the highest id stays: 50 over ids 3 and 9. One behind it moves up to that id,
  // from 4 to 9, with a warning. With a counter or an id close to the limit, or ids that are not
  // positive, the blocks are numbered anew from 1 in board order and the counter becomes their
  // count: 30, 9, 12 turn into 1, 2, 3 with counter 3. Without a round, 12 stays, while a counter
  // at the limit or below zero becomes 0 with no warning.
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
    // A round must be there exactly when blocks were saved; the cases without one end after this
    // check, as they have no board to look at.
    ASSERT_EQ(GameData::roundData != nullptr, !c.blocks.empty());
    if (!GameData::roundData) continue;
    std::vector<int> ids;
    for (const auto& line : GameData::roundData->blockData)
      for (const BlockRef& b : line)
        if (b) ids.push_back(b->id);
    EXPECT_EQ(ids, c.ids);
    // The links still join the same cells.
    ASSERT_EQ(GameData::roundData->bindData.size(), c.links.size());
    // Ids may have been renumbered, so each link is followed through its cells: from the saved id
    // to the cell, then to the block now standing there. The saved link {9, 30} joins cells (0,1)
    // and (0,0), which now hold ids 2 and 1, so {1, 2} is looked for.
    for (size_t i = 0; i < c.links.size(); ++i) {
      // Returns the block now in the cell that was saved with savedId. If no saved block had that
      // id, the result is an empty BlockRef, which the assertion below turns into a failure.
      auto cellOf = [&](int savedId) {
        for (const auto& [r, col, id, num] : c.blocks)
          if (id == savedId) return GameData::GetBlock(r, col);
        return BlockRef();
      };
      BlockRef a = cellOf(c.links[i][0]), b = cellOf(c.links[i][1]);
      ASSERT_TRUE(a && b);
      // Links are expected with the smaller id first, so the pair is put in order before the
      // search.
      const std::array<int, 2> expected = {std::min(a->id, b->id), std::max(a->id, b->id)};
      EXPECT_NE(
          std::find(GameData::roundData->bindData.begin(), GameData::roundData->bindData.end(), expected),
          GameData::roundData->bindData.end());
    }
    // Takes the id a new block would get, which is where a counter left behind the board would
    // show up as a duplicate.
    const int next = GameData::GetBlockID();
    EXPECT_GT(next, 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), next), 0);
  }
}

// The store key comes after the name here, as in "challengeu7", while for the player it comes in
// front. Two targets where six belong fail the read, and the sound progress of 4 is not rescued.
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
  // Negative counts become 0 and gold past the range becomes INT_MAX. An unknown mode falls back
  // to Guide, an unknown user type to Normal, and a wrong item type in prop goes back to the one
  // that belongs in that place. In the task and achievement lists, an unknown or repeated entry is
  // dropped instead of changed.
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
         // Only the negative count changes; the entry after it keeps its 1.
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
         // Only one of these three tasks may stay: type 7 is unknown and the third repeats type 0.
         // The targets 5 and 9 tell which of the two was kept.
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
         // Dropping the entry of type 9 leaves kind 1 without one, so it has to be dealt again.
         // Counting by kind leaves open where in the list the new entry goes.
         for (int t = 0; t < kAchieveTypeCount; ++t)
           EXPECT_EQ(std::count_if(p.achieveData.begin(), p.achieveData.end(),
                                   [t](const AchieveData& a) { return static_cast<int>(a.type) == t; }),
                     1)
               << "type " << t;
       }},
      {"repeated achievement", "playerData",
       [](ordered_json& j) {
         j["achieveData"][0]["progress"] = 4000;
         // Entry 3 becomes a second one of type 0, which also takes its own kind out of the list.
         // The progress values 4000 and 1 show which copy survives.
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
  // One reward is set as a marker, to show that mending the progress leaves the rest of the
  // challenge alone.
  _challengeData claimed;
  claimed.freeReward[0] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store().DeleteAll();
    ordered_json player = ordered_json::parse(UsedPlayerText());
    ordered_json challenge = claimed.ToJson();
    // Only one record is edited but both are stored, so a warning about the sound one would upset
    // the counts below.
    c.edit(std::string(c.key) == "challenge" ? challenge : player);
    Store().SetString("playerData", player.dump());
    Store().SetString("challenge", challenge.dump());
    S().SetTaskTimeStamp();  // today's tasks, read as saved
    const std::string original = std::string(c.key) == "challenge" ? challenge.dump() : player.dump();
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    // One line covers the whole record, even where two entries are dropped, as in the case with
    // the unknown and the repeated task.
    EXPECT_EQ(log.Count(LogLevel::Warning, "holds values that cannot stand"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.said), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    // The backup holds the text from before the mending, so a value that was dropped or clamped
    // can still be found.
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
  // The bytes kept aside are the value in text form: the integer 12 gives "12", while NULL gives
  // nothing. The blob begins with a zero byte, so its expected string is built with an explicit
  // length of 4; without it the string would end before its first byte.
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
      // Raw SQL decides which type the row gets, a choice that SetString, which takes a text, does
      // not offer.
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

      // The entries are read from disk so that an absent one, as expected for the backup of a
      // NULL, can be told from an empty one.
      const test::StoreEntries disk = EntriesOnDisk();
      const std::string backup = key + ".corrupt" + D();
      if (t.kept.empty()) {
        EXPECT_EQ(disk.count(backup), 0u) << "nothing empty is kept aside";
        EXPECT_EQ(log.Count(LogLevel::Error, "no text to keep aside"), 1);
      } else {
        ASSERT_EQ(disk.count(backup), 1u);
        EXPECT_EQ(disk.at(backup), t.kept);
      }
      // A refused round leaves nothing behind but its backup: its own key and the counter both go,
      // whereas the other two records are written afresh.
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

// Only the SQLite type is wrong in this store, because CAST to BLOB leaves the bytes of a text as
// they are. The loader therefore warns once for each of the three records but refuses none, and
// the values set here must all arrive.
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
  // The order matters: the path is taken from the store first, then the default store is reset,
  // and only then is its file removed. The next use can then open the table made below.
  engine::KeyValueStore::ResetDefault();
  std::filesystem::remove(file);
  // Without a primary key or a UNIQUE constraint, inserting a key again adds a row instead of
  // replacing the first. The later row has to win for each key: gold 990 over 10, and 1 over 0 for
  // guide_, which shows in isGuide being false.
  ASSERT_EQ(test::RunSql(file,
                         "CREATE TABLE kv(key TEXT, value);"
                         "INSERT INTO kv VALUES('playerData', " +
                             test::SqlText(older.ToJsonText()) + "), ('guide_', 0), ('playerData', " +
                             test::SqlText(newer.ToJsonText()) + "), ('guide_', 1)"),
            "");
  engine::LogCapture log;
  ASSERT_TRUE(Restart());
  // One warning speaks for the whole store, although two keys were stored twice.
  EXPECT_EQ(log.Count(LogLevel::Warning, "one entry per key"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
  EXPECT_EQ(GameData::playData.Gold(), 990);
  EXPECT_EQ(GameData::playData.bestScore, 4200);
  EXPECT_FALSE(GameData::isGuide);

  // A save is the one entry the next start reads.
  GameData::playData.SetGold(991);
  // If an old row were still there, the next start could come up with 990 or 10 in place of 991.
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
  // The damage is done to the saved text and not to a JSON tree, whose number types cannot hold
  // 1e400 or a number of 400 nines. Values below the range become 0 and values above it INT_MAX,
  // except that signIdx has its own top and goes from 9 to 6. A clamped "gold" still counts as
  // read, so INT_MAX wins over the sound "Gold" of 1234 beside it.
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
         // The clamped entry must not fall to 0, or a day already taken would look open again. Its
         // neighbours stay as saved.
         EXPECT_EQ(p.signState[0], INT_MAX) << "still taken";
         EXPECT_EQ(p.signState[2], 1);
       }},
      {"playerData", "\"lastSignTime\":0", "\"lastSignTime\":-86400", "lastSignTime -86400 is below 0",
       [](const _playData& p, const _challengeData&) { EXPECT_EQ(p.lastSignTime, 0); }},
      {"playerData", "\"progress\":7", "\"progress\":" + p40, "achieveData[0].progress",
       [](const _playData& p, const _challengeData&) {
         // The second achievement shows that the clamp touched one entry and not the list.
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
         // This value is both too large for a double and negative. The sign decides, so it becomes
         // 0, and the progress beside it stays.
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
    // The cases search the text for pieces such as "signState":[1, and "progress":7, so these
    // values have to be put there first.
    used["signState"][0] = used["signState"][2] = 1;
    used["achieveData"][0]["progress"] = 7;
    std::string player = used.dump(), challenge = claimed.ToJsonText();
    // A reference, so that the replacement lands in the record that gets stored; the same text is
    // later compared with the backup.
    std::string& text = std::string(c.key) == "challenge" ? challenge : player;
    // The first match is the one replaced. If the piece were not found, replace would throw on the
    // invalid position, so the test stops first and prints what it was looking for.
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
    // No case damages these values, which come from both records, so they must hold after each of
    // the repairs.
    EXPECT_EQ(GameData::playData.prop[2].num, 1);
    EXPECT_TRUE(GameData::playData.isUnlock15);
    EXPECT_EQ(GameData::challengeData.freeReward[0], 1);
    ExpectTheNextStartQuiet();
  }
}

// The round's counts and times, each on its own; the board stays.
TEST_F(StorageTest, ARoundNumberPastItsRangeCostsOnlyItself) {
  const std::string p40 = "1099511627776";
  // A score or happyDraw above the range becomes INT_MAX. A maxNum below it does not become 0 but
  // 5, which is the larger of the two block numbers on the board, 3 and 5.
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
         // Which finite time it takes is left open; the score shows that the rest of the round was
         // kept.
         EXPECT_TRUE(std::isfinite(r.roundTime));
         EXPECT_EQ(r.score, 310);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.saved);
    Store().DeleteAll();
    S().SetGuided();
    // Two linked neighbours with ids 1 and 2. The counter of 2 stored with them already covers the
    // highest id, so it is expected to stay.
    ordered_json j = ordered_json::parse(RoundWith({{0, 0, 1, 3}, {0, 1, 2, 5}}, {{1, 2}}));
    j["score"] = 310;
    // An integer 0 is dumped as a plain 0, for roundTime too, so the search below finds the same
    // form for each member. It is set after the score of 310 because the score case has to
    // overwrite that value.
    j[c.member] = 0;
    std::string text = j.dump();
    const std::string member = "\"" + std::string(c.member) + "\":0";
    text.replace(text.find(member), member.size(), "\"" + std::string(c.member) + "\":" + c.saved);
    WriteAsAnotherProgram("INSERT OR REPLACE INTO kv VALUES('roundData', " + test::SqlText(text) +
                          "), ('blockId', 2)");
    engine::LogCapture log;
    ASSERT_TRUE(Restart());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    // Counting by the member's name also catches a second warning about it in other words.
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
    // A sound player is stored first, so in the challenge case the empty text is the only damage.
    // In the player case the next line overwrites it.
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

}  // namespace
}  // namespace bm
