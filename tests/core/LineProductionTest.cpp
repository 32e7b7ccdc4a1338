#include <algorithm>
#include <map>

#include "BoardFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace bm {
namespace {

using test::BoardTest;

class LineTest : public BoardTest {
 protected:
  void SetUp() override {
    // Links are switched off after the base setup, so the entry for "5" set here is the one in
    // force and links do not disturb the tests of numbers.
    BoardTest::SetUp();
    NoLinks();
  }
  // Sets the number range of the round's current largest number (5).
  static void Range(int lo, int hi) { GameConfig::numRange[5] = {lo, hi}; }
  static void NoLinks() { GameConfig::connect["5"] = {{"num", {0, 0}}, {"linkNum", {0, 0}}}; }
  // Every new block makes every link it can: three seeds, three directions each.
  static void MostLinks() { GameConfig::connect["5"] = {{"num", {3, 3}}, {"linkNum", {3, 3}}}; }

  // The numbers of row 0, sorted.
  static std::vector<int> NewRow() {
    std::vector<int> nums;
    for (int c = 0; c < GameConfig::colunm; ++c) nums.push_back(Num(0, c));
    std::sort(nums.begin(), nums.end());
    return nums;
  }
  // The result is sorted because NewRow is, which lets a test compare it directly with a list.
  // When lo is the low end of the range, these numbers cannot have come from a range draw.
  static std::vector<int> Below(int lo) {
    std::vector<int> out;
    for (int n : NewRow())
      if (n < lo) out.push_back(n);
    return out;
  }
  static int CountOnBoard(bool (*match)(const _block&)) {
    int n = 0;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (BlockRef b = At(r, c); b && match(*b)) ++n;
    return n;
  }
  static bool IsStar(const _block& b) { return b.num == _block::kStarNum; }
  // Empties the top rows so that lines can go on rising.
  static void ClearFrom(int row) {
    for (int r = row; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (BlockRef b = At(r, c)) Logic().DeleteBlockObj(b->id);
  }
};

TEST_F(LineTest, TheBoardMovesUpAndRowZeroIsNew) {
  // The last string is row 0 and the one before it is row 1, so the 9 stands at row 1, column 5.
  Board({"7 - 8 - - 9", "1 2 3 4 - 6"});
  BlockRef high = At(1, 5);
  BlockRef low = At(0, 1);
  Logic().ProduceNewLine(false);
  // Comparing pointers shows that the push moves the block objects themselves and updates their r,
  // so a reference taken before the push still names the block on the board.
  EXPECT_EQ(high, At(2, 5));
  EXPECT_EQ(high->r, 2);
  EXPECT_EQ(low, At(1, 1));
  EXPECT_EQ(At(1, 4), nullptr);
  for (int c = 0; c < GameConfig::colunm; ++c) {
    ASSERT_NE(At(0, c), nullptr);
    EXPECT_GT(At(0, c)->id, high->id) << "a new line takes new ids";
  }
  EXPECT_TRUE(test::BoardIsSound());
}

// Lone numbers below the range get a partner in the new line.
TEST_F(LineTest, OrphansBelowTheRangeAreOfferedAgain) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    std::vector<int> offered;  // numbers below the range the new line must hold
  };
  // Each board keeps its small numbers off row 0, so no new block starts under them.
  const Case cases[] = {
      {"one lone 1", {"1 - - - - -", "5 - - - - -"}, {1}},
      {"a lone 1 and a lone 2", {"1 2 - - - -", "5 6 - - - -"}, {1, 2}},
      {"two 1s can still meet", {"1 1 - - - -", "5 6 - - - -"}, {}},
      {"lone numbers inside the range are not offered", {"4 5 - - - -", "6 3 - - - -"}, {}},
  };
  // With 3 as the low end, a 1 or 2 in the new row can only come from the offer to lone numbers.
  // In the last board 3, 4, 5 and 6 are all alone, yet none is below 3, so the expected list is
  // empty.
  Range(3, 6);
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      Logic().InitRoundData();
      engine::Random::Seed(seed);
      Board(c.board);
      Logic().ProduceNewLine(false);
      EXPECT_EQ(Below(3), c.offered) << c.what << ", seed " << seed << "\n" << GameData::BlockDataPicture();
    }
  }
}

