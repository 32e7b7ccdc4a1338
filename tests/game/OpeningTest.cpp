#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GameScreenFixture.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "frame/Main.h"
#include "frame/resource/ResourceManager.h"

namespace bm::test {
namespace {

// These look at what the opening frames draw, so every frame is drawn. The
// menu is left to rest until the game screen's pictures are made.
class OpeningTest : public GameScreenTest {
 protected:
  void SetUp() override {
    drawFrames = true;
    GameScreenTest::SetUp();
    for (int i = 0; i < 100000 && Main::ResManager->preparing(WindowType::GameWindow); ++i) Frame();
    ASSERT_FALSE(Main::ResManager->preparing(WindowType::GameWindow));
  }
};

// While the menu rests, the game screen's pictures and every block face are
// rasterised, so opening a board that shows them all rasterises none of them
// again, not even the glow on the highest block as it breathes larger.
TEST_F(OpeningTest, TheGameScreenOpensOnPicturesMadeDuringStartUp) {
  std::map<std::string, long> before;
  std::vector<std::string> names{"Image/game/bg", "Image/game/board", "Image/game/pause", "Image/block/100",
                                 "Image/game/highest"};
  for (int n = 1; n <= 20; ++n) names.push_back("Image/block/" + std::to_string(n));
  for (const std::string& name : names) {
    auto sprite = engine::Resources::Instance().LoadSprite(name);
    ASSERT_NE(sprite, nullptr) << name;
    before[name] = sprite->rasterCount();
    EXPECT_GE(before[name], 1) << name << " was not made during start-up";
  }
  const long textsBefore = app_->renderer()->textRenderCount();
  Board({"20 * 19 18 17 16", "15 14 13 12 11 10", "9 8 7 6 5 4", "3 2 1 2 3 4"});
  Open();
  Frames(1.5f);  // a whole breath of the glow
  for (const std::string& name : names)
    EXPECT_EQ(engine::Resources::Instance().LoadSprite(name)->rasterCount(), before[name]) << name;
  // The twenty numbers on the blocks were rendered already: what is rendered
  // now is the few texts the round writes (scores, counts).
  EXPECT_LT(app_->renderer()->textRenderCount() - textsBefore, 20);
}

// The still layer under the board holds what does not move; the shrinking
// time bar and the blocks are drawn over it, so a running round does not
// redraw the layer as the clock runs down.
TEST_F(OpeningTest, ARunningClockLeavesTheStillLayerAlone) {
  Board({"3 2 1 2 3 4"});
  Open();
  Logic().SetGameState(GameState::Running);
  Round().roundTime = Round().maxRoundTime = 4;
  Screen().RefreshTimeProgress();
  Frames(0.1f);
  engine::Renderer& r = *app_->renderer();
  const long layers = r.layerRedrawCount();
  const float width = Screen().curTimeBar->size.x;
  Frames(2.0f);
  EXPECT_LT(Screen().curTimeBar->size.x, width * 0.7f) << "the bar shrank";
  EXPECT_TRUE(r.lastFrame().layered);
  EXPECT_EQ(r.layerRedrawCount(), layers);
}

// While the menu rests, the game screen's still layer is drawn ahead from a
// copy of its view, so the frame that opens the screen only copies it.
TEST_F(OpeningTest, TheGameScreenOpensOnAStillLayerDrawnDuringStartUp) {
  engine::Renderer& r = *app_->renderer();
  EXPECT_EQ(r.layerAheadCount(), 1);
  const long layers = r.layerRedrawCount();
  Board({"20 * 19 18 17 16", "3 2 1 2 3 4"});
  Open();
  EXPECT_TRUE(r.lastFrame().layered);
  EXPECT_EQ(r.layerRedrawCount(), layers) << "the opening frame drew the layer again";
}

}  // namespace
}  // namespace bm::test
