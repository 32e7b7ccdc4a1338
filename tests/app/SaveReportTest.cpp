// The save report of a bot's run, beside another listener of the store's commits
// (a browser page keeps its files from the same hook): every commit is still seen
// and what the file holds is still said.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/replay/SaveReport.h"
#include "data/Storage.h"
#include "data/_playData.h"
#include "engine/store/KeyValueStore.h"
#include "support/CleanWorld.h"
#include "support/KeptEnvironment.h"

namespace bm {
namespace {

TEST(SaveReportTest, SaysWhatTheFileHoldsWhenAnotherListenerHearsTheCommitsToo) {
  test::ResetWorld();
  test::KeptEnvironment kept({"BM_REPORT_SAVES"});
  setenv("BM_REPORT_SAVES", "1", 1);
  int heard = 0;
  engine::KeyValueStore::onCommit = [&heard](const std::string&) { ++heard; };
  ASSERT_TRUE(SaveReport::InstallIfAsked());
  std::string out;
  _playData record;
  record.bestScore = 42;
  const std::string text = record.ToJsonText();
  {
    engine::KeyValueStore store(test::ScratchSubDir("report") + "/store.db");
    // What opening the file wrote is said first: the write below must be seen on its own.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.SetInt("opened", 1));
    SaveReport::AfterFrame();
    testing::internal::GetCapturedStdout();
    heard = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.SetString(Storage::instance().storeKey + "playerData", text));
    SaveReport::AfterFrame();
    out = testing::internal::GetCapturedStdout();
  }
  engine::KeyValueStore::onCommit = nullptr;
  EXPECT_GE(heard, 1) << "the other listener missed the commit";
  const std::string held = SaveReport::Describe(text);
  ASSERT_FALSE(held.empty());
  EXPECT_NE(out.find("saves: holds " + held + "\n"), std::string::npos) << out;
  test::ResetWorld();
}

}  // namespace
}  // namespace bm
