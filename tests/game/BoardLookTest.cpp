// How the board reads on the game screen: what the danger glow, the board's
// clip and the make-20 counter leave visible; screenshots of a combo and a burst.

#include <algorithm>
#include <utility>

#include "GameScreenFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawOrder.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/ui/FloatWindow.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

// Edges in design units with y growing upwards, so `down` is the smaller y. Contains counts
// touching edges as inside and allows 0.01 of float rounding.
struct Box {
  float left, right, down, up;
  bool Contains(const Box& o) const {
    return o.left >= left - 0.01f && o.right <= right + 0.01f && o.down >= down - 0.01f && o.up <= up + 0.01f;
  }
};

class BoardLookTest : public test::GameScreenTest {
 protected:
  // Takes position() rather than localPosition, so boxes of nodes under different parents can be
  // compared. The node is taken as the centre of its box: a size of 100 at x 50 spans 0 to 100.
  static Box BoxOf(const engine::Node* n, engine::Vec2 size) {
    const engine::Vec3 p = n->position();
    return {p.x - size.x / 2, p.x + size.x / 2, p.y - size.y / 2, p.y + size.y / 2};
  }
  // The clip is as large as the image on the parent of blockParent, the node that also holds the
  // glow and the well.
  Box Clip() {
    engine::Node* content = Screen().blockParent->parent();
    return BoxOf(content, content->GetComponent<engine::Image>()->size);
  }
  // Measures the icon's image, since the question is whether the visible tile gets cut.
  static Box BlockBox(const Block* view) {
    const engine::Node* icon = view->go->Find("icon");
    return BoxOf(icon, icon->GetComponent<engine::Image>()->size);
  }
};

TEST_F(BoardLookTest, TheDangerGlowSitsBehindTheBlocks) {
  // Eight rows stack column 0 up to row 7, the top one, which is what brings the glow on.
  Board({"9 - - - - -", "8 - - - - -", "7 - - - - -", "6 - - - - -", "5 - - - - -", "4 - - - - -",
         "3 - - - - -", "2 7 - - - 1"});
  Open();
  engine::Node* alarm = Screen().alarmGo->node();
  ASSERT_TRUE(alarm->activeSelf());
  ASSERT_EQ(alarm->parent(), Screen().blockParent->parent()) << "the glow belongs to the board";
  // Drawn before the blocks' group, so the top row keeps its colours.
  EXPECT_LT(alarm->GetSiblingIndex(), Screen().blockParent->GetSiblingIndex());
  // A later sibling is drawn over an earlier one, so the order must be well, glow, blocks.
  EXPECT_GT(alarm->GetSiblingIndex(), Screen().blockParent->parent()->Find("well")->GetSiblingIndex())
      << "and over the well, so it is seen";
}

// A floating message over a full board is drawn over the blocks, last of everything on
// the screen, on its pill: the pill's ground reads dark whatever block is under it.
TEST_F(BoardLookTest, AFloatingMessageReadsOverAFullBoard) {
  std::vector<std::string> rows;
  for (int r = 0; r < GameConfig::row; ++r) rows.push_back(r % 2 ? "9 12 15 3 18 6" : "14 4 17 8 11 20");
  Board(rows);
  Open();
  WindowManager::instance().ShowFloatMsg("拖动方块开始后才能使用技能");
  // As it appears, before the fade has begun to tell.
  Frame();
  FloatWindow* message = FloatWindow::instance();
  ASSERT_NE(message, nullptr);
  std::vector<engine::DrawItem> order;
  engine::CollectDrawOrder(*app_->root(), order);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back().node, message->text->node()) << "the message's text is drawn last";
  engine::Node* pill = message->floatGo;
  drawFrames = true;
  test::ShotShows(
      *app_, "game-float-message",
      {{"the pill's ground", pill->position() + engine::Vec3{-240, 0, 0}, {20, 30}, test::Dark, 0.8},
       {"the message's letters", message->text->node(), test::Lit, 0.05}});
  // Still whole and in place a moment later, to be read before it rises and fades.
  Frames(FloatWindow::kHold - 0.1f);
  EXPECT_EQ(message->canvasGroup->alpha, 1);
  test::ShotShows(
      *app_, "game-float-message-held",
      {{"the pill's ground", pill->position() + engine::Vec3{-240, 0, 0}, {20, 30}, test::Dark, 0.8},
       {"the message's letters", message->text->node(), test::Lit, 0.05}});
}

// The video-gold button and the gold display both show a coin: a clear gap tells them apart.
TEST_F(BoardLookTest, TheVideoGoldButtonStandsApartFromTheGoldDisplay) {
  Board({"2 - - - - -"});
  Open();
  engine::Node* button = Screen().videoGoldBtn;
  engine::Node* coin = Screen().View()->Find("Gold/icon");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(coin, nullptr);
  ASSERT_TRUE(button->activeInHierarchy());
  EXPECT_FALSE(test::BoxOf(button).Overlaps(test::BoxOf(coin), 24));
  // Between the two only the sky shows.
  const engine::Vec3 between{coin->position().x - 50, coin->position().y, 0};
  test::ShotShows(
      *app_, "game-top",
      {{"the button", button, test::Green, 0.3}, {"the sky between", between, {20, 40}, test::Dark, 0.9}});
}

