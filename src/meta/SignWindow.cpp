/*
 * Paints seven day cards from SignManager's state and starts the reward for a clicked one. Opening
 * the window or passing midnight rereads the day and repaints; a click records the claim first and
 * then hands over to the reward flights. Clicks, closing and the flights share isAnima: a click
 * sets it, input is ignored while it is up, and EndAnima lowers it and repaints. OnInit has to
 * fill signItem and giftList before the other methods have anything to show.
 */
#include "meta/SignWindow.h"

#include "data/ItemType.h"
#include "engine/core/Log.h"
#include "engine/core/Texts.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "frame/EventManager.h"
#include "frame/Util.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "meta/DailyRenewal.h"
#include "meta/DailyReward.h"
#include "meta/GoldWindow.h"
#include "meta/SignManager.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
constexpr int kOrder = 7;
constexpr int kLastDay = SignWindow::kDays - 1;
constexpr const char* kGiftIdle = "gift2";
// The seventh day's boxes, in opening order.
constexpr const char* kGiftPaths[] = {"normal/reward/0/0", "normal/reward/1/1", "normal/reward/2/2"};
}  // namespace

void SignWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = Find("close");
  backBtn = closeBtn;
  GoldCom = Find<GoldWindow>("Gold");
  // A card the view lacks stays null here, so code that uses signItem tests the entry first.
  for (int d = 0; d < kDays; ++d) signItem[d] = Find("content/" + std::to_string(d));
  // Emptied first so that a second OnInit does not list a box twice. A box that is not found is
  // skipped, so a position in giftList can be lower than the position in kGiftPaths.
  giftList.clear();
  if (engine::Node* last = signItem[kLastDay])
    for (const char* path : kGiftPaths)
      if (engine::Node* box = last->Find(path)) giftList.push_back(box);
  if (!closeBtn || !GoldCom || giftList.empty())
    engine::Log::Error(
        "SignWindow: the view lacks one of close, a gold display at Gold or the seventh day's boxes");
  Window::OnInit();
}

void SignWindow::RegistEvents() {
  OnClick(closeBtn, [this] { OnClickClose(); });
  for (int d = 0; d < kDays; ++d) {
    if (!signItem[d]) continue;
    OnClick(signItem[d]->Find("getBtn_normal"), [this, d] { OnClickNormal(d); });
    OnClick(signItem[d]->Find("getBtn_vip"), [this, d] { OnClickVip(d); });
  }
  Window::RegistEvents();
}

void SignWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  if (DailyReward::KeptAway(WindowType::SignWindow, closeFunc)) return;
  if (Param::Is<std::function<void()>>(param, 0)) closeFunc = Param::Get<std::function<void()>>(param, 0);
  // The renewal comes before the day index and the cards are read, so both belong to the day that
  // has begun.
  DailyRenewal::IfDayTurned();
  day_.Seen();
  todayIdx = SignManager::instance().GetDayIdx();
  // Both flags start cleared, so state left from an earlier showing cannot keep the panel from
  // taking clicks.
  isAnima = false;
  watching_ = false;
  if (GoldCom) GoldCom->RefreshGold();
  RefreshPanel();
}

void SignWindow::RefreshPanel() {
  for (int d = 0; d < kDays; ++d) RefreshDay(d);
}

void SignWindow::RefreshDay(int day) {
  engine::Node* item = signItem[day];
  if (!item) return;
  SignManager& sign = SignManager::instance();
  const int current = sign.GetDayIdx();
  // Days count from 0 but the label counts from 1: with current at 3, card 2 reads as day 3 and
  // card 3 carries the word for today.
  SetText(TextOf(item->Find("day/text")), day == current
                                              ? engine::Texts::Show("今天")
                                              : Util::Format(engine::Texts::Show("第{0}天"), {day + 1}));
  // Today's card stands out; the seventh day's wide card keeps its own.
  if (day != kLastDay)
    if (engine::Image* bg = ImageOf(item->Find("bg")))
      bg->sprite = engine::Resources::Instance().LoadSprite(day == current ? "Image/sign/cardToday"
                                                                           : "Image/sign/card");
  // Missed days stay open. With current at 3, days 0 to 3 offer their buttons until taken, and
  // days 4 to 6 show none.
  const bool open = day <= current;
  const bool normalTaken = sign.IsNormalTaken(day);
  SetShown(item->Find("normal/signed"), normalTaken);
  SetShown(item->Find("getBtn_normal"), !normalTaken && open);
  const bool vipTaken = sign.IsVipTaken(day);
  SetShown(item->Find("vip/signed"), vipTaken);
  SetShown(item->Find("getBtn_vip"), !vipTaken && open);

  const auto rewards = sign.GetReward(day);
  if (day == kLastDay) {
    // One box per configured reward; the view's spare boxes stay out of sight.
    for (size_t i = 0; i < giftList.size(); ++i) {
      // With two rewards and three boxes, boxes 0 and 1 are shown and play the idle loop, and box
      // 2 is hidden.
      SetShown(giftList[i], i < rewards.size());
      if (auto* anim = giftList[i]->GetComponent<engine::SkeletonAnimation>())
        if (i < rewards.size()) anim->SetAnimation(0, kGiftIdle, true);
    }
  } else {
    // With two rewards each fills its own group and neither hides the other's; a single reward
    // also hides the group it does not use.
    for (const Pair& reward : rewards)
      ShowReward(item->Find("normal/reward/gold"), item->Find("normal/reward/prop"), reward,
                 rewards.size() == 1);
  }

  if (engine::Node* mark = item->Find("vip/vip")) {
    mark->localScale = engine::Vec3{kVipScale, kVipScale, 1};
    if (engine::Image* image = ImageOf(mark))
      image->sprite = engine::Resources::Instance().LoadSprite("Image/common/video");
  }
  ShowReward(item->Find("vip/reward/gold"), item->Find("vip/reward/prop"), sign.GetVipReward(day), true);
}

