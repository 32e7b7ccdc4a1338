#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <tuple>

#include "core/GameData.h"
#include "core/_roundData.h"
#include "data/GameConfig.h"
#include "data/JsonFields.h"
#include "engine/core/Log.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

using json = nlohmann::ordered_json;
using engine::LogLevel;

// Compares the stored bytes, which is stricter than ==: 0.0 and -0.0 count as different, and a NaN
// matches its own bit pattern.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Returns the names in the order they were written. This relies on json being ordered_json here;
// the plain nlohmann type sorts its keys and would hide a wrong order.
std::vector<std::string> Keys(const json& j) {
  std::vector<std::string> keys;
  for (auto& [key, value] : j.items()) keys.push_back(key);
  return keys;
}

class RoundDataTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetWorld(); }
  void TearDown() override { test::ResetWorld(); }

  // A round with every field away from its default.
  static std::shared_ptr<_roundData> Busy() {
    auto rd = std::make_shared<_roundData>();
    rd->score = 1234;
    rd->lineCount = 2;
    rd->phase = 40;
    rd->gameMode = GameModel::Normal_10;
    rd->roundGold = 3;
    rd->make20 = 2;
    rd->starCount = 1;
    rd->starProgress = 4;
    rd->roundTime = 0.2f;
    rd->maxRoundTime = 11;
    rd->extendTime = 12.5f;
    rd->maxNum = 20;
    rd->happyDraw = 0;
    rd->usingSkill = SkillType::Boom;
    rd->roundDuration = 61.3f;
    rd->giftLine = 2147483647;
    rd->reliveTime = 1;
    rd->videoReliveTime = 1;
    rd->isOpenGiftBox = true;
    // Writes straight into the round's grid, so r and c have to be set by hand to match the cell.
    // The id is the one the new block already carries, and it is returned so that the links can
    // name it.
    auto put = [&](int r, int c, int num, bool gold, bool draw) {
      auto b = std::make_shared<_block>();
      b->r = r;
      b->c = c;
      b->num = num;
      b->isGold = gold;
      b->isDraw = draw;
      rd->blockData[r][c] = b;
      return b->id;
    };
    int a = put(0, 0, 7, true, false);
    int b = put(0, 1, 100, false, false);
    int c = put(1, 0, 8, false, true);
    put(7, 5, 20, false, false);
    // The first block is linked to the one above it and the one beside it, making a single group
    // of three, the largest that the Validate tests accept.
    rd->bindData = {{a, c}, {a, b}};
    return rd;
  }
};

TEST_F(RoundDataTest, SavedMembersFollowTheDeclarationOrder) {
  json j = Busy()->ToJson();
  EXPECT_EQ(Keys(j),
            (std::vector<std::string>{
                "score",      "lineCount",       "phase",        "gameMode",     "roundGold",     "make20",
                "starCount",  "starProgress",    "roundTime",    "maxRoundTime", "extendTime",    "maxNum",
                "happyDraw",  "blockData",       "bindData",     "usingSkill",   "roundDuration", "giftLine",
                "reliveTime", "videoReliveTime", "isOpenGiftBox"}));
  // The grid is written whole, 8 rows of 6, with null for an empty cell, so that a position in the
  // array is a position on the board.
  ASSERT_EQ(j["blockData"].size(), 8u);
  for (auto& line : j["blockData"]) EXPECT_EQ(line.size(), 6u);
  EXPECT_TRUE(j["blockData"][3][3].is_null());
  EXPECT_EQ(Keys(j["blockData"][0][0]),
            (std::vector<std::string>{"r", "c", "id", "num", "isGold", "isDraw"}));
  // Enums are saved as their integers, here 3 for Normal_10 and 4 for Boom, so renumbering either
  // enum would change what an existing save means.
  EXPECT_EQ(j["gameMode"], 3);
  EXPECT_EQ(j["usingSkill"], 4);
  EXPECT_EQ(j["isOpenGiftBox"], true);
  // The expected ids are taken from the saved blocks because they are handed out at run time. Both
  // the order of the pairs and the order within a pair have to be kept.
  EXPECT_EQ(j["bindData"].dump(), "[[" + std::to_string(j["blockData"][0][0]["id"].get<int>()) + "," +
                                      std::to_string(j["blockData"][1][0]["id"].get<int>()) + "],[" +
                                      std::to_string(j["blockData"][0][0]["id"].get<int>()) + "," +
                                      std::to_string(j["blockData"][0][1]["id"].get<int>()) + "]]");
}

