/*
 * Lists the daily tasks or the achievements as items and pays gold for the ones claimed. ShowList
 * sorts the chosen records and builds one item per record in the same order, so a button needs to
 * remember only its position. OnClickGet uses that position for both the item and the record,
 * marks the claim, and then grants the gold and refreshes the counters. That pairing holds only
 * while the records are not reordered without a new ShowList.
 */
#include "meta/TaskWindow.h"

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "engine/core/Log.h"
#include "engine/core/Texts.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Slider.h"
#include "frame/EventManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "meta/AchieveManager.h"
#include "meta/DailyRenewal.h"
#include "meta/GoldWindow.h"
#include "meta/TaskManager.h"

namespace bm {
namespace {
using engine::Node;
using engine::Vec3;

constexpr int kOrder = 8;
const engine::Color kOn{1, 1, 1, 1};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

void Tint(Node* n, const engine::Color& c) {
  if (engine::Image* image = ImageOf(n)) image->color = c;
}

// A count of zero hides the marker.
void ShowCount(Node* red, int count) {
  SetShown(red, count > 0);
  if (red) SetText(TextOf(red->Find("num")), std::to_string(count));
}

// The parts an item shares between a task and an achievement.
void FillCommon(Node* item, const std::string& line, bool finished, float share, int progress, int target,
                int reward, bool claimed) {
  SetText(TextOf(item->Find("content")), line);
  Node* get = item->Find("GetBtn");
  // Exactly one of the two is meant to be up: the claim button for a finished record, the other
  // node for an unfinished one.
  SetShown(get, finished);
  SetShown(item->Find("NotFinish"), !finished);
  if (Node* bar = item->Find("progress")) {
    if (auto* slider = bar->GetComponent<engine::Slider>()) slider->SetValueWithoutNotify(share);
    // Counting goes on past the target; a done item reads its target ("50/50").
    std::string count = std::to_string(finished ? target : progress);
    count += '/';
    count += std::to_string(target);
    SetText(TextOf(bar->Find("num")), count);
  }
  // A claimed record keeps its button, only greyed; OnClickGet is what refuses a second claim.
  Tint(get, claimed ? kGrey : kOn);
  // Built in two steps: g++ 12 warns falsely on "x" + std::to_string.
  std::string price = "x";
  price += std::to_string(reward);
  SetText(TextOf(item->Find("prop/num")), price);
}

}  // namespace

void TaskWindow::OnInit() {
  m_sortingOrder = kOrder;
  taskTab = Find("frame/tab/taskBtn");
  achieveTab = Find("frame/tab/achieveBtn");
  // The markers are children of the tabs, so a missing tab leaves its marker null as well.
  taskRed = taskTab ? taskTab->Find("red") : nullptr;
  achieveRed = achieveTab ? achieveTab->Find("red") : nullptr;
  closeBtn = Find("frame/close");
  backBtn = closeBtn;
  taskParent = Find("frame/content/Scroll View/Viewport/Content");
  resultPanel = Find("frame/result");
  goldCom = Find<GoldWindow>("Gold");
  if (!taskParent || !taskTab || !achieveTab)
    engine::Log::Error("TaskWindow: the view lacks its tabs or frame/content/Scroll View/Viewport/Content");
  Window::OnInit();
}

void TaskWindow::RegistEvents() {
  if (taskTab)
    Register(taskTab)->OnClick = [this](Node*, const engine::PointerEventData*) { OnClickTab(kTaskTab); };
  if (achieveTab)
    Register(achieveTab)->OnClick = [this](Node*, const engine::PointerEventData*) {
      OnClickTab(kAchieveTab);
    };
  if (closeBtn)
    Register(closeBtn)->OnClick = [](Node*, const engine::PointerEventData*) {
      WindowManager::instance().CloseWindow(WindowType::TaskWindow);
    };
  Window::RegistEvents();
}

void TaskWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  if (Param::Is<std::function<void()>>(param, 0)) closeFunc = Param::Get<std::function<void()>>(param, 0);
  // Undone by ShowMenuGold in OnHide; the window has its own gold display in the meantime.
  EventManager::instance().NotifyUIEvent(UIEventType::HideMenuGold);
  // Renewed before the tab choice, the list and the counters below, which all read the records.
  DailyRenewal::IfDayTurned();
  day_.Seen();
  if (goldCom) goldCom->RefreshGold();
  // Chosen before listing: items made and dropped in one frame would still wait to start.
  const bool onlyAchievements = !TaskManager::instance().IsRed() && AchieveManager::instance().IsRed();
  // The achievements open first only if they have something to claim and the tasks do not. With
  // claims on both or on neither, the tasks open.
  tabIdx = onlyAchievements ? kAchieveTab : kTaskTab;
  RefreshTabs();
  ShowList();
  RefreshRed();
  // Starts hidden; AddGold raises it for the length of a grant.
  SetShown(resultPanel, false);
}

