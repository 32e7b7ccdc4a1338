// Screenshots of each prop and skill in use, saved under the build folder for a
// person to look at; the scene is checked at each.
#include <filesystem>

#include "PropsFixture.h"
#include "desktop/VideoStandIn.h"
#include "frame/resource/PoolManager.h"
#include "platform/AdManager.h"

namespace bm {
namespace {

using test::PropsTest;

TEST_F(PropsTest, ScreenshotsOfThePropsInUse) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(BM_BINARY_DIR) / "screens";
  fs::create_directories(dir);
  auto shot = [&](const std::string& name) {
    const std::string file = (dir / ("props-" + name + ".png")).string();
    // An ASSERT inside a lambda leaves only the lambda, so a failed save is reported, the size of
    // a missing file is never read, and the later steps still run.
    ASSERT_TRUE(app_->SaveScreenshot(file));
    EXPECT_GT(fs::file_size(file), 10000u);
  };
  // Rows are given top first, so the last string is row 0. The links join 5 to 9 and 7 to 8, which
  // gives the scissors something to cut.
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
  shot("time-flight");
  Frames(0.5f);
  EXPECT_TRUE(Screen().plusTimeBar->node()->activeSelf());

  TapNode(Button(ItemType::Cut));
  Frames(0.15f);
  EXPECT_FALSE(Screen().linkGoDic.empty()) << "the links are cut only after the effect has begun";
  shot("cut");
  Frames(2);

  TapNode(Button(ItemType::Boom));
  EXPECT_TRUE(Screen().skillMask->activeSelf());
  shot("boom-aim");
  TapBlock(1, 1);
  Frames(0.5f);
  EXPECT_TRUE(Screen().selectBoomMask->activeSelf());
  shot("boom-cast");
  Frames(2.5f);

  TapNode(Screen().starSkillGo);
  shot("star-aim");
  // The bomb was aimed at row 1 and cleared rows 0 to 2, so the 6 that began in row 3 now lies at
  // (0, 2).
  TapBlock(0, 2);
  Frames(0.4f);
  EXPECT_EQ(PoolManager::instance().UsingCount("starSkill"), 4);
  shot("star-beams");
  Frames(2);

  TapNode(Screen().videoGoldBtn);
  Frames(0.5f);
  EXPECT_TRUE(AdManager::instance().IsShowingVideo());
  shot("video");
}

}  // namespace
}  // namespace bm