TEST_F(LineTest, ALoneNumberAtTheLowEndIsNotForced) {
  Range(3, 9);
  // A 3 can meet the range's own 3s, so it changes nothing: the line is the
  // one drawn from the same seed with the 3 away.
  auto lineFrom = [](const std::vector<std::string>& board, uint64_t seed) {
    Logic().InitRoundData();
    engine::Random::Seed(seed);
    Board(board);
    Logic().ProduceNewLine(false);
    std::vector<int> row;
    for (int c = 0; c < GameConfig::colunm; ++c) row.push_back(Num(0, c));
    return row;
  };
  for (uint64_t seed = 1; seed <= 20; ++seed)
    EXPECT_EQ(lineFrom({"3 - - - - -", "5 - - - - -"}, seed), lineFrom({"- - - - - -", "5 - - - - -"}, seed))
        << "seed " << seed;
}

TEST_F(LineTest, AnOrphanUnderItsOwnNumberIsDrawnAgain) {
  Range(3, 6);
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Logic().InitRoundData();
    engine::Random::Seed(seed);
    Put(0, 0, 1);  // after the push it stands in row 1, above the new block of column 0
    Logic().ProduceNewLine(false);
    // Being alone on the board, 1 is a number to offer, but in column 0 it would start right under
    // its equal, so that column must take another number.
    EXPECT_NE(Num(0, 0), 1) << "seed " << seed;
    // Elsewhere the 1 is offered, unless column 0 was visited first and used it up.
    EXPECT_LE(Below(3).size(), 1u);
  }
}

// Without scissors two linked carriers of a number cannot meet, so for the
// census they are one carrier.
TEST_F(LineTest, TheCutLockedCensusCountsALinkedPairAsOne) {
  struct Case {
    const char* what;
    bool linked, cutUnlocked;
    bool offered;
  };
  const Case cases[] = {
      {"linked, cut locked", true, false, true},
      {"linked, cut unlocked", true, true, false},
      {"unlinked, cut locked", false, false, false},
  };
  Range(3, 6);
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      Logic().InitRoundData();
      GameData::playData.propState = {0, c.cutUnlocked ? 1 : 0, 0};
      engine::Random::Seed(seed);
      Board({"1 1 - - - -", "5 6 - - - -"});
      // Linked with the cut locked, the two 1s count as one carrier, so 1 is lone and the new line
      // holds exactly one 1. In the other two cases the count is 2 and nothing is offered.
      if (c.linked) Link(At(1, 0), At(1, 1));
      Logic().ProduceNewLine(false);
      EXPECT_EQ(Below(3), c.offered ? std::vector<int>{1} : std::vector<int>{})
          << c.what << ", seed " << seed;
    }
  }
}

TEST_F(LineTest, ANewBlockNeverStartsUnderAnEqualNumber) {
  // A range of two numbers makes clashes common.
  Range(3, 4);
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    Logic().InitRoundData();
    engine::Random::Seed(seed);
    // With only 3 and 4 to draw from, the block under a 3 must be a 4 and the other way round, so
    // each line is fully decided: 3 4 3 4 3 4 is followed by 4 3 4 3 4 3.
    Board({"3 4 3 4 3 4"});
    for (int line = 0; line < 4; ++line) {
      Logic().ProduceNewLine(false);
      for (int c = 0; c < GameConfig::colunm; ++c) {
        EXPECT_NE(Num(0, c), Num(1, c)) << "seed " << seed << " column " << c;
        EXPECT_TRUE(Num(0, c) == 3 || Num(0, c) == 4);
      }
    }
  }
}

TEST_F(LineTest, AStarNeverStartsUnderAStar) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Logic().InitRoundData();
    engine::Random::Seed(seed);
    // Once pushed up, these stars leave only column 2, which is empty, and column 5, which holds a
    // 2, as places for a new star.
    Board({"* * - * * 2"});
    // The engine believes one star is out, so one more may come.
    Logic().nextStarLine = 0;
    Logic().curStarCount = 1;
    Logic().ProduceNewLine(true);
    // Row 1 holds stars in columns 0, 1, 3 and 4.
    int stars = 0;
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (Num(0, c) == _block::kStarNum) {
        ++stars;
        EXPECT_TRUE(c == 2 || c == 5) << "seed " << seed << " column " << c;
      }
    EXPECT_EQ(stars, 1);
    // The counter goes from 1 to 2 although five stars now stand on the board: the push adds to it
    // and does not recount.
    EXPECT_EQ(Logic().curStarCount, 2);
  }
}

TEST_F(LineTest, UnderAFullRowOfStarsNoStarIsAttached) {
  Board({"* * * * * *"});
  Logic().ProduceNewLine(true);
  for (int c = 0; c < GameConfig::colunm; ++c) EXPECT_NE(Num(0, c), _block::kStarNum);
  EXPECT_EQ(Logic().curStarCount, 0);
}

