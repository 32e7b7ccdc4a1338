/*
 * Checks which object the singleton accessors answer with after creation, replacement, destruction
 * and a full reset, for window classes and for plain managers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/LogicMgr.h"
#include "frame/Singleton.h"
#include "frame/window/SingletonWindow.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

class ProbeWindow : public SingletonWindow<ProbeWindow> {
 public:
  int tag = 0;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetWorld(); }
  void TearDown() override { test::ResetWorld(); }
};

TEST_F(SingletonTest, AWindowClassAnswersWithItsNewestWindow) {
  EXPECT_EQ(ProbeWindow::instance(), nullptr);
  auto first = std::make_unique<ProbeWindow>();
  EXPECT_EQ(ProbeWindow::instance(), first.get());
  auto second = std::make_unique<ProbeWindow>();
  EXPECT_EQ(ProbeWindow::instance(), second.get());

  // The older window is put back by hand, so that the one being freed next is the one answered
  // with.
  ProbeWindow::instance(first.get());
  EXPECT_EQ(ProbeWindow::instance(), first.get());
  // Freeing the window it answers with leaves it answering with none, not a dangling one.
  first.reset();
  EXPECT_EQ(ProbeWindow::instance(), nullptr);

  ProbeWindow::instance(second.get());
  // The second window is still alive here; the reset clears the reference to it, not the window.
  Singletons::ResetAll();
  EXPECT_EQ(ProbeWindow::instance(), nullptr);
}

TEST_F(SingletonTest, ResettingGivesAFreshManager) {
  LogicMgr& before = LogicMgr::instance();
  before.curGoldCount = 5;
  before.InitBlockPos();
  EXPECT_EQ(&LogicMgr::instance(), &before);
  Singletons::ResetAll();
  // The instance is asked for again after the reset instead of going through the earlier
  // reference.
  EXPECT_EQ(LogicMgr::instance().curGoldCount, 0);
  EXPECT_TRUE(LogicMgr::instance().blockPos.empty());
}

}  // namespace
}  // namespace bm