TEST_F(RoundDataTest, FloatsAreWrittenAsTheirShortSelves) {
  _roundData rd;
  struct Case {
    float value;
    const char* text;
  };
  // Each float gets the shortest decimal that still reads back as itself: 1/3 needs the eight
  // digits 0.33333334, while 0.2 needs one. Whole values keep a ".0".
  for (Case c : {Case{0.2f, "0.2"}, Case{12.5f, "12.5"}, Case{1.0f / 3.0f, "0.33333334"}, Case{61.3f, "61.3"},
                 Case{0.0f, "0.0"}, Case{14.0f, "14.0"}}) {
    rd.roundTime = c.value;
    std::string text = rd.ToJsonText();
    // The comma after the number is part of the search, so 0.2 doesn't match a longer text such as
    // 0.20000000298.
    EXPECT_NE(text.find(std::string("\"roundTime\":") + c.text + ","), std::string::npos) << text;
  }
  rd.roundDuration = 0.1f;
  // 0.1f widened to a double prints as 0.10000000149, and six fixed decimals give 0.100000; this
  // search catches both.
  EXPECT_EQ(rd.ToJsonText().find("0.100000"), std::string::npos);
  EXPECT_NE(rd.ToJsonText().find("\"roundDuration\":0.1,"), std::string::npos);
}

TEST_F(RoundDataTest, ARoundSurvivesWritingAndReading) {
  auto rd = Busy();
  std::string text = rd->ToJsonText();
  auto back = _roundData::FromJsonText(text);
  // Equal text alone would also come out if the writer left a member out, so single values are
  // compared below as well.
  EXPECT_EQ(back->ToJsonText(), text);
  EXPECT_EQ(back->score, 1234);
  EXPECT_EQ(back->gameMode, GameModel::Normal_10);
  EXPECT_EQ(back->usingSkill, SkillType::Boom);
  EXPECT_FLOAT_EQ(back->roundTime, 0.2f);
  EXPECT_FLOAT_EQ(back->roundDuration, 61.3f);
  EXPECT_TRUE(back->isOpenGiftBox);
  ASSERT_NE(back->blockData[0][1], nullptr);
  EXPECT_EQ(back->blockData[0][1]->num, 100);
  EXPECT_TRUE(back->blockData[0][0]->isGold);
  EXPECT_TRUE(back->blockData[1][0]->isDraw);
  // Ids must survive as they are, because the links refer to blocks by id.
  EXPECT_EQ(back->blockData[0][0]->id, rd->blockData[0][0]->id);
  EXPECT_EQ(back->bindData, rd->bindData);
}

TEST_F(RoundDataTest, ReadersTakeAnyOrderAndKeepDefaultsForMissingMembers) {
  auto rd = _roundData::FromJsonText(R"({"maxNum": 12, "bindData": [[1, 2]], "score": 30,
      "blockData": [[null, {"num": 4, "id": 9}]]})");
  EXPECT_EQ(rd->score, 30);
  EXPECT_EQ(rd->maxNum, 12);
  // The reader doesn't derive one member from another: phase stays at its default 5 although
  // maxNum is 12. Bringing values into line is left to Validate.
  EXPECT_EQ(rd->phase, 5);
  EXPECT_EQ(rd->happyDraw, 1);
  // A bare _roundData has giftLine 0; the value 2147483647 of a fresh round comes from
  // InitRoundData.
  EXPECT_EQ(rd->giftLine, 0);
  EXPECT_EQ(rd->gameMode, GameModel::Guide);
  // One row with two cells was given, and the missing cells are filled up with empty ones to 8 by
  // 6.
  ASSERT_EQ(rd->blockData.size(), 8u);
  EXPECT_EQ(rd->blockData[7].size(), 6u);
  ASSERT_NE(rd->blockData[0][1], nullptr);
  // The cell decides where a block is, whatever its own r and c say.
  EXPECT_EQ(rd->blockData[0][1]->r, 0);
  EXPECT_EQ(rd->blockData[0][1]->c, 1);
  EXPECT_EQ(rd->blockData[0][1]->id, 9);
  EXPECT_FALSE(rd->blockData[0][1]->isGold);
  EXPECT_EQ(rd->bindData, (std::vector<std::array<int, 2>>{{1, 2}}));

  // The full record with its members reversed reads the same.
  json full = Busy()->ToJson();
  json reversed;
  std::vector<std::string> keys = Keys(full);
  // An ordered object appends new names at its end, so walking the names backwards really reverses
  // the record. The writer then restores the declared order, which is why the text below equals
  // the original.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) reversed[*it] = full[*it];
  EXPECT_EQ(_roundData::FromJson(reversed)->ToJsonText(), full.dump());
}