// The highest number's glow is seen whole wherever its block stands, in the bottom
// row and the right-hand column too: the board's clip is for blocks, not their glow.
TEST_F(BoardLookTest, TheHighestGlowShowsWholeAtTheWellsEdges) {
  Board({"- - - - - -", "9 - - - - -", "2 3 4 5 6 9"});
  Open();
  Frames(0.3f);
  for (const auto& [r, c] : {std::pair{0, 5}, std::pair{1, 0}}) {
    SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
    Block* view = View(r, c);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasHighEft());
    const engine::Node* glow = view->go->Find("highestEft");
    ASSERT_NE(glow, nullptr);
    std::vector<engine::DrawItem> order;
    engine::CollectDrawOrder(*app_->root(), order);
    const auto item =
        std::find_if(order.begin(), order.end(), [&](const engine::DrawItem& d) { return d.node == glow; });
    ASSERT_NE(item, order.end()) << "the glow is drawn";
    EXPECT_EQ(item->clip, nullptr) << "and not clipped by the board";
  }
  // Under the bottom row's glow, past the well's lower rim, its light shows.
  const Block* corner = View(0, 5);
  const engine::Vec3 at = corner->go->position();
  test::ShotShows(*app_, "game-highest-corner",
                  {{"the glow under the block", at + engine::Vec3{0, -66, 0}, {40, 6}, test::Lit, 0.3},
                   {"the glow right of the block", at + engine::Vec3{66, 0, 0}, {6, 40}, test::Lit, 0.3}});
}

TEST_F(BoardLookTest, ABlockPulledToAnyBorderIsShownWholeOrGoesUnderTheRim) {
  struct Case {
    const char* what;
    int r, c;
    float dx, dy;
    bool whole;  // else it is cut exactly at the well's lower rim
  };
  const std::vector<Case> cases = {
      {"left", 0, 0, -200, 0, true},
      {"right", 0, 5, 200, 0, true},
      {"up", 1, 2, 0, 400, true},
      {"down", 0, 3, 0, -200, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Board({"- - 3 - - -", "2 4 6 8 9 7"});
    Open();
    Press(k.r, k.c);
    Move(k.dx, k.dy, 8);
    // The box is taken while the finger is still down; after Release the view snaps back to a cell
    // and the pull is gone.
    Block* pulled = Logic().pointBlock;
    ASSERT_NE(pulled, nullptr);
    const Box block = BlockBox(pulled);
    if (k.whole) {
      EXPECT_TRUE(Clip().Contains(block)) << "cut at " << Clip().left << ".." << Clip().right;
    } else {
      // Two checks are needed here: the block must really reach below the rim, or the clip would
      // have nothing to cut, and the clip's lower edge must lie within one unit of the rim.
      const engine::Node* well = Screen().blockParent->parent()->Find("well");
      const Box rim = BoxOf(well, well->GetComponent<engine::Image>()->size);
      EXPECT_LT(block.down, rim.down) << "pulled past the rim";
      EXPECT_NEAR(Clip().down, rim.down, 1.0f) << "the cut follows the well's lower rim";
    }
    Release();
    Frames(0.8f);
    // Window and round record both go, so the next case opens on its own board.
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
}

TEST_F(BoardLookTest, TheMakeTwentyTileShowsATwenty) {
  // No board is drawn first, so Open starts a fresh round.
  Open();
  engine::Node* icon = Screen().View()->Find("info/make20/icon");
  ASSERT_NE(icon, nullptr);
  engine::Node* num = icon->Find("num");
  ASSERT_NE(num, nullptr) << "the gold tile carries its number";
  EXPECT_EQ(num->GetComponent<engine::Text>()->text, "20");
  EXPECT_TRUE(num->activeInHierarchy());
}

TEST_F(BoardLookTest, ScreenshotsOfAComboAndABurst) {
  Board({"- 6 - - - -", "5 9 3 - - -", "12 7 8 2 9 20"});
  Open();
  auto raise = [](UIEventType type, const EventParam& p) { EventManager::instance().NotifyUIEvent(type, p); };
  raise(UIEventType::ComboEft, Param::Make(6));
  raise(UIEventType::DoMerge, Param::Make(9, Cell(1, 1)));
  raise(UIEventType::DoMerge, Param::Make(20, Cell(0, 5)));
  raise(UIEventType::ScoreUp, Param::Make(24, Cell(1, 1)));
  for (float at : {0.12f, 0.3f}) {
    Frames(at - (at > 0.2f ? 0.12f : 0));
    test::ShotShows(*app_, "game-combo-burst-" + std::to_string(static_cast<int>(at * 100)),
                    {{"the golden banner", Screen().comboPanel->position(), {400, 120}, test::Golden, 0.1}});
    EXPECT_TRUE(Screen().comboPanel->activeSelf()) << "the banner is up while the burst plays";
  }
}

}  // namespace
}  // namespace bm
