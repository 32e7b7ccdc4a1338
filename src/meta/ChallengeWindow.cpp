/*
 * Shows the day's challenge record as a growing bar, six starred targets and two rows of rewards,
 * and pays a reward when its button is clicked. ChallengeManager holds what is reached and taken,
 * so after a claim the window redraws from it instead of keeping its own copy. Free rewards pay at
 * the click, video rewards when the video reports back, and both end in Grant. OnInit must have
 * found the nodes and measured the bar before Refresh runs. Hiding the window runs the stored
 * continuation, unless a challenge round was started.
 */
#include "meta/ChallengeWindow.h"

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "data/GameConfig.h"
#include "data/ItemType.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "frame/EventManager.h"
#include "frame/Util.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "meta/ChallengeManager.h"
#include "meta/DailyRenewal.h"
#include "meta/DailyReward.h"
#include "meta/GoldWindow.h"
#include "meta/MenuWindow.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
constexpr int kOrder = 8;
constexpr const char* kWho = "ChallengeWindow";

std::string Times(int n) {
  std::string s = "x";
  s += std::to_string(n);
  return s;
}

void SetPicture(engine::Node* n, const std::string& path) {
  if (engine::Image* image = ImageOf(n)) image->sprite = engine::Resources::Instance().LoadSprite(path);
}
}  // namespace

void ChallengeWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = Find("frame/close");
  backBtn = closeBtn;
  startBtn = Find("frame/startBtn");
  engine::Node* content = Find(kContent);
  for (int i = 0; i < kSteps; ++i) {
    const std::string n = std::to_string(i);
    m_freeItemList[i] = content ? Find(content, "free/" + n) : nullptr;
    m_vipItemList[i] = content ? Find(content, "vip/" + n) : nullptr;
    m_targetList[i] = content ? Find(content, "progress/target/" + n) : nullptr;
  }
  m_progressImg = content ? Find<engine::Image>(content, "progress/progress") : nullptr;
  // Measured once here, because Refresh later changes both size and position. A bar centred at y
  // 100 and 740 high has its foot at 100 - 370 = -270. At progress 0.5 Refresh makes it 370 high
  // and centres it at -270 + 185 = -85, so the foot stays put.
  if (m_progressImg) barBottom_ = m_progressImg->node()->localPosition.y - m_progressImg->size.y / 2;
  gold = Find<GoldWindow>("Gold");
  if (!content || !m_progressImg || !closeBtn || !gold)
    engine::Log::Error(
        "ChallengeWindow: the view lacks one of frame/close, the content node, its progress bar "
        "or a gold display at Gold");
  Window::OnInit();
}

void ChallengeWindow::RegistEvents() {
  OnClick(closeBtn, [this] { OnClickClose(); });
  OnClick(startBtn, [this] { OnClickStart(); });
  for (int i = 0; i < kSteps; ++i) {
    // The index is captured by value, so each button keeps its own step after the loop has moved
    // on.
    OnClick(m_freeItemList[i] ? m_freeItemList[i]->Find("getBtn") : nullptr, [this, i] { OnClickFree(i); });
    OnClick(m_vipItemList[i] ? m_vipItemList[i]->Find("getBtn") : nullptr, [this, i] { OnClickVip(i); });
  }
  Window::RegistEvents();
}

void ChallengeWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  // Leaves before the new continuation is read from the parameters, so a window that is kept away
  // has nothing to run when it hides.
  if (DailyReward::KeptAway(WindowType::ChallengeWindow, closeFunc)) return;
  closeFunc =
      Param::Is<std::function<void()>>(param, 0) ? Param::Get<std::function<void()>>(param, 0) : nullptr;
  watchingVip_ = -1;
  // Renewal comes before Seen and Refresh: Seen then notes the renewed day, and the first Step
  // does not report a change that is already on screen.
  DailyRenewal::IfDayTurned();
  day_.Seen();
  EventManager::instance().NotifyUIEvent(UIEventType::HideMenuGold);
  if (gold) gold->RefreshGold();
  Refresh();
}

void ChallengeWindow::Refresh() {
  ChallengeManager& challenge = ChallengeManager::instance();
  if (m_progressImg) {
    const float height = challenge.GetProgressValue() * m_progressHeight;
    m_progressImg->size = {kBarWidth, height};
    // Drawn about its centre: kept standing on the track's foot.
    m_progressImg->node()->localPosition.y = barBottom_ + height / 2;
  }
  for (int i = 0; i < kSteps; ++i) {
    // The record's own targets: the stars shown are the ones that can be claimed.
    SetText(TextOf(m_targetList[i] ? m_targetList[i]->Find("num") : nullptr), Times(challenge.GetTarget(i)));
    SetPicture(m_targetList[i], challenge.CheckIsFinish(i) ? "Image/common/star_1" : "Image/common/star_0");
  }
  RefreshRow(false);
  RefreshRow(true);
}

