#pragma once
#include <string>

#include "MenuFixture.h"
#include "PrizeChecks.h"
#include "meta/AchieveManager.h"
#include "meta/DrawManager.h"
#include "meta/TaskManager.h"
#include "meta/TaskWindow.h"

namespace bm::test {

// The menu after a first round, with the task window and its records at hand.
class TaskTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    TapStart();
    LeaveByPause();
  }
  static TaskWindow& Tasks() { return *TaskWindow::instance(); }
  static TaskData& Task(TaskType type) { return *TaskManager::instance().FindTaskByType(type); }
  static AchieveData& Achieve(AchieveType type) { return *AchieveManager::instance().GetAchieveData(type); }
  void OpenTasks() {
    TapNode(Menu().taskBtn);
    Frames(0.3f);
    ASSERT_TRUE(IsShown(WindowType::TaskWindow));
  }
  // The listed item whose line is `line`, or null.
  static engine::Node* ItemSaying(const std::string& line) {
    for (engine::Node* item : Tasks().taskItemList)
      if (TextAt(item->Find("content")) == line) return item;
    return nullptr;
  }
  static std::string RedCount(engine::Node* red) { return Shown(red) ? TextAt(red->Find("num")) : ""; }
  static bool Grey(engine::Node* n) { return ImageOf(n)->color.r < 0.75f; }
};

}  // namespace bm::test