TEST_F(LineTest, StarsComeOneAtATimeAndNeverMoreThanTwo) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Logic().InitRoundData();
    Logic().nextStarLine = 0;
    Logic().curStarCount = 0;
    engine::Random::Seed(seed);
    std::vector<int> starsAfter;
    for (int line = 1; line <= 30; ++line) {
      if (line % 6 == 0) {
        // Keep the stars: clear only rows without one, from the top down.
        for (int r = GameConfig::row - 1; r >= 4; --r)
          for (int c = 0; c < GameConfig::colunm; ++c)
            if (BlockRef b = At(r, c); b && !IsStar(*b)) Logic().DeleteBlockObj(b->id);
      }
      Logic().ProduceNewLine(true);
      starsAfter.push_back(CountOnBoard(IsStar));
    }
    // The first timed line brings a star; the second comes 3 to 5 lines later.
    EXPECT_EQ(starsAfter[0], 1) << "seed " << seed;
    // This is an index from 0 and the first star is at index 0, so it is also the number of lines
    // from the first star to the second. If no second star came it would be 30 and fail the upper
    // bound.
    auto second = std::find(starsAfter.begin(), starsAfter.end(), 2) - starsAfter.begin();
    EXPECT_GE(second, 3) << "seed " << seed;
    EXPECT_LE(second, 5) << "seed " << seed;
    EXPECT_LE(*std::max_element(starsAfter.begin(), starsAfter.end()), 2);
    EXPECT_EQ(Logic().curStarCount, 2);
  }
}

TEST_F(LineTest, GiftAndGoldRideOnDifferentBlocksAndNeverOnAStar) {
  GameData::playData.playTime = 3;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    Logic().InitRoundData();
    // A gift, a star and a gold block are all made due in the same push, so the engine has to find
    // three different blocks in one row of six.
    Round().giftLine = 0;
    Logic().nextStarLine = 0;
    Logic().curStarCount = 0;
    Logic().nextGoldLine = 0;
    Logic().curGoldCount = 0;
    engine::Random::Seed(seed);
    Logic().ProduceNewLine(true);
    int star = -1, gift = -1, gold = -1;
    for (int c = 0; c < GameConfig::colunm; ++c) {
      BlockRef b = At(0, c);
      if (IsStar(*b)) star = c;
      if (b->isDraw) gift = c;
      if (b->isGold) gold = c;
    }
    ASSERT_GE(star, 0);
    ASSERT_GE(gift, 0);
    ASSERT_GE(gold, 0);
    EXPECT_NE(gift, star);
    EXPECT_NE(gold, star);
    EXPECT_NE(gold, gift);
    EXPECT_EQ(Round().giftLine, 2147483647) << "one gift per round";
    EXPECT_EQ(Logic().curGoldCount, 1);
  }
}

TEST_F(LineTest, TheGiftAndGoldGates) {
  struct Case {
    const char* what;
    int playTime, giftLine, nextGoldLine, curGoldCount;
    bool gift, gold;
  };
  const Case cases[] = {
      {"armed gift from the third round", 3, 0, 5, 1, true, false},
      {"no gift before the third round", 2, 0, 5, 1, false, false},
      {"no gift until the score arms it", 5, 2147483647, 5, 1, false, false},
      {"gold when the countdown runs out and none is on the board", 0, 2147483647, 1, 0, false, true},
      {"no gold while one is on the board", 0, 2147483647, 1, 1, false, false},
      {"no gold before the countdown runs out", 0, 2147483647, 2, 0, false, false},
  };
  for (const Case& c : cases) {
    Logic().InitRoundData();
    GameData::playData.playTime = c.playTime;
    Round().giftLine = c.giftLine;
    Logic().nextGoldLine = c.nextGoldLine;
    Logic().curGoldCount = c.curGoldCount;
    Logic().nextStarLine = 9;
    Logic().ProduceNewLine(true);
    int gifts = 0, gold = 0;
    for (int c2 = 0; c2 < GameConfig::colunm; ++c2) {
      gifts += At(0, c2)->isDraw;
      gold += At(0, c2)->isGold;
    }
    EXPECT_EQ(gifts, c.gift ? 1 : 0) << c.what;
    EXPECT_EQ(gold, c.gold ? 1 : 0) << c.what;
    // The countdown drops by one in each of these pushes: from 1 it reaches 0 and gold may come,
    // from 2 it reaches 1 and none does. Placing gold does not restart it here, since that case
    // also ends at 0.
    EXPECT_EQ(Logic().nextGoldLine, c.nextGoldLine - 1) << c.what;
    EXPECT_EQ(Logic().nextStarLine, 8) << c.what;
  }
}

