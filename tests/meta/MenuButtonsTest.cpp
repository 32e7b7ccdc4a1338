// The menu's buttons: an activity without its window says so, the wheel and tasks open, the gear opens the
// settings, unlocked modes can be chosen and dress the menu; screenshots per mode.

#include <array>

#include "MenuFixture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::MenuTest;

// Gives an empty string when the node has no image or the image has no sprite, so a search for a
// name in it simply fails and does not crash.
std::string SpriteOf(engine::Node* n) {
  engine::Image* image = ImageOf(n);
  return image && image->sprite ? image->sprite->name : "";
}

TEST_F(MenuTest, AnActivityWithoutItsWindowSaysSoAndOpensNothing) {
  struct Case {
    // A pointer to a member, not to a node: it is resolved on the current menu at each use, so the
    // table can be built before the round and still finds the right button afterwards.
    engine::Node* MenuWindow::*button;
    WindowType window;
  };
  const Case cases[] = {{&MenuWindow::challengeBtn, WindowType::ChallengeWindow},
                        {&MenuWindow::signBtn, WindowType::SignWindow},
                        {&MenuWindow::drawBtn, WindowType::DrawWindow},
                        {&MenuWindow::taskBtn, WindowType::TaskWindow}};
  // Every activity is in the game now; a build without one must still say so.
  for (const Case& k : cases) WindowFactory::instance().SetConstructor(k.window, nullptr);
  // The activity buttons are looked for only after a first round has been played and left; the
  // group on the left must be showing before the first tap.
  TapStart();
  LeaveByPause();
  ASSERT_TRUE(Shown(Menu().leftGroup));
  for (const Case& k : cases) {
    SCOPED_TRACE(WindowTypeName(k.window));
    // All four buttons give the same message, so the old text is wiped before each tap. Otherwise
    // the first button's message would pass the check for the other three.
    if (FloatWindow::instance() && FloatWindow::instance()->text) FloatWindow::instance()->text->text.clear();
    TapNode(Menu().*k.button);
    EXPECT_EQ(LastMsg(), MenuWindow::kComingSoon);
    EXPECT_FALSE(IsShown(k.window));
    EXPECT_TRUE(Shown(Menu().goldGo)) << "the gold stays up when nothing opens";
    EXPECT_TRUE(IsShown(WindowType::MenuWindow));
  }
  // The label is an x followed by the challenge progress, so a progress of 5 reads x5.
  std::string stars = "x";
  stars += std::to_string(GameData::challengeData.progress);
  EXPECT_EQ(Menu().challengeBtn->Find("lv/text")->GetComponent<engine::Text>()->text, stars);
}

// The spin wheel covers the menu's gold with its own; the task window hides it while it shows.
TEST_F(MenuTest, TheWheelAndTaskButtonsOpenTheirWindowsAndGiveTheGoldBack) {
  struct Case {
    engine::Node* MenuWindow::*button;
    WindowType window;
    // Path of the close button inside its own window; the two windows nest it differently.
    const char* closePath;
  };
  const Case cases[] = {{&MenuWindow::drawBtn, WindowType::DrawWindow, "close"},
                        {&MenuWindow::taskBtn, WindowType::TaskWindow, "frame/close"}};
  TapStart();
  LeaveByPause();
  for (const Case& k : cases) {
    SCOPED_TRACE(WindowTypeName(k.window));
    TapNode(Menu().*k.button);
    Frames(0.3f);
    ASSERT_TRUE(IsShown(k.window));
    EXPECT_FALSE(Shown(Menu().goldGo));
    TapNode(WindowManager::instance().GetWindow(k.window)->Find(k.closePath));
    Frames(0.3f);
    EXPECT_FALSE(IsShown(k.window));
    EXPECT_TRUE(Shown(Menu().goldGo)) << "closing gives the menu its gold back";
  }
}

TEST_F(MenuTest, TheGearOpensTheSettings) {
  TapNode(Menu().settingBtn);
  Frames(0.3f);
  EXPECT_TRUE(IsShown(WindowType::SettingWindow));
}

