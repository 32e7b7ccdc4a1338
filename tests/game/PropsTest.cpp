// The prop buttons end to end: pressed with the mouse, paid from stock or gold
// exactly once, the scissors and the bomb acting on the board until it settles.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "PropsFixture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/store/KeyValueStore.h"
#include "meta/GoldShortageWindow.h"
#include "support/BoardInvariants.h"

namespace bm {
namespace {

using test::PropsTest;

bool On(engine::Node* button, const std::string& path) { return button->Find(path)->activeSelf(); }
std::string Txt(engine::Node* button, const std::string& path) {
  return button->Find(path)->GetComponent<engine::Text>()->text;
}

TEST_F(PropsTest, ButtonsShowLockStockOrPrice) {
  Board({"3 5 7 9 2 4"});
  Props(0, 500);
  // This puts each button in a different condition: the first has 2 in stock, the second is
  // locked, the third is unlocked but empty and so shows its price.
  Player().prop[0].num = 2;
  Player().propState = {1, 0, 1};
  Open();
  engine::Node* time = Button(ItemType::Time);
  EXPECT_TRUE(On(time, "unlock/num"));
  EXPECT_FALSE(On(time, "unlock/price"));
  EXPECT_EQ(Txt(time, "unlock/num/txt"), "2");
  engine::Node* cut = Button(ItemType::Cut);
  EXPECT_FALSE(On(cut, "unlock"));
  EXPECT_TRUE(On(cut, "lock"));
  engine::Node* boom = Button(ItemType::Boom);
  EXPECT_FALSE(On(boom, "unlock/num"));
  EXPECT_TRUE(On(boom, "unlock/price"));
  EXPECT_EQ(Txt(boom, "unlock/price/txt"), std::to_string(Price(ItemType::Boom)));
  EXPECT_EQ(Txt(Screen().cancleBoomProp, "unlock/price/txt"), std::to_string(Price(ItemType::Boom)));

  Run();
  TapNode(cut);
  EXPECT_EQ(LastMsg(), "道具未解锁");
  EXPECT_EQ(GameData::gameState, GameState::Running);
}

// Each prop bought or taken from stock by a double press (and, for the bomb, a
// double touch of its target) costs exactly one.
TEST_F(PropsTest, ADoubleClickPaysOnce) {
  struct Case {
    ItemType type;
    int stock;
    int goldAbovePrice;
  };
  // Without stock the player starts with the price plus the extra, so {Cut, 0, 7} must end with 7
  // gold. With stock the gold must not move and the count drops by one: {Time, 2, 0} ends with 1,
  // where a second payment would leave 0.
  for (const Case& k : {Case{ItemType::Time, 0, 0}, Case{ItemType::Time, 2, 0}, Case{ItemType::Cut, 0, 7},
                        Case{ItemType::Cut, 1, 0}, Case{ItemType::Boom, 0, 0}, Case{ItemType::Boom, 3, 5}}) {
    SCOPED_TRACE(static_cast<int>(k.type) * 100 + k.stock);
    // Each case needs a fresh screen and player. GoogleTest has already run SetUp and will run
    // TearDown after the body, so tearing down first keeps the calls paired.
    TearDown();
    SetUp();
    // The link gives the scissors something to cut; without one they cost nothing and the Cut
    // cases would fail. The bomb, aimed at row 0, clears rows 0 to 2 and leaves the 6.
    Board({"- - 6 - - -", "- - 4 - - -", "3 5 7 9 2 4", "8 1 6 2 7 5"});
    Link(1, 0, 1, 1);
    const int gold = GameConfig::propPrice[static_cast<size_t>(k.type)] + k.goldAbovePrice;
    Props(0, gold);
    Player().prop[static_cast<size_t>(k.type)].num = k.stock;
    Open();
    Run();
    if (k.type == ItemType::Boom) {
      // The bomb's second press would land on its cancel button; the double touch is on the target.
      TapNode(Button(k.type));
      ASSERT_EQ(GameData::gameState, GameState::UsingProp);
      // The position is copied before the first tap, because that tap sets off the bomb and the
      // view may be gone by the second.
      const engine::Vec3 target = View(0, 2)->go->position();
      Tap(target);
      Tap(target);
    } else {
      DoubleTap(Button(k.type));
    }
    Settle();
    if (k.stock > 0) {
      EXPECT_EQ(Stock(k.type), k.stock - 1);
      EXPECT_EQ(Player().Gold(), gold);
    } else {
      EXPECT_EQ(Stock(k.type), 0);
      EXPECT_EQ(Player().Gold(), gold - Price(k.type));
    }
    EXPECT_EQ(GameData::gameState, GameState::Running);
    EXPECT_EQ(Round().usingSkill, SkillType::Null);
    EXPECT_TRUE(test::BoardIsSound());
    // With exceptions turned off, unreadable text parses to a discarded value, so the next
    // assertion fails instead of a throw. The -1 defaults below make a missing field fail too, as
    // no expected amount is negative.
    const nlohmann::json saved =
        nlohmann::json::parse(engine::KeyValueStore::Default().GetString("playerData"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.value("gold", -1), Player().Gold()) << "the payment is saved";
    EXPECT_EQ(saved["prop"][static_cast<size_t>(k.type)].value("num", -1), Stock(k.type));
  }
}

TEST_F(PropsTest, GoldOneShortBuysNothingAndOffersThePropForAVideo) {
  Board({"3 5 7 9 2 4"});
  Link(0, 0, 0, 1);
  Props(0, 0);
  Open();
  Run();
  for (ItemType type : {ItemType::Time, ItemType::Cut, ItemType::Boom}) {
    SCOPED_TRACE(static_cast<int>(type));
    Player().SetGold(Price(type) - 1);
    TapNode(Button(type));
    Frames(1.2f);
    EXPECT_EQ(Player().Gold(), Price(type) - 1);
    EXPECT_EQ(Stock(type), 0);
    GoldShortageWindow* shortage = GoldShortageWindow::instance();
    ASSERT_NE(shortage, nullptr);
    EXPECT_TRUE(shortage->IsShow());
    EXPECT_EQ(shortage->type, ShortageType::Prop);
    EXPECT_EQ(shortage->propType, type);
    EXPECT_EQ(GameData::gameState, GameState::Pause) << "the round waits behind the offer";
    TapNode(shortage->closeBtn);
    EXPECT_FALSE(WindowManager::instance().isShow(WindowType::GoldShortageWindow));
    EXPECT_EQ(GameData::gameState, GameState::Running);
  }
}

TEST_F(PropsTest, ExtraTimeFliesThenRunsAndCannotStartTwice) {
  Board({"3 5 7 9 2 4"});
  // One piece is still in stock at the second press, so its refusal comes from the running extra
  // time and not from an empty stock.
  Props(2, 0);
  Open();
  Run();
  TapNode(Button(ItemType::Time));
  EXPECT_EQ(GameData::gameState, GameState::UsingProp) << "the icon flies";
  EXPECT_EQ(Stock(ItemType::Time), 1) << "paid at the press";
  Frames(GameWindow::kTimeIconFlight + 0.1f);
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_GT(Round().extendTime, 0);
  EXPECT_TRUE(Screen().plusTimeBar->node()->activeSelf());
  const float roundTime = Round().roundTime;
  Frames(0.5f);
  EXPECT_EQ(Round().roundTime, roundTime) << "the round clock stands while extra time runs";

  TapNode(Button(ItemType::Time));
  EXPECT_EQ(LastMsg(), "额外时间进行中");
  EXPECT_EQ(Stock(ItemType::Time), 1);
}

TEST_F(PropsTest, ScissorsCutEveryLinkAndTheBoardSettles) {
  // The two 2s in column 4 lie one above the other and stay apart only while linked. Cutting that
  // link lets them merge into the 3 expected at (0, 4); the other two links join unequal numbers.
  Board({"- - - - - -", "9 8 - - 2 3", "3 5 7 4 2 6"});
  Link(1, 0, 1, 1);
  Link(0, 0, 0, 1);
  Link(1, 4, 0, 4);
  Props(1, 0);
  Open();
  Run();
  ASSERT_EQ(Screen().linkGoDic.size(), 3u);
  TapNode(Button(ItemType::Cut));
  EXPECT_EQ(GameData::gameState, GameState::UsingProp);
  Frames(GameWindow::kCutBreak + 0.05f);
  EXPECT_TRUE(Round().bindData.empty()) << "all three links are cut";
  EXPECT_TRUE(Screen().linkGoDic.empty());
  Settle();
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_EQ(Stock(ItemType::Cut), 0);
  EXPECT_TRUE(test::BoardIsSound());
  EXPECT_EQ(Num(0, 4), 3) << "the cut twos merged into a 3";

  // No link left: the scissors say so and cost nothing.
  Player().SetGold(1000);
  // The stock is used up by now, so only gold could pay for this press.
  TapNode(Button(ItemType::Cut));
  EXPECT_EQ(LastMsg(), GameConfig::GetContext("Tip_NoLink"));
  EXPECT_EQ(Player().Gold(), 1000);
}

TEST_F(PropsTest, TheBombClearsThreeRowsInsideTheBoard) {
  struct Case {
    int row;           // the touched block's row
    int firstCleared;  // lowest row of the window
  };
  for (const Case& k : {Case{0, 0}, Case{3, 2}, Case{GameConfig::row - 1, GameConfig::row - 3}}) {
    SCOPED_TRACE(k.row);
    TearDown();
    SetUp();
    // Full rows in a pattern of three, so rows that fall three never land on an equal number.
    const char* pattern[] = {"1 2 3 4 5 6", "7 8 9 10 11 12", "13 14 15 16 17 18"};
    std::vector<std::string> rows;
    for (int r = GameConfig::row - 1; r >= 0; --r) rows.push_back(pattern[r % 3]);
    Board(rows);
    Props(1, 0);
    Open();
    Run();
    std::vector<int> before;
    for (int r = 0; r < GameConfig::row; ++r) before.push_back(Num(r, 0));
    TapNode(Button(ItemType::Boom));
    EXPECT_TRUE(Screen().skillMask->activeSelf());
    EXPECT_TRUE(Screen().cancleBoomProp->activeSelf());
    TapBlock(k.row, 3);
    EXPECT_TRUE(Screen().selectBoomMask->activeSelf());
    EXPECT_FLOAT_EQ(Screen().selectBoomMask->localPosition.y, Cell(k.firstCleared + 1, 0).y)
        << "the highlight sits on the middle row";
    EXPECT_FALSE(Screen().skillMask->activeSelf());
    Settle();
    EXPECT_FALSE(Screen().selectBoomMask->activeSelf());
    EXPECT_EQ(GameData::gameState, GameState::Running);
    EXPECT_TRUE(test::BoardIsSound());
    // The rows above the window fell three rows; nothing stays above them.
    for (int r = 0; r < GameConfig::row; ++r) {
      const int from = r < k.firstCleared ? r : r + 3;
      EXPECT_EQ(Num(r, 0), from < GameConfig::row ? before[static_cast<size_t>(from)] : 0) << "row " << r;
    }
  }
}

// Three rows going at once: the board shakes from the cast through the blast, each cleared
// block goes in a blast of its own on its cell, and the board comes back to rest.
TEST_F(PropsTest, TheBombShakesTheBoardAndBlastsTheClearedRows) {
  Board({"1 2 3 4 5 6", "7 8 9 10 11 12", "13 14 15 16 17 18", "1 2 3 4 5 6"});
  Props(1, 0);
  Open();
  Run();
  engine::Node* board = Screen().blockParent->parent();
  ASSERT_NE(board, nullptr);
  const engine::Vec3 rest = board->localPosition;
  const engine::Vec3 blockRest = View(1, 2)->go->localPosition;
  // Where rows 0..2 are drawn at rest: each of their blocks goes in a blast of its own there.
  std::vector<engine::Vec3> cells;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      cells.push_back(Screen().blockParent->TransformPoint(Cell(r, c)));
  TapNode(Button(ItemType::Boom));
  TapBlock(1, 2);
  auto away = [&] { return std::hypot(board->localPosition.x - rest.x, board->localPosition.y - rest.y); };
  float shakeMost = 0, blockMost = 0;
  for (float t = 0; t < 0.9f; t += kFrame) {
    Frame();
    shakeMost = std::max(shakeMost, away());
    if (Block* v = View(1, 2))
      blockMost = std::max(
          blockMost, std::hypot(v->go->localPosition.x - blockRest.x, v->go->localPosition.y - blockRest.y));
  }
  EXPECT_GT(shakeMost, 4.0f) << "the board shakes while the rows wait to go";
  EXPECT_GT(blockMost, 4.0f) << "the noted blocks shake on the board";
  std::vector<engine::Vec3> blasts;
  float blastMost = 0;
  for (float t = 0; t < 0.3f && blasts.empty(); t += kFrame) {
    Frame();
    for (const auto& fx : Screen().effectParent->children()) {
      auto* anim = fx->GetComponent<engine::SkeletonAnimation>();
      if (fx->activeSelf() && anim && anim->AnimationName() == "bomb blast") blasts.push_back(fx->position());
    }
  }
  for (float t = 0; t < 0.3f; t += kFrame) {
    Frame();
    blastMost = std::max(blastMost, away());
  }
  ASSERT_EQ(blasts.size(), cells.size()) << "one blast per cleared block";
  for (const engine::Vec3& cell : cells) {
    const bool hit = std::any_of(blasts.begin(), blasts.end(), [&](const engine::Vec3& b) {
      // The board may stand a few pixels off while it shakes.
      return std::hypot(b.x - cell.x, b.y - cell.y) < 25.0f;
    });
    EXPECT_TRUE(hit) << "no blast on the cell at " << cell.x << "," << cell.y;
  }
  EXPECT_GT(blastMost, 4.0f) << "the blast jolts the board";
  Settle();
  EXPECT_NEAR(board->localPosition.x, rest.x, 0.01f);
  EXPECT_NEAR(board->localPosition.y, rest.y, 0.01f);
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_TRUE(test::BoardIsSound());
}

// The bomb's and the star's aim both leave by either cancel button: nothing paid, no
// charge taken, the round running, and a touch afterwards clears nothing.
TEST_F(PropsTest, CancellingTheAimCostsNothing) {
  for (SkillType skill : {SkillType::Boom, SkillType::Star}) {
    SCOPED_TRACE(static_cast<int>(skill));
    TearDown();
    SetUp();
    Board({"3 5 7 9 2 4"});
    Props(0, 1000);
    Round().starCount = 1;
    Open();
    Run();
    auto aim = [&] {
      TapNode(skill == SkillType::Boom ? Button(ItemType::Boom) : Screen().starSkillGo);
      ASSERT_EQ(Round().usingSkill, skill);
    };
    // The bomb's own picture stands in the mask as a cancel; the star has the button only.
    std::vector<engine::Node*> cancels{Screen().cancleBoomBtn};
    if (skill == SkillType::Boom) cancels.push_back(Screen().cancleBoomProp);
    for (engine::Node* cancel : cancels) {
      aim();
      EXPECT_TRUE(cancel->activeInHierarchy()) << "the cancel shows";
      TapNode(cancel);
      EXPECT_EQ(GameData::gameState, GameState::Running);
      EXPECT_EQ(Round().usingSkill, SkillType::Null);
      EXPECT_FALSE(Screen().skillMask->activeSelf());
    }
    TapBlock(0, 0);
    Settle();
    EXPECT_EQ(Player().Gold(), 1000);
    EXPECT_EQ(Round().starCount, 1) << "no star charge taken";
    EXPECT_EQ(Num(0, 0), 3) << "a touch after the cancel clears nothing";
  }
}

// The gold display goes while a target is chosen and comes back after, whichever way the
// choice ends: cast or cancelled.
TEST_F(PropsTest, TheGoldDisplayIsHiddenWhileATargetIsChosen) {
  Board({"3 5 7 9 2 4"});
  Props(2, 1000);
  Round().starCount = 1;
  Open();
  Run();
  ASSERT_TRUE(Screen().m_goldCom->activeSelf());
  TapNode(Button(ItemType::Boom));
  Frames(0.5f);
  EXPECT_FALSE(Screen().m_goldCom->activeSelf()) << "hidden during the bomb's aim";
  TapNode(Screen().cancleBoomBtn);
  Frames(0.1f);
  EXPECT_TRUE(Screen().m_goldCom->activeSelf()) << "back after a cancel";
  TapNode(Screen().starSkillGo);
  Frames(0.5f);
  EXPECT_FALSE(Screen().m_goldCom->activeSelf()) << "hidden during the star's aim";
  TapBlock(0, 2);
  Settle();
  EXPECT_TRUE(Screen().m_goldCom->activeSelf()) << "back after the cast";
}

TEST_F(PropsTest, ARoundNotStartedTakesNoProp) {
  Board({"3 5 7 9 2 4"});
  // Link, stock and gold are all at hand, so only the missing Run can be the cause of a refusal.
  Link(0, 0, 0, 1);
  Props(1, 1000);
  Open();
  for (ItemType type : {ItemType::Time, ItemType::Cut, ItemType::Boom}) {
    TapNode(Button(type));
    EXPECT_EQ(GameData::gameState, GameState::WaitToStart);
    EXPECT_FALSE(LastMsg().empty()) << "the button says why";
  }
  EXPECT_EQ(Stock(ItemType::Cut), 1);
  EXPECT_EQ(Player().Gold(), 1000);
}

}  // namespace
}  // namespace bm
