/*
 * Steps an app by hand to check how views are laid out for a screen shape, how flip-books advance,
 * which components view files create and how floating messages move. LayoutTest resets the shared
 * world around each test and owns a headless App; FlipBookTest adds one animated node to it.
 * Components start on a step, so tests set their inputs first, call Frames and then read the
 * nodes. Durations are therefore counted in simulated frames, not in real time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/GameConfig.h"
#include "engine/TempAssets.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/Resources.h"
#include "engine/resource/Sprite.h"
#include "engine/tween/Easing.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/ui/FloatWindow.h"
#include "frame/ui/FrameAnimator.h"
#include "frame/ui/Language.h"
#include "frame/ui/UILayout.h"
#include "frame/ui/ViewComponents.h"
#include "frame/window/WindowManager.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

using Types = std::vector<ScreenType>;

class LayoutTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::App> app;
  // The view components are registered before a test instantiates a prefab, since the loader must
  // know members such as "layout", "language" and "frameAnimator" by then.
  void SetUp() override {
    test::ResetWorld();
    RegisterViewComponents();
    app = std::make_unique<engine::App>(engine::AppOptions{.headless = true});
  }
  // The world is reset while the app still exists, and the app goes last.
  void TearDown() override {
    test::ResetWorld();
    app.reset();
  }
  // A dt of 0 runs a frame, and so starts new components, without letting time pass.
  void Frames(int n = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) app->Step(dt);
  }
};

// One type is wanted where the ratio meets a reference or lies beyond the outermost ones, and two
// where it falls between neighbours and the layouts are blended. With isResizeOnPad, 700x1000
// takes Pad_Ios alone instead of the pair, while 0.58 still gives a pair.
TEST_F(LayoutTest, ScreenTypesForTheListedScreens) {
  struct Case {
    int w, h;
    bool onPad;
    Types want;
  };
  const Case cases[] = {
      {1080, 1920, false, {ScreenType::Mobile_Android}},                          // 0.56 exactly
      {1080, 2160, false, {ScreenType::Mobile_Ios, ScreenType::Mobile_Android}},  // 0.5
      {1536, 2048, false, {ScreenType::Pad_Ios}},                                 // 0.75
      {700, 1000, false, {ScreenType::Pad_Android, ScreenType::Pad_Ios}},         // 0.7
      {700, 1000, true, {ScreenType::Pad_Ios}},
      {580, 1000, true, {ScreenType::Mobile_Android, ScreenType::Pad_Android}},  // 0.58
      {720, 1600, false, {ScreenType::Mobile_Ios}},  // 0.45: narrower than every reference
      {1000, 1000, false, {ScreenType::Pad_Ios}},    // wider than every reference
      {600, 1000, true, {ScreenType::Pad_Android}},
  };
  for (const Case& c : cases) {
    UILayout layout;
    layout.isResizeOnPad = c.onPad;
    EXPECT_EQ(layout.GetCurScreenType(UILayout::Ratio(c.w, c.h)), c.want)
        << c.w << "x" << c.h << " " << c.onPad;
  }
  EXPECT_FLOAT_EQ(UILayout::Ratio(1080, 2160), 0.5f);
  // 1080 / 1920 is 0.5625; the ratio is kept to two decimals, which is what lets this screen meet
  // its reference exactly.
  EXPECT_FLOAT_EQ(UILayout::Ratio(1080, 1920), 0.56f);
}

TEST_F(LayoutTest, AViewIsPlacedByItsFilesAndBlendedBetweenTwoReferences) {
  TempAssets assets;
  // The folder is named after the view's root node, TestPanel, and the screen type, not after the
  // prefab file. Entry i of pos and scale belongs to entry i of the view's layoutList.
  auto file = [&](const std::string& type, const std::string& pos, const std::string& scale) {
    assets.Write("UILayout/TestPanel/" + type + "/layout.json",
                 R"({"screeType": 0, "pos": [)" + pos + R"(], "scale": [)" + scale + "]}");
  };
  file("Mobile_Ios", R"({"x": 0, "y": 100, "z": 0}, {"x": 10, "y": 0, "z": 0})",
       R"({"x": 1, "y": 1, "z": 1}, {"x": 1, "y": 1, "z": 1})");
  file("Mobile_Android", R"({"x": 0, "y": 200, "z": 0}, {"x": 60, "y": 0, "z": 0})",
       R"({"x": 2, "y": 2, "z": 1}, {"x": 1, "y": 1, "z": 1})");
  // One entry for three nodes: the others stay where they are.
  file("Pad_Ios", R"({"x": 5, "y": 5, "z": 0})", R"({"x": 0.5, "y": 0.5, "z": 1})");
  assets.Write("Prefab/View/Test.json", R"({"name": "TestPanel", "layout": {"layoutList": ["a", "b", "c"]},
      "children": [ {"name": "a"}, {"name": "b"}, {"name": "c", "pos": [7, 7]} ] })");

  struct Case {
    int w, h;
    engine::Vec3 aPos, aScale, bPos, cPos;
  };
  // In the blended row, a's y is 100 + 0.4 * 100 = 140, its scale 1 + 0.4 * 1 = 1.4, and b's x is
  // 10 + 0.4 * 50 = 30. In the last row the file has one entry, so b keeps its 0 and c its 7, 7.
  const Case cases[] = {
      {1080, 1920, {0, 200, 0}, {2, 2, 1}, {60, 0, 0}, {7, 7, 0}},
      // 0.5 lies 0.4 of the way from 0.46 to 0.56.
      {1080, 2160, {0, 140, 0}, {1.4f, 1.4f, 1}, {30, 0, 0}, {7, 7, 0}},
      {1536, 2048, {5, 5, 0}, {0.5f, 0.5f, 1}, {0, 0, 0}, {7, 7, 0}},
  };
  for (const Case& c : cases) {
    // A fresh view for each case, because the layout adapts on its own only when it starts.
    engine::Node* view = engine::Resources::Instance().Instantiate("Prefab/View/Test", app->root());
    ASSERT_NE(view, nullptr);
    auto* layout = view->GetComponent<UILayout>();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->layoutList.size(), 3u);
    // Must be set before the first frame, which is when the layout reads them.
    layout->screenWidth = c.w;
    layout->screenHeight = c.h;
    Frames();  // adapts when it starts
    auto near = [](engine::Vec3 got, engine::Vec3 want) {
      return std::fabs(got.x - want.x) < 1e-3f && std::fabs(got.y - want.y) < 1e-3f &&
             std::fabs(got.z - want.z) < 1e-3f;
    };
    EXPECT_TRUE(near(view->Find("a")->localPosition, c.aPos)) << c.w << "x" << c.h;
    EXPECT_TRUE(near(view->Find("a")->localScale, c.aScale)) << c.w << "x" << c.h;
    EXPECT_TRUE(near(view->Find("b")->localPosition, c.bPos)) << c.w << "x" << c.h;
    EXPECT_TRUE(near(view->Find("c")->localPosition, c.cPos)) << c.w << "x" << c.h;
    engine::Node::Destroy(view);
  }

  // Without a file for the type, or without a type at all, nothing moves and it says why.
  engine::LogCapture log;
  engine::Node* view = engine::Resources::Instance().Instantiate("Prefab/View/Test", app->root());
  auto* layout = view->GetComponent<UILayout>();
  layout->screenWidth = 600;
  layout->screenHeight = 1000;  // Pad_Android has no file
  Frames();
  EXPECT_EQ(view->Find("c")->localPosition, engine::Vec3(7, 7, 0));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "TestPanel layout fail"), 1);
  // With the pad rule only the two phone gaps are searched: 0.59 lies in neither.
  layout->aspectList = {0.46f, 0.56f, 0.58f, 0.75f};
  layout->isResizeOnPad = true;
  layout->screenWidth = 590;
  // Called directly: the layout has already started, so changing its fields does not by itself
  // adapt it again.
  layout->Adapter();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "没有合适的适配方案:590x1000"), 1);
}

TEST_F(LayoutTest, TheStartViewFollowsTheWindowItIsShownIn) {
  struct Case {
    int w, h;
    float titleY;
  };
  for (const Case& c : {Case{450, 1000, 300}, Case{540, 960, 260}}) {
    // A second app with an offscreen window of the given size, beside the fixture's. The layout's
    // screen size is not set by hand here, so the result depends on the window: 450x1000 is 0.45,
    // 540x960 is 0.56.
    engine::App windowed({.offscreen = true, .windowWidth = c.w, .windowHeight = c.h});
    ASSERT_TRUE(windowed.Init());
    engine::Node* view = engine::Resources::Instance().Instantiate("Prefab/View/Start", windowed.root());
    ASSERT_NE(view, nullptr);
    windowed.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(view->Find("title")->localPosition.y, c.titleY) << c.w << "x" << c.h;
  }
}

// A flip-book of `n` pictures stepped in frames of 0.11 s at 10 pictures a second,
// so every frame shows the next picture.
class FlipBookTest : public LayoutTest {
 protected:
  // Not owned: the component belongs to its node in the app's tree.
  FrameAnimator* book = nullptr;
  std::vector<std::shared_ptr<engine::Sprite>> pictures;
  int finished = 0;

  // The Image is added along with the animator because that is where the pictures are shown.
  // Frames and rate are set before Reset, which picks the starting picture from them: the first
  // for a positive rate, the last for a negative one.
  void Build(int n, float rate, bool loop) {
    engine::Node* node = app->root()->CreateChild("book");
    auto* image = node->AddComponent<engine::Image>();
    (void)image;
    book = node->AddComponent<FrameAnimator>();
    for (int i = 0; i < n; ++i) pictures.push_back(std::make_shared<engine::Sprite>());
    book->frames = pictures;
    book->Framerate(rate);
    book->loop = loop;
    book->Reset();
    book->FinishEvent.push_back([this] { ++finished; });
    Frames(1, 0);  // starts: finds its image
  }
  // Compares sprite pointers, so blank sprites can still be told apart. Returns -1 when the image
  // shows none of them.
  int Shown() const {
    auto* image = book->node()->GetComponent<engine::Image>();
    for (size_t i = 0; i < pictures.size(); ++i)
      if (image->sprite == pictures[i]) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(FlipBookTest, AOnceThroughBookFinishesOnceAndStaysOnItsLastPicture) {
  Build(3, 10, false);
  // From picture 0, two frames reach 1 and then 2. Reaching the last picture is not yet the
  // finish; that comes when the next step would go past it.
  Frames(2, 0.11f);
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(finished, 0);
  // The first of these five frames runs past the end, raises the event and disables the book; the
  // other four must change nothing.
  Frames(5, 0.11f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(book->currentFrameIndex, 2);
  EXPECT_FALSE(book->enabled);
  // Played again it starts over from the first picture.
  book->Stop();
  book->Play();
  Frames(1, 0.11f);
  EXPECT_EQ(Shown(), 1);
}

TEST_F(FlipBookTest, ALoopingBookFinishesAtEveryWrapInEitherDirection) {
  Build(3, 10, true);
  Frames(7, 0.11f);  // 1, 2, 0 (wrap), 1, 2, 0 (wrap), 1
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(Shown(), 1);
  EXPECT_TRUE(book->enabled);
  book->Pause();
  Frames(3, 0.11f);
  EXPECT_EQ(Shown(), 1);

  finished = 0;
  // A negative rate plays backwards at the same speed. With three pictures Reset then starts at
  // index 2.
  book->Framerate(-10);
  book->Reset();
  EXPECT_EQ(book->currentFrameIndex, 2);
  book->Play();
  Frames(3, 0.11f);  // 1, 0, 2 (wrap from -1 to the last)
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Shown(), 2);
}

// Having no pictures is not a finished run: the book is disabled without raising the event.
TEST_F(FlipBookTest, ABookWithoutPicturesTurnsItselfOff) {
  Build(0, 10, true);
  Frames(1, 0.11f);
  EXPECT_FALSE(book->enabled);
  EXPECT_EQ(finished, 0);
}

TEST_F(LayoutTest, ViewFilesCarryFlipBooksAndLanguageKeys) {
  // Loaded first, so that the key has its text when the view looks it up.
  GameConfig::LoadLanguageCfg();
  TempAssets assets;
  assets.WriteSvg("Image/fx/f0.svg", "#FF0000");
  assets.WriteSvg("Image/fx/f1.svg", "#00FF00");
  assets.Write("Prefab/View/Words.json", R"({"name": "Words", "children": [
      {"name": "title", "text": {"text": "?"}, "language": "Quit_Game"},
      {"name": "spark", "image": {}, "frameAnimator": {"frames": ["fx/f0", "fx/f1"], "framerate": 5, "loop": false}} ]})");
  std::string quit = GameConfig::GetContext("Quit_Game");
  // Guards the comparison below, which would prove little against an empty string.
  ASSERT_FALSE(quit.empty());
  engine::Node* view = engine::Resources::Instance().Instantiate("Prefab/View/Words", app->root());
  ASSERT_NE(view, nullptr);
  Frames();
  EXPECT_EQ(view->Find("title")->GetComponent<engine::Text>()->text, quit);
  auto* anim = view->Find("spark")->GetComponent<FrameAnimator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->frames.size(), 2u);
  EXPECT_FLOAT_EQ(anim->framerate, 5);
  EXPECT_FALSE(anim->loop);
  ASSERT_NE(anim->frames[1], nullptr);
  // The sprite keeps the name the view file used, without the Image folder or the extension.
  EXPECT_EQ(anim->frames[1]->name, "fx/f1");
}

TEST_F(LayoutTest, FloatingMessagesRiseAndFadeAndANewOneStartsOver) {
  engine::Node* canvas = app->root()->CreateChild("Canvas");
  (void)canvas;
  WindowManager::instance().ShowFloatMsg("first");
  Frames(2);
  FloatWindow* w = FloatWindow::instance();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(WindowManager::instance().isShow(WindowType::FloatWindow));
  EXPECT_EQ(w->m_gameObject->name, "FloatPanel");
  EXPECT_EQ(w->m_panel->sortingOrder, 50);
  ASSERT_NE(w->text, nullptr);
  EXPECT_EQ(w->text->text, "first");

  // Held whole and still for 0.8 s, so it can be read; then half-way through the 1.5 s of the
  // rise and fade, on the tweens' default ease.
  const int hold = static_cast<int>(std::lround(FloatWindow::kHold * 60));
  // With the 2 frames already run this makes 47, just inside the hold of 48.
  Frames(hold - 3);
  EXPECT_EQ(w->canvasGroup->alpha, 1);
  EXPECT_EQ(w->floatGo->localPosition.y, 0);
  // The share of the movement done at half time, after easing. Alpha falls from 1 by this share
  // while the height rises by the same share of 200.
  const float share = engine::Easing::Evaluate(engine::Easing::kDefault, 0.5f);
  // Brings the total to 95 frames, about 47 into the 90 frames of the rise. The tolerances below
  // absorb those couple of frames past half-way.
  Frames(3 + 45);
  EXPECT_NEAR(w->canvasGroup->alpha, 1 - share, 0.03f);
  EXPECT_NEAR(w->floatGo->localPosition.y, 200 * share, 6);

  // Sent while the first message is still rising. Text, height and alpha are checked with no frame
  // in between, so the call itself must reset them.
  WindowManager::instance().ShowFloatMsg("second");
  EXPECT_EQ(w->text->text, "second");
  EXPECT_EQ(w->floatGo->localPosition.y, 0);
  EXPECT_EQ(w->canvasGroup->alpha, 1);
  // 148 frames outlast the 48 of the hold and the 90 of the rise, so both tweens are at their
  // ends.
  Frames(hold + 100);
  EXPECT_NEAR(w->floatGo->localPosition.y, 200, 1e-3f);
  EXPECT_NEAR(w->canvasGroup->alpha, 0, 1e-3f);
  // It stays shown, transparent, and its sequence is kept for the next message.
  EXPECT_TRUE(w->IsShow());
  EXPECT_TRUE(w->floatAnima.IsActive());
  // Here the sequence has run to its end, unlike for the second message, and must play again from
  // the hold.
  WindowManager::instance().ShowFloatMsg("third");
  Frames(hold - 3);
  EXPECT_EQ(w->canvasGroup->alpha, 1) << "a new message is held whole again";
  Frames(3 + 45);
  EXPECT_NEAR(w->canvasGroup->alpha, 1 - share, 0.03f);
  // All three messages went through one window, which is reused and not created again.
  EXPECT_EQ(FloatWindow::instance(), w);
}

}  // namespace
}  // namespace bm
