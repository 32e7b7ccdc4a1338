// The sign-in's reward flights: gold to the window's display, props as flying
// copies, and the seventh day's gift boxes.
#include "core/GoldBank.h"
#include "data/ItemType.h"
#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Sequence.h"
#include "frame/emptyMono.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "meta/DailyReward.h"
#include "meta/GoldWindow.h"
#include "meta/SignManager.h"
#include "meta/SignWindow.h"

namespace bm {
namespace {
constexpr const char* kOpenAnimation = "gift";
}  // namespace

// The first day's prop group is the pattern for flying props of all days, VIP ones included; null
// if that card or group is missing.
engine::Node* SignWindow::PropTemplate() {
  return signItem[0] ? signItem[0]->Find("normal/reward/prop") : nullptr;
}

// Gold goes through GoldBank and a known prop flies as a copy. The callback is handed on with the
// flight, so callers learn of the arrival only through it.
void SignWindow::FlyReward(const Pair& reward, const engine::Vec3& from, std::function<void()> done) {
  const auto [type, amount] = reward;
  // SignManager saved the reward with its mark at the click.
  if (type == static_cast<int>(ItemType::Gold)) {
    // Identifies this window's display as the target of the flight; 0 when there is no display.
    const int display = GoldCom && GoldCom->node() ? GoldCom->node()->instanceId() : 0;
    GoldBank::Fly(amount, from, std::move(done), MgrEventType::AddGoldOnArea, display);
    return;
  }
  // Nothing can be shown for such a reward, so its callback runs at once, before FlyReward
  // returns. Callers that count arrivals or wait to free the panel still get their call.
  // RewardGifts may pass an empty callback, hence the test.
  if (!DailyReward::IsProp(type) || amount < 0) {
    if (done) done();
    return;
  }
  engine::Node* copy = DailyReward::FlyCopy(PropTemplate(), View(), from, std::move(done));
  if (!copy) return;
  SetText(TextOf(copy->Find("num")), std::to_string(amount));
  DailyReward::ShowPropPicture(copy->Find("icon"), type);
}

void SignWindow::RewardVip(int day) {
  engine::Node* vip = signItem[day] ? signItem[day]->Find("vip") : nullptr;
  const Pair reward = SignManager::instance().GetVipReward(day);
  const bool isGold = reward[0] == static_cast<int>(ItemType::Gold);
  std::weak_ptr<void> life = lifetime_.Watch();
  // A gold flight's completion comes after its own pause; a prop's is given it here.
  FlyReward(reward, vip ? vip->position() : engine::Vec3{}, [this, life, isGold] {
    if (life.expired()) return;
    if (isGold) return EndAnima();
    // The token is tested again after the pause, because the window can go away during that half
    // second.
    engine::Sequence::Create().AppendInterval(kSettle).AppendCallback([this, life] {
      if (!life.expired()) EndAnima();
    });
  });
}

void SignWindow::RewardNormal(int day) {
  engine::Node* item = signItem[day];
  const engine::Vec3 from = item ? item->position() : engine::Vec3{};
  std::weak_ptr<void> life = lifetime_.Watch();
  // One flag is shared by the callbacks of this claim. With two rewards, the first arrival sets it
  // and goes on to free the panel, and the second returns at once.
  auto ended = std::make_shared<bool>(false);
  for (const Pair& reward : SignManager::instance().GetReward(day)) {
    const bool isGold = reward[0] == static_cast<int>(ItemType::Gold);
    // The first flight to end frees the panel.
    FlyReward(reward, from, [this, life, ended, isGold] {
      if (life.expired() || *ended) return;
      *ended = true;
      if (isGold) return EndAnima();
      engine::Sequence::Create().AppendInterval(kSettle).AppendCallback([this, life] {
        if (!life.expired()) EndAnima();
      });
    });
  }
  // Without rewards no flight calls back, so the panel is freed here; otherwise isAnima would stay
  // up and block closing.
  if (SignManager::instance().GetReward(day).empty()) EndAnima();
}

// Starts one routine per reward and returns; the routines run side by side and the last arrival
// closes the window.
void SignWindow::RewardGifts() {
  const auto rewards = SignManager::instance().GetReward(kDays - 1);
  if (rewards.empty() || giftList.empty() || !m_mono) {
    engine::Log::Error("SignWindow: the seventh day has no reward or no box to open it");
    // The rewards fly from the origin without a callback, since the window closes right away and
    // does not wait for them.
    for (const Pair& reward : rewards) FlyReward(reward, engine::Vec3{}, nullptr);
    isAnima = false;
    WindowManager::instance().HideWindow(WindowType::SignWindow);
    return;
  }
  if (rewards.size() > giftList.size())
    engine::Log::Warning("SignWindow: " + std::to_string(rewards.size()) + " seventh-day rewards for " +
                         std::to_string(giftList.size()) + " boxes; the last box opens the rest");
  // Arrival counter shared by the routines. With three rewards each routine gets a total of 3, and
  // the arrival that brings the count to 3 closes the window.
  auto opened = std::make_shared<size_t>(0);
  for (size_t i = 0; i < rewards.size(); ++i)
    m_mono->StartRoutine(OpenGift(i, rewards[i], opened, rewards.size()));
}

// The reward and the counter are taken by value because the routine goes on after RewardGifts and
// its local list of rewards have ended.
engine::Routine SignWindow::OpenGift(size_t index, Pair reward, std::shared_ptr<size_t> opened,
                                     size_t total) {
  // Routines 0, 1 and 2 open their boxes at 0, 0.3 and 0.6 seconds, so their rewards set off at
  // about 1.0, 1.3 and 1.6 seconds.
  co_await engine::WaitSeconds(kGiftGap * static_cast<float>(index));
  // A fourth reward with three boxes has index 3 and uses box 2. The subtraction needs a list that
  // is not empty, which RewardGifts checks before starting any routine.
  engine::Node* box = giftList[std::min(index, giftList.size() - 1)];
  if (auto* anim = box->GetComponent<engine::SkeletonAnimation>()) {
    anim->freeze = false;
    anim->SetAnimation(0, kOpenAnimation, false);
  }
  co_await engine::WaitSeconds(kGiftOpen);
  const engine::Vec3 from = box->position() + engine::Vec3{0, kGiftRise, 0};
  std::weak_ptr<void> life = lifetime_.Watch();
  FlyReward(reward, from, [this, life, opened, total] {
    if (life.expired() || ++*opened != total) return;
    // Lowered directly instead of through EndAnima, because the window hides next and needs no
    // repaint.
    isAnima = false;
    WindowManager::instance().HideWindow(WindowType::SignWindow);
  });
}

}  // namespace bm