TEST_F(LineTest, LinksNeverMakeAGroupOfFour) {
  MostLinks();
  Range(1, 9);
  int groupsOfThree = 0;
  for (uint64_t seed = 1; seed <= 80; ++seed) {
    Logic().InitRoundData();
    engine::Random::Seed(seed);
    // Row 1 after the push: a group of three, a pair and loners.
    Board({"2 3 4 5 6 7"});
    Link(At(0, 0), At(0, 1));
    Link(At(0, 1), At(0, 2));
    Link(At(0, 3), At(0, 4));
    // This is a copy taken before the push, so the links that the push adds can be told apart from
    // the three made here.
    auto before = Round().bindData;
    Logic().ProduceNewLine(false);
    ASSERT_TRUE(test::BoardIsSound()) << "seed " << seed;
    ASSERT_TRUE(test::NewLinksAreSound(before)) << "seed " << seed;
    // The old group is full: nothing new joins it.
    EXPECT_EQ(Logic().GetLinkBlockNum(At(1, 0)->id), 3);
    // A seed in a pair links only to a partner that is alone.
    for (int c = 0; c < GameConfig::colunm; ++c) {
      int size = Logic().GetLinkBlockNum(At(0, c)->id);
      // This counts blocks rather than groups, so a group lying wholly in the row adds 3; only
      // whether the sum is above zero matters.
      groupsOfThree += size == 3;
    }
  }
  EXPECT_GT(groupsOfThree, 0) << "the links never grew a group to three; the test proves nothing";
}

TEST_F(LineTest, LinksNeverTouchAStarOrATwenty) {
  MostLinks();
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Logic().InitRoundData();
    engine::Random::Seed(seed);
    Board({"* 20 * 20 * 20"});
    Logic().ProduceNewLine(false);
    for (int c = 0; c < GameConfig::colunm; ++c) EXPECT_EQ(Logic().GetLinkBlockNum(At(1, c)->id), 1);
    // With every upward partner refused, the new row links only within itself.
    EXPECT_FALSE(Round().bindData.empty()) << "seed " << seed;
  }
  // A star that rides on the new line is never a seed nor a partner.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Logic().InitRoundData();
    engine::Random::Seed(seed);
    Logic().nextStarLine = 0;
    Logic().curStarCount = 0;
    auto before = Round().bindData;
    Logic().ProduceNewLine(true);
    EXPECT_TRUE(test::NewLinksAreSound(before)) << "seed " << seed;
  }
}

TEST_F(LineTest, GroupQueries) {
  Board({"1 2 3 4 5 6"});
  BlockRef a = At(0, 0), b = At(0, 1), c = At(0, 2), d = At(0, 3);
  // The first call names c before b, yet the pair is stored as b, c, and repeating it the other
  // way round adds nothing, so four calls leave two pairs.
  Logic().SetBlockBind(0, 2, 0, 1);
  Logic().SetBlockBind(0, 1, 0, 2);  // the same pair again
  Logic().SetBlockBind(0, 0, 0, 1);
  Logic().SetBlockBind(0, 4, 3, 3);  // an empty cell links nothing
  ASSERT_EQ(Round().bindData.size(), 2u);
  EXPECT_EQ(Round().bindData[0], (std::array<int, 2>{b->id, c->id}));
  // The list starts with the block asked about and goes outward along the links: c is tied to b
  // and b to a, so a is reached through b.
  EXPECT_EQ(Logic().GetLinkBlockList(c->id), (std::vector<int>{c->id, b->id, a->id}));
  EXPECT_EQ(Logic().GetLinkBlockList(a->id), (std::vector<int>{a->id, b->id, c->id}));
  EXPECT_EQ(Logic().GetLinkBlockNum(d->id), 1);
  EXPECT_TRUE(Logic().CheckIsBind(a->id, c->id));
  EXPECT_TRUE(Logic().CheckIsBind(d->id, d->id));
  EXPECT_FALSE(Logic().CheckIsBind(a->id, d->id));
}