// A reward is a pair of item type and amount. The type picks the group to fill; alone also
// switches both groups, so a card with one reward shows exactly one of them.
void SignWindow::ShowReward(engine::Node* goldGroup, engine::Node* propGroup, const Pair& reward,
                            bool alone) {
  const bool isGold = reward[0] == static_cast<int>(ItemType::Gold);
  engine::Node* group = isGold ? goldGroup : propGroup;
  if (alone) {
    SetShown(goldGroup, isGold);
    SetShown(propGroup, !isGold);
  }
  // Comes after the switching above, so the unused group is hidden even when the wanted one is
  // missing.
  if (!group) return;
  SetText(TextOf(group->Find("num")), std::to_string(reward[1]));
  if (!isGold) DailyReward::ShowPropPicture(group->Find("icon"), reward[0]);
}

void SignWindow::OnClickNormal(int day) {
  if (isAnima) return;
  // A refused sign returns before isAnima is raised; raising it earlier would leave the panel
  // blocked with no flight to free it.
  if (!SignManager::instance().Sign(day)) return;
  todayIdx = day;
  isAnima = true;
  // Taken at the click: the panel shows it before any reward flies.
  RefreshDay(day);
  if (day == kLastDay)
    RewardGifts();
  else
    RewardNormal(day);
}

// Blocks the panel, then lets SignManager run the video. Success starts the flight, which frees
// the panel on arrival; failure frees it at once.
void SignWindow::OnClickVip(int day) {
  if (isAnima) return;
  isAnima = true;
  rewarded_ = false;
  // Hidden ahead of the result. If the reward is not granted, the repaint in EndAnima brings the
  // button back from SignManager's state.
  SetShown(signItem[day] ? signItem[day]->Find("getBtn_vip") : nullptr, false);
  // The callback can come after this window object is gone, so it tests the token before it
  // touches any member.
  std::weak_ptr<void> life = lifetime_.Watch();
  SignManager::instance().VipSign(day, [this, life, day](bool ok) {
    if (life.expired()) return;
    if (!ok) return EndAnima();
    rewarded_ = true;
    todayIdx = day;
    RewardVip(day);
  });
  // Read after VipSign, so OnUpdate watches for the end of a video only if one is showing at this
  // point.
  watching_ = AdManager::instance().IsShowingVideo();
}

void SignWindow::OnUpdate() {
  Window::OnUpdate();
  // Stepped once per frame, outside the loop, so the boxes share one due time and their idle loops
  // keep pace with each other.
  const float due = giftClock.Step(FrameDelta());
  for (engine::Node* gift : giftList)
    StepLoopWith(gift->GetComponent<engine::SkeletonAnimation>(), due, FrameDelta());
  // A video closed early grants nothing: the panel takes clicks again.
  if (watching_ && !AdManager::instance().IsShowingVideo()) {
    watching_ = false;
    // Once the reward is reported, its flight is responsible for freeing the panel; doing it here
    // too would accept clicks in the middle of the flight.
    if (!rewarded_) EndAnima();
  }
  // A reward on its way shows the new day when it has arrived (EndAnima).
  if (day_.Step(UnscaledFrameDelta()) && !isAnima) {
    todayIdx = SignManager::instance().GetDayIdx();
    RefreshPanel();
  }
}

// The repaint also picks up a day change that OnUpdate held back during the flight.
void SignWindow::EndAnima() {
  isAnima = false;
  RefreshPanel();
}

void SignWindow::OnClickClose() {
  if (isAnima) return;
  EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
  WindowManager::instance().HideWindow(WindowType::SignWindow);
}

void SignWindow::OnHide() {
  Window::OnHide();
  EventManager::instance().NotifyUIEvent(UIEventType::ShowMenuGold);
  // The continuation is moved out and the member emptied before the call, so it runs once, and a
  // continuation that opens this window again can store a new one without losing it.
  std::function<void()> run = std::move(closeFunc);
  closeFunc = nullptr;
  if (run) run();
}

}  // namespace bm