TEST_F(RoundDataTest, TextsThatAreNotARoundAreRefusedByMember) {
  struct Case {
    const char* text;
    const char* named;
  };
  for (Case c : {Case{R"({"score": "many"})", "score"}, Case{R"({"score": 1.5})", "score"},
                 Case{R"({"isOpenGiftBox": 1})", "isOpenGiftBox"}, Case{R"({"gameMode": 9})", "gameMode"},
                 Case{R"({"bindData": [[1]]})", "bindData"}, Case{R"({"bindData": 3})", "bindData"},
                 Case{R"({"blockData": [[], [], [], [], [], [], [], [], []]})", "blockData"},
                 Case{R"({"blockData": [[null, null, null, null, null, null, null]]})", "blockData"},
                 Case{R"({"blockData": [[{"num": "x"}]]})", "blockData"},
                 // A block's id and number are taken as written, never the nearest int.
                 Case{R"({"blockData": [[null, {"id": 4294967296}]]})", "blockData[0][1].id"},
                 Case{R"({"blockData": [[{"num": 4.0}]]})", "blockData[0][0].num"},
                 Case{"[1, 2]", "not a JSON object"}, Case{"{", "not valid JSON"}}) {
    try {
      _roundData::FromJsonText(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST_F(RoundDataTest, EveryTimeReadsBackAsTheSameFloat) {
  // Floats that six digits cannot tell from their neighbours.
  const float values[] = {1.0f / 3.0f,
                          0.1f,
                          61.3f,
                          123456.79f,
                          std::nextafter(1.0f, 2.0f),
                          std::nextafter(14.0f, 0.0f),
                          1e-7f,
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max()};
  for (float v : values) {
    _roundData rd;
    rd.roundTime = v;
    // The next float towards zero is saved beside v, so a writer that rounds both to one text
    // fails. For denorm_min this neighbour is 0, and so is v / 2.
    rd.maxRoundTime = std::nextafter(v, 0.0f);
    rd.extendTime = v;
    rd.roundDuration = v / 2;
    auto back = _roundData::FromJsonText(rd.ToJsonText());
    // Bits are compared because EXPECT_FLOAT_EQ would let values a few steps apart pass.
    EXPECT_TRUE(SameBits(back->roundTime, rd.roundTime)) << v;
    EXPECT_TRUE(SameBits(back->maxRoundTime, rd.maxRoundTime)) << v;
    EXPECT_TRUE(SameBits(back->extendTime, rd.extendTime)) << v;
    EXPECT_TRUE(SameBits(back->roundDuration, rd.roundDuration)) << v;
  }
}

// A time that is not finite never reaches the store as null (which reads
// back as nothing), and a time read from a store is one play can go on with.
TEST_F(RoundDataTest, TimesThatAreNotTimesBecomeTheirSoundValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float roundTime, maxRoundTime, extendTime, roundDuration;
    // What the save holds and what a load of the save gives.
    float soundRound, soundMax, soundExtend, soundDuration;
    int errors;  // one for each time that is not finite
  };
  // A NaN roundTime takes maxRoundTime, here 12, whereas minus infinity counts as overdue and
  // becomes 0. When both timers are infinite the maximum becomes 0 first, and roundTime follows it
  // to 0. A finite negative time also ends at 0 but logs no error, since errors are for times that
  // are not finite.
  const Case cases[] = {
      {"sound times stay", 3.5f, 10, 2, 80, 3.5f, 10, 2, 80, 0},
      {"an overdue line is due at 0", -0.25f, 10, -1, 80, 0, 10, 0, 80, 0},
      {"not a number takes the whole timer", nan, 12, nan, nan, 12, 12, 0, 0, 3},
      {"endless times", inf, inf, inf, inf, 0, 0, 0, 0, 4},
      {"endlessly overdue", -inf, 10, -inf, -inf, 0, 10, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _roundData rd;
    rd.roundTime = c.roundTime;
    rd.maxRoundTime = c.maxRoundTime;
    rd.extendTime = c.extendTime;
    rd.roundDuration = c.roundDuration;
    engine::LogCapture log;
    const json saved = rd.ToJson();
    // Counted before Validate runs, so only what the writer reported is included.
    EXPECT_EQ(log.Count(LogLevel::Error, "[roundData]"), c.errors);
    for (const char* key : {"roundTime", "maxRoundTime", "extendTime", "roundDuration"})
      EXPECT_TRUE(saved[key].is_number()) << key << " is " << saved[key].dump();
    auto back = _roundData::FromJson(saved);
    back->Validate();
    EXPECT_FLOAT_EQ(back->roundTime, c.soundRound);
    EXPECT_FLOAT_EQ(back->maxRoundTime, c.soundMax);
    EXPECT_FLOAT_EQ(back->extendTime, c.soundExtend);
    EXPECT_FLOAT_EQ(back->roundDuration, c.soundDuration);
  }
}

TEST_F(RoundDataTest, ALoadedTimeOutOfRangeIsReplacedWithALine) {
  struct Case {
    const char* member;
    const char* text;  // as a store may hold it
    float sound;
  } cases[] = {
      {"roundTime", "1e308", 9},   {"roundTime", "-1e308", 0}, {"roundTime", "null", 9},
      {"maxRoundTime", "1e39", 0}, {"extendTime", "-4.5", 0},  {"roundDuration", "null", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.text);
    json j = _roundData().ToJson();
    // 6 and 9 differ from each other and from 0, so the result shows whether a time was kept, set
    // to the whole timer or cleared.
    j["roundTime"] = 6;
    j["maxRoundTime"] = 9;
    std::string text = j.dump();
    const std::string key = std::string("\"") + c.member + "\":";
    const size_t at = text.find(key) + key.size();
    // The bad value is put into the text itself, replacing everything from the colon to the next
    // comma. This works only for a member that has another after it, which holds for these four
    // since isOpenGiftBox is written last.
    text.replace(at, text.find(',', at) - at, c.text);
    auto rd = _roundData::FromJsonText(text);
    engine::LogCapture log;
    rd->Validate();
    EXPECT_EQ(log.Count(LogLevel::Warning, c.member), 1);
    const json back = rd->ToJson();
    EXPECT_FLOAT_EQ(back[c.member].get<float>(), c.sound);
    // -0.0 equals 0.0 in the comparison above, so the sign is checked separately; clamping a
    // negative time could leave one behind.
    EXPECT_FALSE(std::signbit(back[c.member].get<float>())) << "no -0 in a save";
  }
}

TEST_F(RoundDataTest, ARefusedTextIsQuotedOnlyInPart) {
  const std::string long_(5000, 'x');
  std::string deep = "{\"bindData\":";
  // A thousand nested brackets, balanced so that the depth and not a missing bracket is what
  // stands out.
  for (int i = 0; i < 1000; ++i) deep += "[";
  for (int i = 0; i < 1000; ++i) deep += "]";
  deep += "}";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a pair holding a long text", R"({"bindData":[[1,")" + long_ + R"("]]})"},
      {"a block holding a long text", R"({"blockData":[[{"num":")" + long_ + R"("}]]})"},
      {"nested past the bound", deep},
      {"past the size bound, whatever it holds",
       R"({"score":1,"pad":")" + std::string(kMaxSavedTextBytes, ' ') + R"("})"},
  };
  // The last text pads with kMaxSavedTextBytes spaces, so the names and braces around them push it
  // past the bound.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      _roundData::FromJsonText(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      // The inputs run to thousands of characters, so a message that quoted its text in full would
      // exceed this limit.
      EXPECT_LT(std::string(e.what()).size(), 200u) << e.what();
    }
  }
}

// Builds a round from a picture of its lowest rows (as the board log writes
// them, "-" empty, "*" a star) with the ids given row by row from row 0, and links.
std::string RoundText(const std::vector<std::string>& rows, const std::vector<int>& ids,
                      const std::vector<std::array<int, 2>>& links) {
  // A default round already holds the full 8 by 6 grid of nulls, so the cells below can be
  // assigned by index.
  json j = _roundData().ToJson();
  // Advances only on cells that hold a block, so ids lists one id per block and none for a "-".
  // Too few ids make at() throw.
  size_t next = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    // The picture's last string is row 0. For {"- 4", "3 -"} the 3 lands at 0,0 with the first id
    // and the 4 at 1,1 with the second.
    std::istringstream cells(rows[rows.size() - 1 - r]);
    std::string cell;
    for (size_t c = 0; cells >> cell; ++c) {
      if (cell == "-") continue;
      j["blockData"][r][c] = {{"r", r},
                              {"c", c},
                              {"id", ids.at(next++)},
                              {"num", cell == "*" ? _block::kStarNum : std::stoi(cell)}};
    }
  }
  j["bindData"] = json::array();
  for (const auto& l : links) j["bindData"].push_back({l[0], l[1]});
  return j.dump();
}

