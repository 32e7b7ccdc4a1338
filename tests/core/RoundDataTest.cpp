#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/_roundData.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

using json = nlohmann::ordered_json;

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
  ASSERT_EQ(j["blockData"].size(), 8u);
  for (auto& line : j["blockData"]) EXPECT_EQ(line.size(), 6u);
  EXPECT_TRUE(j["blockData"][3][3].is_null());
  EXPECT_EQ(Keys(j["blockData"][0][0]),
            (std::vector<std::string>{"r", "c", "id", "num", "isGold", "isDraw"}));
  EXPECT_EQ(j["gameMode"], 3);
  EXPECT_EQ(j["usingSkill"], 4);
  EXPECT_EQ(j["isOpenGiftBox"], true);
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
  for (Case c : {Case{0.2f, "0.2"}, Case{12.5f, "12.5"}, Case{1.0f / 3.0f, "0.333333"}, Case{61.3f, "61.3"},
                 Case{0.0f, "0.0"}, Case{14.0f, "14.0"}}) {
    rd.roundTime = c.value;
    std::string text = rd.ToJsonText();
    EXPECT_NE(text.find(std::string("\"roundTime\":") + c.text + ","), std::string::npos) << text;
  }
  rd.roundDuration = 0.1f;
  EXPECT_EQ(rd.ToJsonText().find("0.100000"), std::string::npos);
  EXPECT_NE(rd.ToJsonText().find("\"roundDuration\":0.1,"), std::string::npos);
}

TEST_F(RoundDataTest, ARoundSurvivesWritingAndReading) {
  auto rd = Busy();
  std::string text = rd->ToJsonText();
  auto back = _roundData::FromJsonText(text);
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
  EXPECT_EQ(back->blockData[0][0]->id, rd->blockData[0][0]->id);
  EXPECT_EQ(back->bindData, rd->bindData);
}

TEST_F(RoundDataTest, ReadersTakeAnyOrderAndKeepDefaultsForMissingMembers) {
  auto rd = _roundData::FromJsonText(R"({"maxNum": 12, "bindData": [[1, 2]], "score": 30,
      "blockData": [[null, {"num": 4, "id": 9}]]})");
  EXPECT_EQ(rd->score, 30);
  EXPECT_EQ(rd->maxNum, 12);
  EXPECT_EQ(rd->phase, 5);
  EXPECT_EQ(rd->happyDraw, 1);
  EXPECT_EQ(rd->giftLine, 0);
  EXPECT_EQ(rd->gameMode, GameModel::Guide);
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
                 Case{R"({"blockData": [[{"num": "x"}]]})", "blockData"}, Case{"[1, 2]", "not a JSON object"},
                 Case{"{", "not valid JSON"}}) {
    try {
      _roundData::FromJsonText(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST_F(RoundDataTest, CopyIsDeep) {
  auto rd = Busy();
  auto copy = rd->Copy();
  EXPECT_EQ(copy->ToJsonText(), rd->ToJsonText());
  ASSERT_NE(copy->blockData[0][0], nullptr);
  EXPECT_NE(copy->blockData[0][0], rd->blockData[0][0]);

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
