#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"
#include "frame/window/SingletonWindow.h"
#include "meta/DailyRenewal.h"

namespace engine {
class Node;
}  // namespace engine

namespace bm {

class AchieveData;
class GoldWindow;
class TaskData;

// Today's tasks and the lifetime achievements on two tabs, each record an item
// from "Prefab/taskItem" whose button pays its gold. Opened with no parameters,
// or by the menu's chain with [action to run once when the window hides].
class TaskWindow : public SingletonWindow<TaskWindow> {
 public:
  static constexpr const char* kItemTemplate = "Prefab/taskItem";
  static constexpr float kItemStep = 145;  // from one listed item to the next, downward
  static constexpr int kTaskTab = 0;
  static constexpr int kAchieveTab = 1;

  engine::Node* taskTab = nullptr;
  engine::Node* achieveTab = nullptr;
  engine::Node* taskRed = nullptr;
  engine::Node* achieveRed = nullptr;
  engine::Node* closeBtn = nullptr;
  engine::Node* taskParent = nullptr;   // parent of the listed items
  engine::Node* resultPanel = nullptr;  // up while a reward's coins fly
  GoldWindow* goldCom = nullptr;
  std::vector<engine::Node*> taskItemList;
  int tabIdx = kTaskTab;
  std::function<void()> closeFunc;

  std::string bundle() const override { return "Task"; }
  void OnInit() override;
  void RegistEvents() override;
  // Opens on the tasks, or on the achievements when only those have something to claim.
  void OnShow(const EventParam& param) override;
  // Drops the items, gives the menu its gold back and runs closeFunc once.
  void OnHide() override;
  // Midnight passing while the window is open lists the new day's tasks.
  void OnUpdate() override;

  // A tab not shown switches the list; the one shown does nothing.
  void OnClickTab(int idx);
  // The claim button of the item at position `p` of the current list.
  void OnClickGet(int p);
  // The red counters show how many records can be claimed on each tab.
  void RefreshRed();

 private:
  engine::Lifetime lifetime_;
  DailyRenewal::DayWatch day_;
  void RefreshTabs();
  void ShowList();
  void ClearItems();
  void FillTask(engine::Node* item, const TaskData& task);
  void FillAchieve(engine::Node* item, const AchieveData& achieve);
  void AddGold(int amount, const engine::Vec3& from);
};

}  // namespace bm