TEST_F(RoundDataTest, ARoundThatCannotBeTrustedIsRefusedWhole) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<int> ids;
    std::vector<std::array<int, 2>> links;
    const char* named;  // part of the refusal
  } cases[] = {
      {"two blocks with one id", {"3 4 5"}, {1, 2, 1}, {}, "block id 1"},
      {"a number below 1", {"3 0"}, {1, 2}, {}, "number 0"},
      {"a number past 20", {"21"}, {1}, {}, "number 21"},
      {"a number between 20 and a star", {"99"}, {1}, {}, "number 99"},
      {"a link to a block not on the board", {"3 4"}, {1, 2}, {{1, 7}}, "block 7"},
      {"a link of a block to itself", {"3 4"}, {1, 2}, {{2, 2}}, "itself"},
      {"a link across a gap", {"3 - 4"}, {1, 2}, {{1, 2}}, "do not touch"},
      {"a link across a diagonal", {"- 4", "3 -"}, {1, 2}, {{1, 2}}, "do not touch"},
      {"a group of four", {"3 4 5 6"}, {1, 2, 3, 4}, {{1, 2}, {2, 3}, {3, 4}}, "group of 4"},
      {"a group of four in a square", {"5 6", "3 4"}, {1, 2, 3, 4}, {{1, 2}, {1, 3}, {3, 4}}, "group of 4"},
  };
  // Each board breaks a single rule. In "3 4 5 6" every link joins two touching blocks, but the
  // chain 1-2-3-4 makes a group of four, one more than allowed; the square shows that the shape
  // doesn't matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rd = _roundData::FromJsonText(RoundText(c.rows, c.ids, c.links));
    // Taken after reading, so a difference later can only come from Validate.
    const std::string before = rd->ToJsonText();
    engine::LogCapture log;
    try {
      rd->Validate();
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    // All grounds for refusal therefore have to be checked before the first repair or warning, or
    // a refused round would be left half mended.
    EXPECT_TRUE(log.Lines().empty()) << "a refusal changes nothing and says nothing more";
    EXPECT_EQ(rd->ToJsonText(), before);
  }
  // The same boards, set right, pass.
  for (auto [rows, ids, links] :
       {std::tuple{std::vector<std::string>{"3 4 5"}, std::vector<int>{1, 2, 3},
                   std::vector<std::array<int, 2>>{}},
        std::tuple{std::vector<std::string>{"20 *"}, std::vector<int>{1, 2},
                   std::vector<std::array<int, 2>>{}},
        std::tuple{std::vector<std::string>{"- 4", "3 5"}, std::vector<int>{1, 2, 3},
                   std::vector<std::array<int, 2>>{{1, 2}, {2, 3}}}}) {
    // 20 and a star are accepted as numbers, and the last board has a legal group of three round a
    // corner: the 3 is linked to the 5 beside it, and the 5 to the 4 above it.
    auto rd = _roundData::FromJsonText(RoundText(rows, ids, links));
    EXPECT_NO_THROW(rd->Validate()) << rows[0];
  }
}

