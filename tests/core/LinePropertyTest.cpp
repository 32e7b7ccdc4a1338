#include <map>

#include "BoardFixture.h"
#include "engine/core/Random.h"

namespace bm {
namespace {

class LinePropertyTest : public test::BoardTest {
 protected:
  struct Census {
    std::map<int, std::vector<int>> carriers;  // number -> ids
  };
  static Census Take() {
    Census census;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (BlockRef b = At(r, c)) census.carriers[b->num].push_back(b->id);
    return census;
  }
  // Whether `num` was a number no block could meet before the line.
  static bool WasOrphan(const Census& before, int num, bool cutLocked) {
    auto it = before.carriers.find(num);
    if (it == before.carriers.end()) return false;
    const auto& ids = it->second;
    return ids.size() == 1 || (cutLocked && ids.size() == 2 && Logic().CheckIsBind(ids[0], ids[1]));
  }
  // What the engine should believe after blocks left the board by hand.
  static void Recount() {
    int stars = 0, gold = 0;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (BlockRef b = At(r, c)) {
          stars += b->num == _block::kStarNum;
          gold += b->isGold;
        }
    Logic().curStarCount = stars;
    Logic().curGoldCount = gold;
  }
  static void ClearFrom(int row) {
    for (int r = row; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (BlockRef b = At(r, c)) Logic().DeleteBlockObj(b->id);
    Recount();
  }
};

// Thousands of timed lines over many seeds, modes and phases, with the top
// rows cleared whenever the board fills: after every line every invariant of
// the board and of the new row holds.
TEST_F(LinePropertyTest, EveryLineKeepsTheBoardSound) {
  const GameModel modes[] = {GameModel::Challenge, GameModel::Normal_5, GameModel::Normal_10,
                             GameModel::Normal_15};
  int lines = 0, stars = 0, gifts = 0, gold = 0, orphans = 0, links = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::Seed(seed * 7919);
    GameData::selectModel = modes[seed % 4];
    GameData::playData.playTime = static_cast<int>(seed % 5);
    GameData::playData.propState = {0, seed % 3 == 0 ? 1 : 0, 0};
    LogicMgr::Reset();  // a round set-up starts the counters afresh
    Logic().InitBlockPos();
    Logic().InitRoundData();
    Logic().InitBlockByModel();
    ASSERT_TRUE(test::BoardIsSound()) << "first fill, seed " << seed;
    const bool cutLocked = !Logic().IsPropUnlock(ItemType::Cut);

    for (int line = 0; line < 100; ++line, ++lines) {
      // The round goes on: numbers grow, the score arms a gift now and then,
      // stars pair off, and full boards lose their top rows.
      if (line % 10 == 9) Logic().UpdateMaxNum(std::min(20, Round().maxNum + 1));
      if (line % 33 == 0) Round().giftLine = 0;
      if (line % 25 == 24) {
        for (int r = 0; r < GameConfig::row; ++r)
          for (int c = 0; c < GameConfig::colunm; ++c)
            if (BlockRef b = At(r, c); b && b->num == _block::kStarNum) Logic().DeleteBlockObj(b->id);
        Recount();
        if (Logic().curStarCount == 0) Logic().nextStarLine = engine::Random::Range(1, 3);
      }
      if (At(GameConfig::row - 1, 0) || At(GameConfig::row - 2, 3)) ClearFrom(engine::Random::Range(2, 5));

      Census before = Take();
      auto pairsBefore = Round().bindData;
      auto [lo, hi] = GameConfig::GetNumRange();
      Logic().ProduceNewLine(true);

      std::string where = "seed " + std::to_string(seed) + " line " + std::to_string(line);
      ASSERT_TRUE(test::BoardIsSound()) << where;
      ASSERT_TRUE(test::NewLinksAreSound(pairsBefore)) << where;
      links += static_cast<int>(Round().bindData.size() - pairsBefore.size());
      int starsOnBoard = 0;
      for (int r = 0; r < GameConfig::row; ++r)
        for (int c = 0; c < GameConfig::colunm; ++c)
          if (BlockRef b = At(r, c)) {
            starsOnBoard += b->num == _block::kStarNum;
            EXPECT_FALSE(b->num == _block::kStarNum && (b->isGold || b->isDraw)) << where;
            EXPECT_FALSE(b->isGold && b->isDraw) << where;
          }
      EXPECT_LE(starsOnBoard, 2) << where;
      EXPECT_EQ(starsOnBoard, Logic().curStarCount) << where;

      std::map<int, int> offered;
      for (int c = 0; c < GameConfig::colunm; ++c) {
        BlockRef b = At(0, c);
        ASSERT_NE(b, nullptr) << where;
        BlockRef above = At(1, c);
        EXPECT_TRUE(!above || above->num != b->num) << where << " column " << c;
        stars += b->num == _block::kStarNum;
        gifts += b->isDraw;
        gold += b->isGold;
        if (b->num == _block::kStarNum) continue;
        if (b->num < lo) {
          ++offered[b->num];
          EXPECT_TRUE(WasOrphan(before, b->num, cutLocked)) << where << ": " << b->num << " below " << lo;
        } else {
          EXPECT_LE(b->num, hi) << where;
        }
      }
      for (auto [num, count] : offered) {
        EXPECT_EQ(count, 1) << where << ": an orphan is offered once";
        ++orphans;
      }
    }
  }
  EXPECT_GE(lines, 3000);
  // The run saw every kind of attachment, or it proves less than it claims.
  EXPECT_GT(stars, 0);
  EXPECT_GT(gifts, 0);
  EXPECT_GT(gold, 0);
  EXPECT_GT(orphans, 0);
  EXPECT_GT(links, 0);
}

}  // namespace
}  // namespace bm