void TaskWindow::OnHide() {
  ClearItems();
  EventManager::instance().NotifyUIEvent(UIEventType::ShowMenuGold);
  // The action is taken out of the member before it runs, so a nested hide cannot run it again and
  // an action stored meanwhile is not wiped afterwards.
  if (auto run = std::exchange(closeFunc, nullptr)) run();
  Window::OnHide();
}

void TaskWindow::OnUpdate() {
  Window::OnUpdate();
  // The tab stays as it was. A player looking at the achievements sees that list rebuilt, and the
  // task counter tells of the new day.
  if (!day_.Step(UnscaledFrameDelta())) return;
  ShowList();
  RefreshRed();
}

void TaskWindow::OnClickTab(int idx) {
  if (idx == tabIdx) return;
  // Set before the two calls below, since both read it to decide what to show.
  tabIdx = idx;
  RefreshTabs();
  ShowList();
}

void TaskWindow::RefreshTabs() {
  Tint(taskTab, tabIdx == kTaskTab ? kOn : kGrey);
  Tint(achieveTab, tabIdx == kAchieveTab ? kOn : kGrey);
}

void TaskWindow::RefreshRed() {
  ShowCount(taskRed, TaskManager::instance().GetRed());
  ShowCount(achieveRed, AchieveManager::instance().GetRed());
}

// Items already destroyed elsewhere are skipped. Emptying the list leaves no stale pointers behind
// and makes OnClickGet reject positions from the old list.
void TaskWindow::ClearItems() {
  for (Node* item : taskItemList)
    if (item && !item->isDestroyed()) Node::Destroy(item);
  taskItemList.clear();
}

// Rebuilds the whole list instead of updating it. The sort has to come before the items are made,
// because item p stands for record p from then on.
void TaskWindow::ShowList() {
  const bool tasks = tabIdx == kTaskTab;
  if (tasks)
    TaskManager::instance().Sort();
  else
    AchieveManager::instance().Sort();
  ClearItems();
  // Checked after the clearing, so old items go even when there is nowhere to put new ones.
  if (!taskParent) return;
  const size_t count = tasks ? GameData::playData.taskData.size() : GameData::playData.achieveData.size();
  for (size_t p = 0; p < count; ++p) {
    Node* item = engine::Resources::Instance().Instantiate(kItemTemplate, taskParent);
    if (!item) {
      engine::Log::Error("TaskWindow: no item template " + std::string(kItemTemplate) +
                         "; the list stays empty");
      return;
    }
    item->localScale = Vec3::One();
    // Items hang downward from the parent's origin: positions 0, 1 and 2 sit at y 0, -145 and
    // -290.
    item->localPosition = {0, -kItemStep * static_cast<float>(p), 0};
    item->SetActive(true);
    taskItemList.push_back(item);
    if (tasks)
      FillTask(item, GameData::playData.taskData[p]);
    else
      FillAchieve(item, GameData::playData.achieveData[p]);
    if (Node* get = item->Find("GetBtn")) {
      UIEventListener* listener = Register(get);
      listener->isPlayAnima = false;
      // Captured by value, as the loop variable is gone by the time of a click. A position is kept
      // rather than a reference to the record because a renewal can replace the task list.
      const int at = static_cast<int>(p);
      listener->OnClick = [this, at](Node*, const engine::PointerEventData*) { OnClickGet(at); };
    }
  }
}

