// The star meter on the game screen: a merged pair of stars flies to the
// button, six stars' energy banks a charge, and charges drain when the round ends.
#include <nlohmann/json.hpp>

#include "GameScreenFixture.h"
#include "engine/store/KeyValueStore.h"
#include "frame/resource/PoolManager.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

// The helpers look the meter's nodes up under starSkillGo at each call, so what they return is the
// state after the last frame run. Call them only once the screen is open. Tests set the round's
// star fields directly, then open or refresh the screen to have them shown.
class StarMeterTest : public test::GameScreenTest {
 protected:
  engine::Node* Part(const std::string& path) { return Screen().starSkillGo->Find(path); }
  // The path must exist: the node found is used without a null check.
  bool On(const std::string& path) { return Part(path)->activeSelf(); }
  float Fill() { return Part("progress")->GetComponent<engine::Image>()->fillAmount; }
  std::string Count() { return Part("unlock/num/txt")->GetComponent<engine::Text>()->text; }
  // Both numbers are made floats before dividing. As integers, any progress below the maximum
  // would give a share of 0.
  static float Share(int progress) {
    return static_cast<float>(progress) / static_cast<float>(GameConfig::maxStarProgress);
  }
  // With exceptions turned off, text that is not JSON gives a discarded value instead of a throw.
  // Callers therefore check is_object() before reading a field.
  static nlohmann::json SavedRound() {
    return nlohmann::json::parse(engine::KeyValueStore::Default().GetString("roundData"), nullptr, false);
  }
  // The button shows charges (unlocked) or none (locked), never both.
  void ExpectCharges(int count) {
    EXPECT_EQ(On("unlock"), count > 0);
    EXPECT_EQ(On("star"), count > 0);
    EXPECT_EQ(On("lock"), count == 0);
    EXPECT_EQ(On("lockStar"), count == 0);
    // The number is compared only while the button is unlocked; with no charges its text may be
    // anything.
    if (count > 0) {
      EXPECT_EQ(Count(), std::to_string(count));
    }
  }
};

// The test follows one star from the merge to the bank: out of the pool, up, down to the button,
// back to the pool. The round's energy must change only at the landing.
TEST_F(StarMeterTest, TheSixthStarFliesInBanksOneChargeAndEmptiesTheMeter) {
  Board({"- - - - 6 9", "* * 5 2 9 8"});
  // One short of full, so a single merged pair completes the meter. It is set before opening
  // because the screen's first drawing of the meter is checked too.
  Round().starProgress = GameConfig::maxStarProgress - 1;
  Open();
  EXPECT_NEAR(Fill(), Share(GameConfig::maxStarProgress - 1), 0.01f) << "the meter shows the round's energy";
  ExpectCharges(0);

  // The star in column 0 is dragged one cell to the right, 109 units, onto the star in column 1.
  Press(0, 0);
  Move(109, 0);
  Release();
  // The wait ends on the first frame that has a star in use, so the checks below see the start of
  // its flight. The limit of 30 frames turns a star that never comes into a failure, not a hang.
  for (int i = 0; i < 30 && PoolManager::instance().UsingCount("star") == 0; ++i) Frame();
  ASSERT_EQ(PoolManager::instance().UsingCount("star"), 1) << "a star flies";
  engine::Node* star = PoolManager::instance().usingList["star"].back().node;
  EXPECT_EQ(star->parent(), Screen().effectParent);
  auto* picture = star->GetComponent<engine::Image>();
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->sprite, nullptr) << "a star picture flies, not a coloured square";
  EXPECT_EQ(picture->sprite, Part("star/icon")->GetComponent<engine::Image>()->sprite)
      << "the star button's own star";
  Frames(0.15f);
  test::ShotShows(*app_, "game-star-flying", {{"the flying star", star, test::Golden, 0.15}});
  // Both heights are in world space: the cell where the pair merged is converted through the
  // board's node before the comparison.
  EXPECT_GT(star->position().y, Screen().blockParent->TransformPoint(Cell(0, 1)).y + 60)
      << "it hops up first";
  EXPECT_EQ(Round().starProgress, GameConfig::maxStarProgress - 1) << "no energy before it lands";

  // Hop, fall back, fly: 1.2 s; it lands above the button.
  Frames(1.2f);
  // From here on the star's node belongs to the pool again, so the pointers taken above are not
  // used any more.
  EXPECT_EQ(PoolManager::instance().UsingCount("star"), 0) << "the star went back to its pool";
  EXPECT_EQ(Round().starCount, 1) << "one charge banked";
  EXPECT_EQ(Round().starProgress, 0) << "the meter starts again";
  EXPECT_NEAR(Fill(), 0, 0.01f);
  ExpectCharges(1);
  const nlohmann::json saved = SavedRound();
  ASSERT_TRUE(saved.is_object());
  // The default of -1 tells a missing field apart from a saved count of 0.
  EXPECT_EQ(saved.value("starCount", -1), 1) << "the banked charge is saved at once";
}

