/*
 * Offers one reward video for either gold or one piece of a prop, and closes once that reward has
 * been shown arriving. The opening parameters pick the offer, and the video's reward callback then
 * branches on `type` to one of two grants, both of which finish through OnClickClose. Two flags
 * guard the flow: isClaiming refuses a second video click, and isAnima refuses closing while a
 * prop copy flies. Callbacks that can outlive the window hold a watch on its lifetime and test it
 * before touching a member.
 */
#include "meta/GoldShortageWindow.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/resource/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/EventManager.h"
#include "frame/Util.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/GameWindow.h"
#include "meta/GoldWindow.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
using engine::Node;
using engine::Vec3;

void ShowNode(Node* n, bool on) {
  if (n) n->SetActive(on);
}
}  // namespace

// The ItemType number is the index into the game screen's prop buttons. A negative type turns into
// a huge size_t, so the one bound check rejects it as well. The button's world position is
// converted into the local space of `space`, because the flight is a LocalMove.
std::optional<Vec3> GoldShortageWindow::PropTarget(ItemType type, const Node* space) {
  const GameWindow* game = GameWindow::instance();
  const auto i = static_cast<size_t>(type);
  const Node* button = game && space && i < game->propGoList.size() ? game->propGoList[i] : nullptr;
  if (!button) return std::nullopt;
  return space->InverseTransformPoint(button->position());
}

const char* GoldShortageWindow::PropNameKey(ItemType type) { return bm::PropNameKey(type); }

// A missing part is logged but does not stop the set-up, so the other methods test these pointers
// for null before use.
void GoldShortageWindow::OnInit() {
  m_sortingOrder = 20;
  getBtn = Find("videoBtn");
  closeBtn = Find("close");
  backBtn = closeBtn;
  context = Find<engine::Text>("decorate/context");
  getBtnTxt = Find<engine::Text>("videoBtn", "text");
  propIcon = Find<engine::Image>("propGroup/icon");
  gold = Find<GoldWindow>("Gold");
  if (!getBtn || !closeBtn || !context || !propIcon || !gold)
    engine::Log::Error(
        "GoldShortageWindow: the view lacks one of videoBtn, close, decorate/context, "
        "propGroup/icon or a gold display at Gold");
  Window::OnInit();
}

void GoldShortageWindow::RegistEvents() {
  if (getBtn) Register(getBtn)->OnClick = [this](Node*, const engine::PointerEventData*) { OnClickVideo(); };
  if (closeBtn)
    Register(closeBtn)->OnClick = [this](Node*, const engine::PointerEventData*) { OnClickClose(); };
}

void GoldShortageWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  isAnima = false;
  isClaiming = false;
  watching_ = false;
  // Only two ints count as a typed request. [0, 300] offers gold for a price of 300, while an
  // empty list gives a gold offer with price 0.
  const bool typed = param.size() >= 2 && Param::Is<int>(param, 0) && Param::Is<int>(param, 1);
  const bool forGold = !typed || Param::Get<int>(param, 0) != static_cast<int>(ShortageType::Prop);
  price_ = forGold && typed ? Param::Get<int>(param, 1) : 0;
  if (!forGold) {
    const int prop = Param::Get<int>(param, 1);
    if (prop < static_cast<int>(ItemType::Time) || prop > static_cast<int>(ItemType::Boom)) {
      engine::Log::Warning("GoldShortageWindow: item " + std::to_string(prop) +
                           " is no prop; gold is offered");
      // The empty list makes `typed` false, so the second pass takes the gold branch and cannot
      // come back here.
      return OnShow({});
    }
    propType = static_cast<ItemType>(prop);
  }
  type = forGold ? ShortageType::Gold : ShortageType::Prop;
  ShowNode(Find("goldGroup"), forGold);
  ShowNode(Find("propGroup"), !forGold);
  if (forGold) {
    if (context) context->text = GameConfig::GetContext("Gold_shortage_context");
    if (getBtnTxt) getBtnTxt->text = GameConfig::GetContext("Gold_shortage_getCoin");
  } else {
    const std::string name = GameConfig::GetContext(PropNameKey(propType));
    if (context) context->text = Util::Format(GameConfig::GetContext("Gold_shortage_propContext"), {name});
    if (getBtnTxt) getBtnTxt->text = GameConfig::GetContext("Gold_shortage_getProp");
    ShowPropIcon();
  }
  if (gold) gold->RefreshGold();
}

void GoldShortageWindow::ShowPropIcon() {
  if (!propIcon) return;
  Node* icon = propIcon->node();
  // Hidden before loading, so a failed load cannot leave the picture of an earlier prop on show.
  icon->SetActive(false);
  auto sprite =
      engine::Resources::Instance().LoadSprite("Image/prop/" + std::to_string(static_cast<int>(propType)));
  // A missing picture leaves the icon hidden.
  if (!sprite) return;
  propIcon->sprite = sprite;
  propIcon->size = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
  icon->SetActive(true);
}

