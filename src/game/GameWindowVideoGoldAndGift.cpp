// The game screen's small earners: video gold with its daily cap and cooldown,
// and the in-round gift with the delivery of its prize.
#include <memory>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Texts.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Tween.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/Util.h"
#include "frame/window/WindowManager.h"
#include "game/GameWindow.h"
#include "game/NodeHelpers.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
using engine::Node;
using engine::Vec3;

constexpr const char* kWaitMsg = "还有{0}可看视频获得金币";
constexpr const char* kGainMsg = "获得{0}金币";
constexpr const char* kDayDoneMsg = "今天的视频金币已领完，明天再来";
constexpr const char* kVideoBusyMsg = "视频正在播放";
// The gift plays this far below the merged block.
constexpr float kGiftDrop = 60;
constexpr int kGoldPrize = 3;

bool DayCapReached() { return Storage::instance().GetTodayVedioGoldTime() >= GameWindow::kVideoGoldPerDay; }

}  // namespace

// --- Video gold ---

void GameWindow::RefreshVideoBtnState() {
  Node* time = videoGoldTimeTxt ? videoGoldTimeTxt->node()->parent() : nullptr;
  Timer::instance().Clear(videoTimer_);
  videoTimer_ = 0;
  // Asked every second, the day's cap too: a day that turns while the round runs
  // shows its own videos, and the countdown that crosses midnight with them.
  auto refresh = [this, time] {
    const int left = DayCapReached() ? 0 : LogicMgr::instance().GetVideoLeftTime();
    SetText(videoGoldTimeTxt, Util::sec2hhmmss(left));
    SetShown(time, left > 0);
  };
  refresh();
  videoTimer_ = Timer::instance().AddTimer(1.0f, refresh, Timer::kForever);
}

void GameWindow::OnVideoGold() {
  const int left = LogicMgr::instance().GetVideoLeftTime();
  if (left > 0) {
    WindowManager::instance().ShowFloatMsg(
        Util::Format(engine::Texts::Show(kWaitMsg), {Util::sec2hhmmss(left)}));
    return;
  }
  if (DayCapReached()) {
    WindowManager::instance().ShowFloatMsg(kDayDoneMsg);
    return;
  }
  AdManager& ads = AdManager::instance();
  if (ads.IsShowingVideo()) {
    WindowManager::instance().ShowFloatMsg(kVideoBusyMsg);
    return;
  }
  const Vec3 from = videoGoldBtn ? videoGoldBtn->position() : Vec3{};
  ads.ShowVideo(kVideoGoldPlacement, [this, from] {
    // Counted as the reward arrives, so a second video cannot slip in during the coins' flight.
    LogicMgr::instance().DoneWatchVideo();
    const auto& range = GameConfig::videoGoldRange;
    const int amount = range.size() == 2 ? engine::Random::Range(range[0], range[1]) : 0;
    AddGoldOnArea(amount, from, [this, amount] {
      RefreshVideoBtnState();
      WindowManager::instance().ShowFloatMsg(Util::Format(engine::Texts::Show(kGainMsg), {amount}));
    });
  });
}

void GameWindow::AddGoldOnArea(int amount, const Vec3& from, std::function<void()> then) {
  GoldBank::Grant(amount, from, std::move(then), MgrEventType::AddGoldOnArea,
                  m_goldCom ? m_goldCom->instanceId() : 0);
}

// --- The gift ---

void GameWindow::PlayGiftBagAnima(const Vec3& position) {
  Node* gift = effectParent ? effectParent->CreateChild("gift") : nullptr;
  Vec3 at = position;
  if (gift) {
    gift->localScale = Vec3::One();
    gift->SetPosition(position);
    gift->localPosition.y -= kGiftDrop;
    // Taken now: the node is gone once its animation ends.
    at = gift->position();
    if (engine::SkeletonAnimation* anim = SkeletonOn(gift, "gift")) {
      std::weak_ptr<void> life = gift->lifetime();
      anim->SetAnimation(0, "gift", false)->onComplete = [gift, life] {
        if (!life.expired() && !gift->isDestroyed()) Node::Destroy(gift);
      };
    }
  }
  if (!HasWindow(WindowType::HappyDrawWindow)) {
    // The gift paused the round for its wheel; without the wheel the round goes on.
    engine::Log::Info("gift merged; the happy draw is not in the game yet, the round goes on");
    LogicMgr::instance().ResumeGame();
    return;
  }
  Timer::instance().AddTimer(
      kGiftWheel,
      [at] { WindowManager::instance().ShowWindow(WindowType::HappyDrawWindow, Param::Make(at)); }, 1);
}

void GameWindow::GetHappyDrawReward(const std::vector<int>& reward, const Vec3& position) {
  if (reward.size() < 2) {
    engine::Log::Error("GameWindow: a happy draw prize needs [type, amount]; the round goes on");
    LogicMgr::instance().ResumeGame();
    return;
  }
  const int type = reward[0];
  if (type == kGoldPrize) {
    // The wheel put the gold in the purse when it was drawn; here its coins only fly.
    GoldBank::Fly(
        reward[1], position, [] { LogicMgr::instance().ResumeGame(); }, MgrEventType::AddGoldOnArea,
        m_goldCom ? m_goldCom->instanceId() : 0);
    return;
  }
  Node* button = type >= 0 && type < static_cast<int>(propGoList.size())
                     ? propGoList[static_cast<size_t>(type)]
                     : nullptr;
  Node* root = View();
  if (!button || !root) {
    RefreshPropShow();
    LogicMgr::instance().ResumeGame();
    return;
  }
  Node* prize = root->CreateChild("reward");
  prize->SetAsLastSibling();
  prize->localScale = Vec3::One();
  prize->SetPosition(position);
  auto* image = prize->AddComponent<engine::Image>();
  image->sprite = engine::Resources::Instance().LoadSprite("Image/prop/" + std::to_string(type));
  if (image->sprite)
    image->size = {static_cast<float>(image->sprite->width), static_cast<float>(image->sprite->height)};
  engine::Tween::Move(prize, button->position(), kRewardFlight).SetTarget(prize);
  std::weak_ptr<void> life = prize->lifetime();
  Timer::instance().AddTimer(
      kRewardFlight,
      [this, prize, life] {
        RefreshPropShow();
        LogicMgr::instance().ResumeGame();
        if (!life.expired() && !prize->isDestroyed()) Node::Destroy(prize);
      },
      1);
}

}  // namespace bm