TEST_F(RoundDataTest, ValuesOutOfRangeBecomeTheNearestSoundOne) {
  struct Case {
    const char* member;
    int value;
    int sound;  // -1: left as it was
  } cases[] = {
      {"score", -40, 0},
      {"lineCount", -1, 0},
      {"roundGold", -3, 0},
      {"make20", -2, 0},
      {"starCount", -1, 0},
      {"giftLine", -9, 0},
      {"reliveTime", -1, 0},
      {"videoReliveTime", -1, 0},
      {"starProgress", -1, 0},
      {"starProgress", 7, 6},
      {"starProgress", 6, -1},
      {"maxNum", 3, 5},
      {"maxNum", 35, 20},
      {"maxNum", 17, -1},
      {"phase", 7, 10},
      {"phase", 0, 10},
      {"phase", 40, -1},
      {"score", 2147483647, -1},
      {"giftLine", 2147483647, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.value));
    json j = _roundData().ToJson();
    j["maxNum"] = 12;  // the phase it gives is 10
    // Set after maxNum, so that the cases for maxNum itself replace the 12. A phase of 7 or 0
    // falls back to 10, the phase 12 gives, while 40 is accepted as it is.
    j[c.member] = c.value;
    auto rd = _roundData::FromJson(j);
    engine::LogCapture log;
    rd->Validate();
    const int expected = c.sound < 0 ? c.value : c.sound;
    EXPECT_EQ(rd->ToJson()[c.member].get<int>(), expected);
    // A mended value is reported exactly once under its member's name, and a value left alone
    // causes no warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, c.member), c.sound < 0 ? 0 : 1);
  }
}

