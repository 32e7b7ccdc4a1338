// The game screen's props: their buttons, paying for them, extra time, the
// scissors, the bomb (and the row clearing it shares with the relive), and the
// mask of target choice.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/AchieveType.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "data/TaskType.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Mask.h"
#include "frame/EventManager.h"
#include "frame/MgrEventType.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/GameWindow.h"
#include "game/NodeHelpers.h"
#include "meta/AchieveManager.h"
#include "meta/TaskManager.h"

namespace bm {
namespace {
using engine::Node;

constexpr const char* kLockedMsg = "道具未解锁";
constexpr const char* kNotStartedMsg = "拖动方块开始后才能使用道具";
constexpr const char* kGoldShortMsg = "金币不足";
constexpr const char* kExtraTimeMsg = "进入额外时间";
constexpr const char* kExtraTimeRunsMsg = "额外时间进行中";
// A cut effect stands this far above its link.
constexpr float kCutLift = 40;
// The extra-time bar punches up its height when it appears.
constexpr float kPlusPunch = 1.5f;
// The relive highlight: its width, and its height per row.
constexpr float kLineMaskWidth = 680;
// The board trembles this far (design units) while the rows wait, and jolts this far for this long at the
// blast.
constexpr float kBoomTremble = 9;
constexpr float kBlastJolt = 22;
constexpr float kBlastJoltTime = 0.45f;
// Multiplied by the number of rows: three rows give a height of 327, five give 545.
constexpr float kLineMaskRow = 109;
// What the gold-shortage window is told it is short for.
constexpr int kShortageProp = 1;

// The enum's value doubles as the index into propGoList and propPrice and as the button's node
// name, so renumbering ItemType means changing all of them together.
int PropIndex(ItemType type) { return static_cast<int>(type); }
// A type beyond the configured list costs 0.
int Price(ItemType type) {
  const auto i = static_cast<size_t>(PropIndex(type));
  return i < GameConfig::propPrice.size() ? GameConfig::propPrice[i] : 0;
}
// Searches by type, not by position, and gives null when the player has no entry. The pointer
// leads into the player's own list, so a change through it is a change to the saved data.
_prop* Stock(ItemType type) {
  for (_prop& p : Player().prop)
    if (p.type == type) return &p;
  return nullptr;
}
int StockOf(ItemType type) {
  const _prop* p = Stock(type);
  return p ? p->num : 0;
}

// The button's node name is its ItemType; -1 for any other name.
int ButtonType(const Node* button) {
  // "1" gives 1, while "10", "3" or a missing button give -1. Whatever passes is a single digit
  // from 0 to 2 and can be cast to ItemType.
  if (!button) return -1;
  const std::string& name = button->name;
  if (name.size() != 1 || name[0] < '0' || name[0] > '2') return -1;
  return name[0] - '0';
}

// Count and price exclude each other: with stock 2 and price 50 the button reads 2, with stock 0
// it reads 50. Only the text being shown is written.
void ShowStock(Node* button, int stock, int price) {
  if (!button) return;
  SetShown(button->Find("unlock/num"), stock > 0);
  SetShown(button->Find("unlock/price"), stock <= 0);
  if (stock > 0)
    SetText(TextOf(button->Find("unlock/num/txt")), std::to_string(stock));
  else
    SetText(TextOf(button->Find("unlock/price/txt")), std::to_string(price));
}

}  // namespace

void GameWindow::RegistPropEvents() {
  for (Node* button : propGoList) {
    if (!button) continue;
    Register(button)->OnClick = [this, button](Node*, const engine::PointerEventData*) {
      OnClickPropBtn(button);
    };
  }
  for (Node* cancel : {cancleBoomProp, cancleBoomBtn}) {
    if (!cancel) continue;
    Register(cancel)->OnClick = [this](Node*, const engine::PointerEventData*) { OnCancleBoom(); };
  }
  if (starSkillGo)
    Register(starSkillGo)->OnClick = [this](Node*, const engine::PointerEventData*) { OnClickStarBtn(); };
  if (videoGoldBtn)
    Register(videoGoldBtn)->OnClick = [this](Node*, const engine::PointerEventData*) { OnVideoGold(); };

  RegistEvent(UIEventType::UnlockProp, [this](const EventParam&) { RefreshPropShow(); });
  RegistEvent(UIEventType::UseProp, [this](const EventParam& p) {
    const int type = Param::Get<int>(p, 0, -1);
    if (type != PropIndex(ItemType::Cut) && type != PropIndex(ItemType::Boom)) return;
    OnClickPropBtn(propGoList[static_cast<size_t>(type)]);
  });
  RegistEvent(UIEventType::CastSkill, [this](const EventParam& p) { CastSkill(Param::Get<int>(p, 0, -1)); });
  // A relive's banner stays over the cleared board, saying what happened, until the next drag.
  RegistEvent(UIEventType::HideBoomSkillMask, [this](const EventParam&) {
    // Sent as the cleared blocks go: the blast jolts the board.
    ShakeBoard(kBlastJoltTime, kBlastJolt);
    if (GameData::gameState == GameState::Relive)
      SetShown(selectBoomMask, false);
    else
      HideBoomMask();
  });
  RegistEvent(UIEventType::StarSkillEft, [this](const EventParam& p) {
    BlockDestoryByStar(Param::Get<int>(p, 0, -1), Param::Get<engine::Vec3>(p, 1));
  });
  RegistEvent(UIEventType::ShowGiftBag,
              [this](const EventParam& p) { PlayGiftBagAnima(Param::Get<engine::Vec3>(p, 0)); });
  RegistEvent(UIEventType::GetHappyDrawReward, [this](const EventParam& p) {
    GetHappyDrawReward(Param::Get<std::vector<int>>(p, 0), Param::Get<engine::Vec3>(p, 1));
  });
}

// --- The buttons ---

void GameWindow::RefreshPropShow() {
  const auto& props = Player().prop;
  // Saved prop i is drawn on button i, while a press goes by the node's name. The saved list, the
  // buttons and their names must therefore follow the same order, or a button would show one
  // prop's stock and use another. The shorter list ends the loop.
  for (size_t i = 0; i < props.size() && i < propGoList.size(); ++i) {
    Node* button = propGoList[i];
    if (!button) continue;
    const ItemType type = props[i].type;
    const bool unlocked = LogicMgr::instance().IsPropUnlock(type);
    SetShown(button->Find("unlock"), unlocked);
    SetShown(button->Find("lock"), !unlocked);
    if (unlocked) ShowStock(button, props[i].num, Price(type));
  }
  // Unlike ShowStock, the cancel button has its price written at any stock; only the count comes
  // and goes.
  if (cancleBoomProp) {
    const int stock = StockOf(ItemType::Boom);
    SetShown(cancleBoomProp->Find("unlock/num"), stock > 0);
    if (stock > 0) SetText(TextOf(cancleBoomProp->Find("unlock/num/txt")), std::to_string(stock));
    SetText(TextOf(cancleBoomProp->Find("unlock/price/txt")), std::to_string(Price(ItemType::Boom)));
  }
}

void GameWindow::SetPropItemLocked(Node* button) {
  if (!button) return;
  SetShown(button->Find("unlock"), false);
  SetShown(button->Find("lock"), true);
}

void GameWindow::OnClickPropBtn(Node* button) {
  const int index = ButtonType(button);
  if (index < 0) {
    engine::Log::Warning("GameWindow: a prop button named \"" + (button ? button->name : std::string()) +
                         "\" is no prop");
    return;
  }
  const auto type = static_cast<ItemType>(index);
  if (GameData::gameState == GameState::WaitToStart) {
    WindowManager::instance().ShowFloatMsg(kNotStartedMsg);
    return;
  }
  // A prop or skill already running, a paused or a lost round: the press belongs to none.
  if (GameData::gameState != GameState::Running || !GameData::roundData) return;
  if (!LogicMgr::instance().IsPropUnlock(type)) {
    WindowManager::instance().ShowFloatMsg(kLockedMsg);
    return;
  }
  if (type == ItemType::Time && GameData::roundData->extendTime > 0) {
    WindowManager::instance().ShowFloatMsg(kExtraTimeRunsMsg);
    return;
  }
  if (StockOf(type) <= 0 && Player().Gold() < Price(type)) {
    if (HasWindow(WindowType::GoldShortageWindow)) {
      LogicMgr::instance().PauseGame();
      WindowManager::instance().ShowWindow(WindowType::GoldShortageWindow, Param::Make(kShortageProp, index));
    } else {
      // Until the shortage window exists the player is told, and the round goes on.
      WindowManager::instance().ShowFloatMsg(kGoldShortMsg);
    }
    return;
  }
  switch (type) {
    case ItemType::Boom:
      UseBoomProp();
      break;
    case ItemType::Cut:
      UseCutProp();
      break;
    case ItemType::Time:
      UseTimeProp();
      break;
    default:
      break;
  }
}

// Stock is spent before gold. The gold branch does not check the balance, so callers must have
// passed the test in OnClickPropBtn; otherwise the purse could go below zero. Gold spent counts
// towards the achievement, a piece from stock does not.
void GameWindow::PayForProp(ItemType type) {
  if (_prop* stock = Stock(type); stock && stock->num > 0) {
    --stock->num;
    RefreshPropShow();
  } else {
    const int price = Price(type);
    Player().SetGold(Player().Gold() - price);
    AchieveManager::instance().UpdateAchieveProgress(AchieveType::GoldCost, price);
    EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
  }
  // One save covers both ways of paying.
  Storage::instance().SavePlayerData();
}

// --- Extra time ---

void GameWindow::UseTimeProp() {
  TaskManager::instance().UpdateTaskProgress(TaskType::UseProp);
  // Paid at the press, so a second press during the flight finds the round busy and costs nothing.
  PayForProp(ItemType::Time);
  LogicMgr::instance().SetGameState(GameState::UsingProp);
  Node* button = propGoList[static_cast<size_t>(PropIndex(ItemType::Time))];
  Node* icon = button ? button->Find("unlock/icon") : nullptr;
  Node* label = Find("info/time/text");
  auto arrive = [this] {
    if (timeIconFlight_ && !timeIconFlight_->isDestroyed()) Node::Destroy(timeIconFlight_);
    timeIconFlight_ = nullptr;
    LogicMgr::instance().EndUsingProp();
    if (GameData::roundData)
      GameData::roundData->extendTime = static_cast<float>(LogicMgr::instance().GetRoundTime());
    if (plusTimeBar) {
      Node* bar = plusTimeBar->node();
      SetShown(bar, true);
      bar->localScale = engine::Vec3::One();
      SetBarWidth(plusTimeBar, static_cast<float>(GameConfig::timeProWidth));
      engine::Tween::PunchScale(bar, {0, kPlusPunch, 1}, kTimeIconFlight, 0, 0).SetTarget(bar);
    }
    WindowManager::instance().ShowFloatMsg(kExtraTimeMsg);
  };
  if (!icon || !label || !View()) {
    arrive();
    return;
  }
  timeIconFlight_ = Node::Instantiate(*icon, View());
  timeIconFlight_->SetActive(true);
  timeIconFlight_->localScale = engine::Vec3::One();
  timeIconFlight_->SetPosition(icon->position());
  engine::Tween::Move(timeIconFlight_, label->position(), kTimeIconFlight)
      .SetTarget(timeIconFlight_)
      .OnComplete(arrive);
}

// --- Scissors ---

void GameWindow::UseCutProp() {
  // Checked before paying: with no links on the board the scissors cost nothing and the round
  // stays in Running.
  if (!GameData::roundData || GameData::roundData->bindData.empty()) {
    WindowManager::instance().ShowFloatMsg(GameConfig::GetContext("Tip_NoLink"));
    return;
  }
  PayForProp(ItemType::Cut);
  LogicMgr::instance().SetGameState(GameState::UsingProp);
  LogicMgr::instance().SetSkillType(SkillType::Cut);
  DoCutProp();
}

void GameWindow::DoCutProp() {
  TaskManager::instance().UpdateTaskProgress(TaskType::UseProp);
  std::vector<int> ids;
  std::set<int> seen;
  // One pass does two jobs: each link with a node gets its cut effect, and the ids of the joined
  // blocks are gathered even where a node is missing.
  for (auto& [key, link] : linkGoDic) {
    if (link->linkGo) {
      // Moved into effectParent's space first, so the lift is measured there.
      const engine::Vec3 at = Reframe(link->linkGo->parent(), effectParent, link->linkGo->localPosition);
      Node* fx = TakeFromPool("cutEft", effectParent, at + engine::Vec3(0, kCutLift, 0));
      if (engine::SkeletonAnimation* anim = SkeletonOn(fx, "cutEffect")) {
        std::weak_ptr<void> life = fx->lifetime();
        anim->SetAnimation(0, "animation", false)->onComplete = [fx, life] {
          if (!life.expired() && !fx->isDestroyed()) PoolManager::instance().Recycle("cutEft", fx);
        };
      }
    }
    // A block can belong to several links. Links 4-5 and 5-6 give the ids 4, 5, 6, so BreakLink is
    // called once for block 5.
    for (int id : {link->id1, link->id2})
      if (seen.insert(id).second) ids.push_back(id);
  }
  // The ids are copied into the timer, so breaking links does not depend on linkGoDic staying
  // unchanged during the delay or the loop.
  Timer::instance().AddTimer(
      kCutBreak,
      [ids] {
        for (int id : ids) LogicMgr::instance().BreakLink(id);
      },
      1);
  // Both delays count from the cast, not from each other, so kCutSettle must be longer than
  // kCutBreak for this check to find the links broken.
  Timer::instance().AddTimer(
      kCutSettle, [] { LogicMgr::instance().CheckUpdatedPointAfterSkill(); }, 1);
}

// --- Bomb ---

void GameWindow::UseBoomProp() {
  // Only aiming starts here; payment waits for CastBoomSkill. The skill type is set before the
  // mask goes up because SetSkillMaskState reads it to decide whether the cancel button shows.
  HideTipPanel();
  LogicMgr::instance().SetGameState(GameState::UsingProp);
  LogicMgr::instance().SetSkillType(SkillType::Boom);
  SetSkillMaskState(true);
}

void GameWindow::OnCancleBoom() {
  // Only a bomb or star still being aimed can be left; a cast one runs to its end.
  // Neither has been paid yet: the bomb pays and the star takes its charge at the cast.
  const SkillType aimed = GameData::roundData ? GameData::roundData->usingSkill : SkillType::Null;
  if (GameData::gameState != GameState::UsingProp || (aimed != SkillType::Boom && aimed != SkillType::Star))
    return;
  SetSkillMaskState(false);
  SetShown(selectBoomMask, false);
  LogicMgr::instance().SetGameState(GameState::Running);
  LogicMgr::instance().SetSkillType(SkillType::Null);
}

void GameWindow::CastBoomSkill(int center, int lineNum, int type) {
  LogicMgr& logic = LogicMgr::instance();
  BlockRef b = GameData::GetBlock(center);
  if (!b) {
    engine::Log::Error("GameWindow: the rows to clear are around block " + std::to_string(center) +
                       ", which is not on the board");
    return;
  }
  Node* shown = nullptr;
  if (type == 0) {
    PayForProp(ItemType::Boom);
    SetSkillMaskState(false);
    SetShown(selectBoomMask, true);
    SetShown(selectLineMask, false);
    shown = selectBoomMask;
  } else {
    SetSkillMaskState(false);
    SetShown(selectLineMask, true);
    SetShown(selectBoomMask, false);
    shown = selectLineMask;
    if (engine::Image* image = ImageOf(selectLineMask))
      image->size = {kLineMaskWidth, static_cast<float>(lineNum) * kLineMaskRow};
    if (Node* text = selectLineMask ? selectLineMask->Find("text") : nullptr) {
      SetText(TextOf(text), GameConfig::GetContext(lineNum == 3 ? "Relive_3Line" : "Relive_5Line"));
      // On the top cleared row: the blocks above settle into the lower ones and would cover it.
      text->localPosition.y = static_cast<float>(lineNum - 1) * kLineMaskRow / 2;
    }
  }
  if (shown) shown->SetAsLastSibling();
  // The board trembles with the noted blocks until they go.
  ShakeBoard(LogicMgr::kBoomShakeTime, kBoomTremble);
  const std::vector<int> rows = logic.GetSkillRows(b->r, lineNum);
  if (shown && !rows.empty()) {
    const int middle = rows[rows.size() / 2];
    if (middle >= 0 && middle < static_cast<int>(logic.blockPos.size()))
      shown->localPosition = {0, logic.blockPos[static_cast<size_t>(middle)][0].y, 0};
  }
  logic.DoBoomSkill(rows);
}

void GameWindow::HideBoomMask() {
  SetShown(selectBoomMask, false);
  SetShown(selectLineMask, false);
}

// --- Target choice ---

void GameWindow::SetSkillMaskState(bool on) {
  // Each switch of the mask starts by dropping both highlights, so one from an earlier cast never
  // stays under a new choice.
  HideBoomMask();
  SetShown(skillMask, on);
  if (Node* board = blockParent ? blockParent->parent() : nullptr) {
    // The board's well and clip go dark with the mask, so the blocks stand out whole.
    if (auto* image = board->GetComponent<engine::Image>()) image->enabled = !on;
    if (auto* mask = board->GetComponent<engine::Mask>()) mask->enabled = !on;
  }
  // The gold counter gives way while a target is being chosen and returns when the mask goes.
  SetShown(m_goldCom, !on);
  SetShown(cancleBoomProp, GameData::roundData && GameData::roundData->usingSkill == SkillType::Boom);
}

}  // namespace bm
