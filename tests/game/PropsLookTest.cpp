// Screenshots of each prop and skill in use, saved under the build folder for a
// person to look at; each must show the prop's own pictures.
#include "PropsFixture.h"
#include "desktop/DesktopSdk.h"
#include "desktop/VideoStandIn.h"
#include "frame/resource/PoolManager.h"
#include "game/Link.h"
#include "platform/AdManager.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::Lit;
using test::PropsTest;
using test::Rosy;
using test::Seen;

TEST_F(PropsTest, ScreenshotsOfThePropsInUse) {
  auto shot = [&](const std::string& name, const std::vector<Seen>& seen) {
    test::ShotShows(*app_, "props-" + name, seen);
  };
  // A cell's centre where the screen draws it.
  auto cell = [&](int r, int c) { return Screen().blockParent->TransformPoint(Cell(r, c)); };
  Board({"- - 6 - - -", "5 9 3 - 2 -", "12 7 8 2 9 4", "3 5 7 9 2 4"});
  Link(2, 0, 2, 1);
  Link(1, 1, 1, 2);
  Props(2, 500);
  Round().starCount = 1;
  engine::VideoStandIn::seconds = 3;
  Open();
  Run();

  TapNode(Button(ItemType::Time));
  Frames(0.2f);
  shot("time-flight",
       {{"the clock flying off its button", Screen().View()->children().back().get(), Lit, 0.3}});
  Frames(0.5f);
  EXPECT_TRUE(Screen().plusTimeBar->node()->activeSelf());

  TapNode(Button(ItemType::Cut));
  Frames(0.15f);
  EXPECT_FALSE(Screen().linkGoDic.empty()) << "the links are cut only after the effect has begun";
  shot("cut", {{"a link about to be cut", Screen().linkGoDic.begin()->second->linkGo, Lit}});
  Frames(2);

  TapNode(Button(ItemType::Boom));
  EXPECT_TRUE(Screen().skillMask->activeSelf());
  shot("boom-aim", {{"the cancel button", Screen().cancleBoomBtn, Rosy}});
  TapBlock(1, 1);
  Frames(0.5f);
  EXPECT_TRUE(Screen().selectBoomMask->activeSelf());
  shot("boom-cast", {{"the frame round the three rows", Screen().selectBoomMask, Rosy, 0.1}});
  // Just after the clearing: the cleared cells are empty, only the blast lights them.
  Frames(0.6f);
  EXPECT_EQ(At(1, 1), nullptr);
  shot("boom-blast", {{"the blast over a cleared cell", cell(1, 1), {80, 80}, Lit, 0.3}});
  Frames(1.9f);

  TapNode(Screen().starSkillGo);
  shot("star-aim", {{"the cancel button", Screen().cancleBoomBtn, Rosy}});
  TapBlock(0, 2);
  Frames(0.4f);
  EXPECT_EQ(PoolManager::instance().UsingCount("starSkill"), 4);
  // Above the blocks left the column's cells are empty: only the beam lights them.
  shot("star-beams", {{"the beam up the column", cell(3, 2), {30, 300}, Lit, 0.3}});
  Frames(2);

  TapNode(Screen().videoGoldBtn);
  Frames(0.5f);
  EXPECT_TRUE(AdManager::instance().IsShowingVideo());
  shot("video", {{"the video's close button", engine::DesktopSdk::Video().closeButton(), Rosy, 0.4}});
}

}  // namespace
}  // namespace bm