TEST_F(RoundDataTest, LinksWrittenTheOtherWayOrTwiceAreTidied) {
  // The lower id comes first in a link, wherever the blocks stand. {8, 4} is turned into {4, 8},
  // which makes the second link a repeat, and the last repeats {6, 8}: one turned, two dropped.
  auto rd = _roundData::FromJsonText(RoundText({"3 4 5"}, {4, 8, 6}, {{8, 4}, {4, 8}, {6, 8}, {6, 8}}));
  engine::LogCapture log;
  rd->Validate();
  EXPECT_EQ(rd->bindData, (std::vector<std::array<int, 2>>{{4, 8}, {6, 8}}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "turned round"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "twice"), 2);
}

TEST_F(RoundDataTest, RenumberingKeepsTheBoardAndItsLinks) {
  // Ids go to blocks from row 0 up: 3, 4 and 5 get -5 and the two ends of the int range, 7 gets 40
  // and 8 gets 0. Validate accepts them all, so ids may be negative, zero or extreme.
  auto rd = _roundData::FromJsonText(
      RoundText({"7 8", "3 4 5"}, {-5, 2147483647, -2147483647 - 1, 40, 0}, {{-5, 2147483647}, {-5, 40}}));
  rd->Validate();
  // The picture holds numbers and gaps but no ids, so it must be the same before and after
  // renumbering.
  const std::string picture = [&] {
    std::string p;
    for (auto& line : rd->blockData)
      for (auto& b : line) p += b ? std::to_string(b->num) + " " : "- ";
    return p;
  }();
  EXPECT_EQ(rd->BlockIdRange(), (std::array<int, 2>{-2147483647 - 1, 2147483647}));
  EXPECT_EQ(rd->RenumberBlocks(), 5);
  EXPECT_EQ(rd->BlockIdRange(), (std::array<int, 2>{1, 5}));
  std::string after;
  for (auto& line : rd->blockData)
    for (auto& b : line) after += b ? std::to_string(b->num) + " " : "- ";
  EXPECT_EQ(after, picture);
  // The 3 at 0,0 was linked to the 4 beside it and the 7 above it.
  const int three = rd->blockData[0][0]->id, four = rd->blockData[0][1]->id, seven = rd->blockData[1][0]->id;
  // Which block gets which new id is left open, so the expected pairs are built from the ids
  // found, lower one first.
  EXPECT_EQ(rd->bindData,
            (std::vector<std::array<int, 2>>{{std::min(three, four), std::max(three, four)},
                                             {std::min(three, seven), std::max(three, seven)}}));
  EXPECT_NO_THROW(rd->Validate());
  // An empty board has no lowest or highest id, and the result is nullopt rather than a made-up
  // range.
  EXPECT_EQ(_roundData().BlockIdRange(), std::nullopt);
}

TEST_F(RoundDataTest, CopyIsDeep) {
  auto rd = Busy();
  auto copy = rd->Copy();
  EXPECT_EQ(copy->ToJsonText(), rd->ToJsonText());
  ASSERT_NE(copy->blockData[0][0], nullptr);
  // This compares pointers: equal ones would mean that both rounds share the block.
  EXPECT_NE(copy->blockData[0][0], rd->blockData[0][0]);

  // Changes a block, a cell, the list of links and a plain member of the copy, so sharing at any
  // of these levels would show in the original.
  copy->blockData[0][0]->num = 19;
  copy->blockData[1][0] = nullptr;
  copy->bindData.clear();
  copy->score = 0;
  EXPECT_EQ(rd->blockData[0][0]->num, 7);
  EXPECT_NE(rd->blockData[1][0], nullptr);
  EXPECT_EQ(rd->bindData.size(), 2u);
  EXPECT_EQ(rd->score, 1234);
}

}  // namespace
}  // namespace bm