// Finish, share and text are looked up by type while the numbers come from the record itself. They
// agree because the dealt list holds at most one task of a type.
void TaskWindow::FillTask(Node* item, const TaskData& task) {
  TaskManager& tasks = TaskManager::instance();
  const bool finished = tasks.IsTaskFinish(task.type);
  FillCommon(item, tasks.GetTaskContext(task.type), finished, tasks.GetTaskProgress(task.type), task.progress,
             task.target, task.reward, task.isReward);
  // A finished task reads as claimable until it is claimed and as claimed afterwards. An
  // unfinished one has its button hidden by FillCommon, so its word is not seen.
  const char* word = task.isReward ? (finished ? "已领取" : "未达成") : "领取";
  SetText(TextOf(item->Find("GetBtn/text")), engine::Texts::Show(word));
}

void TaskWindow::FillAchieve(Node* item, const AchieveData& achieve) {
  AchieveManager& achieves = AchieveManager::instance();
  FillCommon(item, achieves.GetAchieveContext(achieve.type), achieves.IsAchieveFinish(achieve.type),
             achieves.GetAchieveProgress(achieve.type), achieve.progress, achieve.Target(), achieve.Reward(),
             achieve.isReward);
}

// Pays at most once per call and returns without any change when the position or the record does
// not allow a claim. The item is refilled in place and the list is not sorted again, so the
// positions held by the other buttons stay right.
void TaskWindow::OnClickGet(int p) {
  if (p < 0 || p >= static_cast<int>(taskItemList.size())) return;
  Node* item = taskItemList[static_cast<size_t>(p)];
  Node* get = item->Find("GetBtn");
  const Vec3 from = get ? get->position() : Vec3{};
  if (tabIdx == kTaskTab) {
    auto& list = GameData::playData.taskData;
    // Tested apart from the item list, since a renewed task list can be shorter than the items
    // still on screen.
    if (p >= static_cast<int>(list.size())) return;
    TaskData& task = list[static_cast<size_t>(p)];
    // GetTaskReward does not look at the progress, so an unfinished task has to be turned away
    // here.
    if (task.isReward || !TaskManager::instance().IsTaskFinish(task.type)) return;
    TaskManager::instance().GetTaskReward(task.type);
    // The reference points into the player record, so this already reads the new claim mark, greys
    // the button and changes its word.
    FillTask(item, task);
    AddGold(task.reward, from);
  } else {
    auto& list = GameData::playData.achieveData;
    if (p >= static_cast<int>(list.size())) return;
    AchieveData& achieve = list[static_cast<size_t>(p)];
    // Read before the claim and kept, so the amount paid is the one the item showed, whatever the
    // claim changes in the record.
    const int reward = achieve.Reward();
    // Claimed and saved before its gold, so no quit in between can pay a tier twice.
    if (!AchieveManager::instance().GetAchieveReward(achieve.type)) return;
    AddGold(reward, from);
    // Filled again from the record after the claim, so the item shows the target, reward and
    // progress that now apply.
    FillAchieve(item, achieve);
  }
  // The claim lowered the count of claimable records on this tab, so the markers here are redrawn
  // before the event tells listeners outside the window.
  RefreshRed();
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
}

// Raises the result panel and hands the gold to GoldBank, which gets the window's display as its
// target, or 0 if there is none. The callback lowers the panel again.
void TaskWindow::AddGold(int amount, const Vec3& from) {
  SetShown(resultPanel, true);
  std::weak_ptr<void> life = lifetime_.Watch();
  Node* display = goldCom ? goldCom->node() : nullptr;
  GoldBank::Grant(
      amount, from,
      [this, life] {
        // The grant can finish after the window object is gone, and the token keeps the callback
        // from reaching into it.
        if (!life.expired()) SetShown(resultPanel, false);
      },
      MgrEventType::AddGoldOnArea, display ? display->instanceId() : 0);
}

}  // namespace bm