void GoldShortageWindow::OnUpdate() {
  Window::OnUpdate();
  // A video closed early grants nothing: the button takes clicks again.
  if (watching_ && !AdManager::instance().IsShowingVideo()) {
    watching_ = false;
    // After a reward the claim stays held, since the grant is still being shown; OnClickClose
    // releases it.
    if (!rewarded_) isClaiming = false;
  }
}

void GoldShortageWindow::OnClickVideo() {
  if (isClaiming || isAnima) return;
  isClaiming = true;
  rewarded_ = false;
  std::weak_ptr<void> life = lifetime_.Watch();
  const bool started = AdManager::instance().ShowVideo(kVideoPlacement, [this, life] {
    if (life.expired() || !IsShow()) return;
    rewarded_ = true;
    if (type == ShortageType::Prop)
      GrantProp();
    else
      GrantGold();
  });
  watching_ = started;
  if (!started) isClaiming = false;
}

// Example: with a price of 300, 120 gold held and 50 drawn, the grant is max(50, 180) = 180, which
// brings the purse to exactly 300. Without a price the second term is zero or less for a purse
// that is not in debt, so the drawn amount stands. A range without exactly two entries draws 0.
void GoldShortageWindow::GrantGold() {
  const auto& range = GameConfig::goldShortageRange;
  const int drawn = range.size() == 2 ? engine::Random::Range(range[0], range[1]) : 0;
  // Watched for a price, the video pays at least what the purse lacks of it.
  const int amount = std::max(drawn, price_ - GameData::playData.Gold());
  const Vec3 from = getBtn ? getBtn->position() : Vec3{};
  // Names this window's own gold display by its node id, so that another display listening for
  // AddGold does not take the grant.
  const int display = gold && gold->node() ? gold->node()->instanceId() : 0;
  std::weak_ptr<void> life = lifetime_.Watch();
  GoldBank::Grant(
      amount, from,
      [this, life] {
        // Sent even when the window is gone, because OnClickClose, which also sends it, does
        // nothing for a window no longer shown.
        EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
        if (!life.expired()) OnClickClose();
      },
      MgrEventType::AddGold, display);
}

// The stock is raised and saved before the flight starts, so the animation only shows a prop that
// is already owned, and cutting it short loses nothing.
void GoldShortageWindow::GrantProp() {
  isAnima = true;
  auto& props = GameData::playData.prop;
  auto stock =
      std::find_if(props.begin(), props.end(), [this](const _prop& p) { return p.type == propType; });
  if (stock != props.end())
    ++stock->num;
  else
    engine::Log::Error("GoldShortageWindow: the player has no stock of prop " +
                       std::to_string(static_cast<int>(propType)) + "; nothing to add to");
  Storage::instance().SavePlayerData();
  Node* icon = propIcon ? propIcon->node() : nullptr;
  // The copy shares the icon's parent, so the icon's local position and scale can be taken over
  // unchanged.
  Node* copy = icon && icon->parent() ? Node::Instantiate(*icon, icon->parent()) : nullptr;
  std::weak_ptr<void> life = lifetime_.Watch();
  // The copy has its own lifetime watch because it can be destroyed separately from the window.
  // With no copy the watch is empty and counts as expired, so the null pointer is never used.
  auto landed = [this, life, copy, copyLife = copy ? copy->lifetime() : std::weak_ptr<void>()] {
    if (!copyLife.expired() && !copy->isDestroyed()) Node::Destroy(copy);
    if (life.expired()) return;
    // Must be cleared before OnClickClose, which refuses to close while it is set.
    isAnima = false;
    EventManager::instance().NotifyUIEvent(UIEventType::UnlockProp);
    OnClickClose();
  };
  // Without its button on the game screen the prop has nowhere to fly: it lands at once.
  const std::optional<Vec3> target = copy ? PropTarget(propType, copy->parent()) : std::nullopt;
  if (!target) return landed();
  copy->localPosition = icon->localPosition;
  copy->localScale = icon->localScale;
  // The shrink takes 0.9 s and the move 1.0 s, so the copy has its final size before `landed`
  // destroys it.
  engine::Tween::Scale(copy, kPropLandScale, kPropShrinkTime).SetTarget(copy);
  engine::Tween::LocalMove(copy, *target, kPropFlyTime).SetTarget(copy).OnComplete(landed);
}

void GoldShortageWindow::OnClickClose() {
  if (isAnima || !IsShow()) return;
  isClaiming = false;
  WindowManager::instance().CloseWindow(WindowType::GoldShortageWindow);
  EventManager::instance().NotifyUIEvent(UIEventType::GoldShortgaeHide);
  EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
  WindowManager& windows = WindowManager::instance();
  // The round resumes only if nothing else holds it: when this popup was opened over the pause
  // window, for example, closing it leaves the game paused.
  if (windows.isShow(WindowType::GameWindow) && !windows.isShow(WindowType::PauseWindow) &&
      !windows.isShow(WindowType::ReliveWindow) && !windows.isShow(WindowType::ResultWindow))
    LogicMgr::instance().ResumeGame();
}

}  // namespace bm