// Each row sets the unlocks, chooses a mode, then checks the menu's dress and starts a round to
// see that the choice reaches it.
TEST_F(MenuTest, UnlockedModesCanBeChosenAndDressTheMenu) {
  struct Case {
    bool unlock10, unlock15;
    GameModel choose;
    // The mode in force afterwards. It equals the chosen one when that is unlocked; otherwise the
    // choice is refused and the mode stays at Normal_5.
    GameModel plays;
    int phase;  // the round's opening phase of that mode
    engine::Color effect;
  };
  const engine::Color blue = engine::Color::FromBytes(0, 201, 243);
  const engine::Color pink = engine::Color::FromBytes(255, 158, 244);
  const engine::Color rose = engine::Color::FromBytes(255, 192, 194);
  const Case cases[] = {
      {false, false, GameModel::Normal_10, GameModel::Normal_5, 5, blue},  // locked: refused
      {true, false, GameModel::Normal_10, GameModel::Normal_10, 10, pink},
      {true, false, GameModel::Normal_15, GameModel::Normal_5, 5, blue},  // 15 still locked
      {true, true, GameModel::Normal_15, GameModel::Normal_15, 15, rose},
      {false, true, GameModel::Normal_15, GameModel::Normal_15, 15, rose},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "unlocked 10: " << k.unlock10 << ", 15: " << k.unlock15 << ", choose "
                                    << GameModelName(k.choose));
    // Starts the game afresh for every row. Without this the mode chosen in the second row would
    // still be in force in the third, which expects Normal_5. The framework's own final TearDown
    // matches the last SetUp made here.
    TearDown();
    SetUp();
    Player().isUnlock10 = k.unlock10;
    Player().isUnlock15 = k.unlock15;
    // The choosers appear on the next showing of the menu, as after a round.
    TapStart();
    LeaveByPause();
    ASSERT_TRUE(IsShown(WindowType::MenuWindow));
    // In the order of kModes: the first mode needs no unlock, then 10, then 15.
    const bool unlocked[] = {true, k.unlock10, k.unlock15};
    EXPECT_EQ(Shown(Menu().Find("mode")), k.unlock10 || k.unlock15) << "one mode is no choice";
    for (size_t i = 0; i < MenuWindow::kModes.size(); ++i) EXPECT_EQ(Shown(Menu().modeBtns[i]), unlocked[i]);

    // The rows choose only 10 or 15, so whatever is not 10 stands at index 2.
    const size_t chosen = k.choose == GameModel::Normal_10 ? 1 : 2;
    Menu().ChooseModel(k.choose);  // a hidden chooser cannot be tapped; the refusal is still checked
    if (Shown(Menu().modeBtns[chosen])) TapNode(Menu().modeBtns[chosen]);
    const std::string mode = GameModelName(k.plays);
    EXPECT_NE(SpriteOf(Menu().menuBg).find("menuBg_" + mode), std::string::npos) << SpriteOf(Menu().menuBg);
    EXPECT_NE(SpriteOf(Menu().startBtn).find("startBtn_" + mode), std::string::npos);
    auto* effect = Menu().menuEffect->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(effect, nullptr);
    // For components scaled from 0 to 1, one byte step is 1/255, about 0.0039, so this tolerance
    // absorbs float rounding but still tells neighbouring byte values apart.
    EXPECT_NEAR(effect->color.r, k.effect.r, 1e-3);
    EXPECT_NEAR(effect->color.g, k.effect.g, 1e-3);
    EXPECT_NEAR(effect->color.b, k.effect.b, 1e-3);
    // Compares every chooser with the mode in force, so exactly the matching one may carry the
    // mark, also after a refusal.
    for (size_t i = 0; i < MenuWindow::kModes.size(); ++i)
      EXPECT_EQ(Shown(Menu().modeBtns[i]->Find("select")), MenuWindow::kModes[i] == k.plays);

    TapStart();
    ASSERT_TRUE(IsShown(WindowType::GameWindow));
    EXPECT_EQ(GameData::selectModel, k.plays);
    EXPECT_EQ(GameData::roundData->phase, k.phase);
  }
}

TEST_F(MenuTest, ScreenshotsOfTheMenuInEachMode) {
  Player().isUnlock10 = true;
  Player().isUnlock15 = true;
  TapStart();
  LeaveByPause();
  // The sky's colour at a spot no button covers, per mode; each mode must differ.
  std::vector<std::array<int, 3>> skies;
  for (GameModel mode : MenuWindow::kModes) {
    Menu().ChooseModel(mode);
    Frames(0.5f);
    const std::string file = test::ShotFile(*app_, "menu-" + GameModelName(mode));
    ASSERT_TRUE(app_->SaveScreenshot(file));
    const test::ShotPixels shot(file);
    ASSERT_TRUE(shot.ok());
    const SDL_Color sky = shot.At({0, -700, 0});
    skies.push_back({sky.r, sky.g, sky.b});
  }
  EXPECT_NE(skies[0], skies[1]);
  EXPECT_NE(skies[1], skies[2]);
  EXPECT_NE(skies[0], skies[2]);
}

}  // namespace
}  // namespace bm