void ChallengeWindow::RefreshRow(bool isVip) {
  ChallengeManager& challenge = ChallengeManager::instance();
  const auto& items = isVip ? m_vipItemList : m_freeItemList;
  for (int i = 0; i < kSteps; ++i) {
    engine::Node* item = items[i];
    if (!item) continue;
    const auto reward = GameConfig::GetChallengeReward(i, isVip);
    engine::Node* icon = item->Find("icon");
    SetText(TextOf(icon ? icon->Find("num") : nullptr), Times(reward[1]));
    DailyReward::ShowPropPicture(icon, reward[0]);
    const bool reached = challenge.CheckIsFinish(i);
    const bool taken = isVip ? challenge.IsVipTaken(i) : challenge.IsFreeTaken(i);
    SetPicture(item, reached ? "Image/common/enable" : "Image/common/disable");
    // The button needs a reached target and an untaken reward, and in the video row its step must
    // not be the one being watched. The other steps keep their buttons during a video, but
    // OnClickVip ignores them.
    SetShown(item->Find("getBtn"), reached && !taken && !(isVip && watchingVip_ == i));
    // A claimed reward is ticked where its button stood, as the sign-in ticks its days.
    SetShown(item->Find("got"), taken);
    if (isVip) SetPicture(item->Find("v"), "Image/common/video");
  }
}

void ChallengeWindow::OnClickFree(int idx) {
  if (!ChallengeManager::instance().GetFreeReward(idx)) return;
  RefreshRow(false);
  Grant(idx, false);
}

// One video at a time: watchingVip_ holds the step from the click until OnUpdate sees no video
// showing, or until the start fails.
void ChallengeWindow::OnClickVip(int idx) {
  if (watchingVip_ >= 0) return;
  watchingVip_ = idx;
  // Off at the click, so a second tap while the video starts cannot ask for a second one.
  RefreshRow(true);
  std::weak_ptr<void> life = lifetime_.Watch();
  const bool started = ChallengeManager::instance().GetVipReward(idx, [this, life, idx] {
    // The video can outlast the window object, so the token is tested before any member is
    // touched.
    if (life.expired()) return;
    Grant(idx, true);
    RefreshRow(true);
  });
  if (!started) {
    watchingVip_ = -1;
    RefreshRow(true);
  }
}

void ChallengeWindow::OnUpdate() {
  Window::OnUpdate();
  // Polled, so a video that ends without calling back also frees the row. If the reward did
  // arrive, the step counts as taken and its button stays hidden.
  if (watchingVip_ >= 0 && !AdManager::instance().IsShowingVideo()) {
    watchingVip_ = -1;
    RefreshRow(true);
  }
  if (day_.Step(UnscaledFrameDelta())) Refresh();
}

// Pays without checking the claim, so callers must have had it accepted by ChallengeManager first.
// idx must lie in 0 to kSteps - 1, as it indexes the item arrays directly.
void ChallengeWindow::Grant(int idx, bool isVip) {
  const auto [type, amount] = GameConfig::GetChallengeReward(idx, isVip);
  engine::Node* item = (isVip ? m_vipItemList : m_freeItemList)[idx];
  const engine::Vec3 from = item ? item->position() : engine::Vec3{};
  if (type == static_cast<int>(ItemType::Gold)) {
    const int display = gold && gold->node() ? gold->node()->instanceId() : 0;
    GoldBank::Grant(amount, from, nullptr, MgrEventType::AddGold, display);
    return;
  }
  if (!DailyReward::AddProp(type, amount, kWho)) return;
  DailyReward::FlyCopy(item ? item->Find("icon") : nullptr, View(), from, nullptr);
}

void ChallengeWindow::OnClickClose() {
  EventManager::instance().NotifyUIEvent(UIEventType::ShowMenuGold);
  // Hidden, not dropped: a video reward that reports after the window went still finds it.
  WindowManager::instance().HideWindow(WindowType::ChallengeWindow);
}

void ChallengeWindow::OnClickStart() {
  // Cleared before the window hides, or OnHide would carry on the pop-up chain while the round
  // starts.
  closeFunc = nullptr;
  OnClickClose();
  if (MenuWindow* menu = MenuWindow::instance()) menu->StartRound(GameModel::Challenge);
}

void ChallengeWindow::OnHide() {
  Window::OnHide();
  // Moved to a local and the member cleared before the call, so a continuation that shows this
  // window again can store a new one without it being wiped afterwards.
  std::function<void()> run = std::move(closeFunc);
  closeFunc = nullptr;
  if (run) run();
}

}  // namespace bm