TEST_F(LineTest, PropsAreUnlockedByTheirOwnEntry) {
  // The entries stand for Time, Cut and Boom in that order. Gold and SpinNum come out locked
  // although two entries are 1.
  GameData::playData.propState = {1, 0, 1};
  EXPECT_TRUE(Logic().IsPropUnlock(ItemType::Time));
  EXPECT_FALSE(Logic().IsPropUnlock(ItemType::Cut));
  EXPECT_TRUE(Logic().IsPropUnlock(ItemType::Boom));
  EXPECT_FALSE(Logic().IsPropUnlock(ItemType::Gold));
  EXPECT_FALSE(Logic().IsPropUnlock(ItemType::SpinNum));
  GameData::playData.propState = {0, 2, 0};
  EXPECT_FALSE(Logic().IsPropUnlock(ItemType::Cut)) << "only 1 means unlocked";
}

class MaxNumTest : public BoardTest {
 protected:
  // Lets 1.5 s of game time pass and returns the milestone windows asked for.
  std::vector<std::string> MarkersAfterASecond() {
    engine::LogCapture log;
    Frames(1.5f);
    std::vector<std::string> shown;
    // A search with rfind from position 0 can match only at the start of the text, which makes it
    // a prefix test.
    for (auto& line : log.Lines())
      if (line.text.rfind("MarkerWindow:", 0) == 0) shown.push_back(line.text);
    return shown;
  }
};

TEST_F(MaxNumTest, TheLargestNumberSetsThePhase) {
  struct Case {
    int num, maxNum, phase;
  };
  for (Case c : {Case{6, 6, 5}, Case{9, 9, 5}, Case{10, 10, 10}, Case{14, 14, 10}, Case{15, 15, 15},
                 Case{19, 19, 15}, Case{4, 5, 5}}) {
    // Each case needs a fresh round because a smaller number does not lower the largest one: a
    // round starts at 5, so a 4 leaves it at 5.
    Logic().InitRoundData();
    Logic().UpdateMaxNum(c.num);
    EXPECT_EQ(Round().maxNum, c.maxNum) << c.num;
    // In these cases the phase is the largest number rounded down to a multiple of 5: 14 gives 10
    // and 19 gives 15.
    EXPECT_EQ(Round().phase, c.phase) << c.num;
  }
}

TEST_F(MaxNumTest, TwentiesCountAndTheSecondOneWaitsToBeTakenOff) {
  Logic().UpdateMaxNum(20);
  EXPECT_EQ(Round().make20, 1);
  EXPECT_EQ(Logic().item20_num, 0) << "the first 20 stays";
  EXPECT_EQ(Round().phase, 20);
  Logic().UpdateMaxNum(20);
  EXPECT_EQ(Round().make20, 2);
  EXPECT_EQ(Logic().item20_num, 1);
  EXPECT_EQ(Round().phase, 40);
  Logic().UpdateMaxNum(12);
  EXPECT_EQ(Round().phase, 40);
}

TEST_F(MaxNumTest, MilestoneWindowsOpenASecondLater) {
  struct Case {
    GameModel mode;
    int num;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {GameModel::Normal_5, 15, {"MarkerWindow:15"}},
      {GameModel::Normal_15, 15, {}},
      {GameModel::Normal_5, 20, {"MarkerWindow:20"}},
      {GameModel::Normal_5, 12, {}},
  };
  for (const Case& c : cases) {
    GameData::selectModel = c.mode;
    Logic().InitRoundData();
    engine::LogCapture early;
    Logic().UpdateMaxNum(c.num);
    // Nothing may show by 0.9 s, and the helper then runs 1.5 s more, so an expected window must
    // open between 0.9 s and 2.4 s.
    Frames(0.9f);
    EXPECT_FALSE(early.Contains("MarkerWindow:")) << GameModelName(c.mode) << " " << c.num;
    EXPECT_EQ(MarkersAfterASecond(), c.shown) << GameModelName(c.mode) << " " << c.num;
  }
}

TEST_F(MaxNumTest, TheMarkerForTenIsShownOnceInAPlayersLife) {
  Logic().UpdateMaxNum(10);
  EXPECT_EQ(MarkersAfterASecond(), std::vector<std::string>{"MarkerWindow:10"});
  EXPECT_TRUE(GameData::playData.isUnlock10);
  // The flag lives in playData, which a new round does not clear, so reaching 10 again in another
  // round shows nothing.
  Logic().InitRoundData();
  Logic().UpdateMaxNum(10);
  EXPECT_TRUE(MarkersAfterASecond().empty());
  EXPECT_FALSE(GameData::playData.isUnlock15);
  Logic().UpdateMaxNum(15);
  // The flag is set by the time UpdateMaxNum returns, with no game time passed, while the window
  // itself comes later.
  EXPECT_TRUE(GameData::playData.isUnlock15);
}

}  // namespace
}  // namespace bm