// Every pooled template draws pictures: an image without one (a bare rectangle of its
// colour) is either invisible or not there at all.
TEST_F(StarMeterTest, NoPooledTemplateDrawsABareColourBlock) {
  Board({"3 5 7 9 2 4"});
  Open();
  PoolManager& pools = PoolManager::instance();
  // The names are copied out first, so that the loop calling Get and Recycle does not walk the
  // pools' own map at the same time.
  std::vector<std::string> names;
  for (const auto& [name, prefab] : pools.prefabList) names.push_back(name);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    engine::Node* go = pools.Get(name);
    ASSERT_NE(go, nullptr);
    // The list grows while it is walked, parents before children. It is indexed because push_back
    // may move the elements, which would break an iterator.
    std::vector<engine::Node*> nodes{go};
    for (size_t i = 0; i < nodes.size(); ++i) {
      engine::Node* n = nodes[i];
      // An enabled image without a sprite passes only when its alpha is 0. Inactive nodes are
      // looked at as well, since they may be switched on later.
      if (auto* image = n->GetComponent<engine::Image>(); image && image->enabled && !image->sprite) {
        EXPECT_EQ(image->color.a, 0) << n->name << " is a bare coloured rectangle";
      }
      for (const auto& child : n->children()) nodes.push_back(child.get());
    }
    // Each object goes back before the next template is taken, so none is left in use.
    pools.Recycle(name, go);
  }
}

// Both orders must leave 1. At 0.1 s the second star lands on a full meter, making the maximum
// plus one, and banking takes the maximum off. At 0.3 s the charge is already banked, and the star
// lands on an empty meter.
TEST_F(StarMeterTest, EnergyThatLandsWhileAFullMeterBanksIsKept) {
  Board({"- - - - 6 9", "3 5 8 2 9 7"});
  Round().starProgress = GameConfig::maxStarProgress - 1;
  Open();
  Frames(0.3f);
  struct Case {
    float after;   // seconds after the meter filled
    int progress;  // energy left once the charge is banked
  };
  // The first star fills the meter; the next lands before (0.1 s) or after (0.3 s) the charge.
  for (const Case& k : {Case{0.1f, 1}, Case{0.3f, 1}}) {
    SCOPED_TRACE(k.after);
    // Each case starts from no charges and one star short of full. The fields are written behind
    // the screen's back, so RefreshStarShow must bring the button in line with them.
    Round().starCount = 0;
    Round().starProgress = GameConfig::maxStarProgress - 1;
    Screen().RefreshStarShow();
    Frames(0.3f);
    Screen().GetStarEnergy();
    Frames(k.after);
    Screen().GetStarEnergy();
    Frames(0.5f);
    EXPECT_EQ(Round().starCount, 1) << "one charge, not two";
    EXPECT_EQ(Round().starProgress, k.progress);
    EXPECT_NEAR(Fill(), Share(k.progress), 0.01f);
    ExpectCharges(1);
  }
}

// With no charges the inner loop is skipped and the board greys straight away. With 3 the ring
// empties three times, and the grey has to wait for the last of them.
TEST_F(StarMeterTest, AtTheEndOfARoundChargesDrainOneByOneBeforeTheBoardGreys) {
  for (int charges : {0, 1, 3}) {
    SCOPED_TRACE(charges);
    Board({"- - - - 6 9", "3 5 8 2 9 7"});
    Round().starCount = charges;
    Round().starProgress = GameConfig::maxStarProgress - 1;
    Open();
    ExpectCharges(charges);
    Logic().SetGameState(GameState::GameOver);
    Logic().GameOver();
    // Each pass begins with `left` charges on the button and ends with one fewer.
    for (int left = charges; left > 0; --left) {
      // The first drain starts from the partly filled meter, the later ones from a full ring, so
      // the check compares with the fill just read.
      const float before = Fill();
      Frames(GameWindow::kStarDrain * 0.5f);
      EXPECT_LT(Fill(), before) << "the ring drains";
      EXPECT_GT(Fill(), 0);
      EXPECT_EQ(Round().starCount, left);
      EXPECT_NE(View(0, 0)->go->Find("icon")->GetComponent<engine::Image>()->sprite->name, "block/-1")
          << "the board waits for the meter";
      // The half drain already run counts towards the step. The loop then goes frame by frame
      // until the count falls, and gives up at twice the step so that a stuck count fails the
      // check below.
      float waited = GameWindow::kStarDrain * 0.5f;
      for (; Round().starCount == left && waited < 2 * GameWindow::kStarDrainStep; waited += kFrame) Frame();
      EXPECT_NEAR(waited, GameWindow::kStarDrainStep, 2 * kFrame) << "one charge per step";
      EXPECT_EQ(Round().starCount, left - 1);
      ExpectCharges(left - 1);
      // After the last charge there is no next one to show, so the ring is not expected to be
      // full.
      if (left > 1) {
        EXPECT_FLOAT_EQ(Fill(), 1) << "the next charge shows full";
      }
    }
    // The wait grows with the board: 0.1 s for each row and 0.1 s over.
    Frames(GameConfig::row * 0.1f + 0.1f);
    for (const auto& [id, view] : Logic().blockObjDic) {
      EXPECT_EQ(view->go->Find("icon")->GetComponent<engine::Image>()->sprite->name, "block/-1");
      EXPECT_FALSE(view->HasHighEft()) << "a grey board has no highest block";
    }
    // The screen is hidden and the round dropped, so that the next count of charges starts on a
    // new board.
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
}

}  // namespace
}  // namespace bm
