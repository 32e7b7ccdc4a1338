// The game screen's tutorials: the first-run script's finger and tip, its end
// (the time bar flying in), the star tutorial, and the prop unlocks that fall due
// as the player's merges add up.
#include <array>
#include <cmath>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "frame/EventManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/GameWindow.h"
#include "game/NodeHelpers.h"
#include "game/PropGuideWindow.h"

namespace bm {
namespace {
using engine::Node;
using engine::Tween;
using engine::Vec3;

constexpr const char* kFingerTag = "guideFinger";

// The finger presses on the block and holds a moment, moves, and lets go on the target,
// fading out there, so the drag reads one way only.
constexpr float kFingerPress = 0.15f;    // seconds to press down
constexpr float kFingerHold = 0.45f;     // seconds held on the block before it moves
constexpr float kFingerPressed = 0.85f;  // the finger's scale while pressing
constexpr float kFingerFade = 0.3f;      // seconds to fade out on the target
constexpr float kFingerGap = 0.25f;      // seconds unseen before the next pass
// The trail's narrow tail is on the block, its bright head on the target.
constexpr float kTrailWidth = 56;

// Where the finger of each scripted step starts and ends (row, column), and how it moves.
struct FingerPath {
  GuideStep step;
  int fromR, fromC, toR, toC;
  float lift;    // seconds to rise one cell first (over the top); 0 for none
  float across;  // seconds to move across
  float down;    // seconds to come down onto the target; 0 for none
};
constexpr FingerPath kFingerPaths[] = {
    {GuideStep::GuideMerge2, 0, 0, 0, 2, 0.5f, 0.5f, 0.5f},
    {GuideStep::GuideDragOff4, 1, 5, 0, 3, 0, 0.5f, 0.5f},
    {GuideStep::GuideMerge3, 0, 5, 0, 2, 0.25f, 0.5f, 0.5f},
    {GuideStep::GuideMerge4, 0, 2, 0, 3, 0, 1.0f, 0},
    {GuideStep::GuideMerge5, 0, 1, 0, 3, 0, 1.0f, 0},
    {GuideStep::GuideMerge6, 0, 3, 0, 4, 0, 1.0f, 0},
};

// The star tutorial's finger pulses under the copy of the star button.
constexpr float kStarFingerBelow = 100;
constexpr float kStarFingerScale = 1.2f;
constexpr float kStarFingerBig = 1.35f;
constexpr float kStarFingerSmall = 1.1f;
constexpr float kStarFingerBeat = 0.5f;

// The time bar flies in from the board's foot at half its size.
constexpr float kBarStartScale = 0.5f;
constexpr float kBarGrow = 0.5f;
constexpr float kBarFlight = 1.0f;
constexpr float kBarFromBelow = 408;

// Total merges that unlock each prop, in the order they are offered.
struct PropUnlock {
  ItemType type;
  int merges;
};
constexpr PropUnlock kPropUnlocks[] = {{ItemType::Time, 18}, {ItemType::Cut, 78}, {ItemType::Boom, 158}};

bool AtStep(GuideStep s) { return GameData::guideStep == static_cast<int>(s); }

void SetPanelMask(Node* panel, bool on) {
  if (auto* mask = panel ? panel->GetComponent<engine::Mask>() : nullptr) mask->enabled = on;
}
void SetCatchesTouches(Node* panel, bool on) {
  if (engine::Image* image = ImageOf(panel)) image->raycastTarget = on;
}
// Stretches the trail from a to b, its head (the picture's top) at b.
void PlaceTrail(Node* trail, const Vec3& a, const Vec3& b) {
  engine::Image* image = ImageOf(trail);
  if (!image) return;
  const float dx = b.x - a.x, dy = b.y - a.y;
  trail->localPosition = {(a.x + b.x) / 2, (a.y + b.y) / 2, a.z};
  trail->localRotation = std::atan2(-dx, dy) * 180 / 3.14159265f;
  image->size = {kTrailWidth, std::hypot(dx, dy)};
  SetShown(trail, true);
}
}  // namespace

void GameWindow::RegistGuideEvents() {
  RegistEvent(UIEventType::ShowGuideTip, [this](const EventParam&) { ShowTipPanel(); });
  RegistEvent(UIEventType::HideGuideTip, [this](const EventParam&) { HideTipPanel(); });
  RegistEvent(UIEventType::HideGuideFinish, [this](const EventParam&) { GuideTimeProgess(); });
  RegistEvent(UIEventType::StopStarGuide, [this](const EventParam&) { StopStarGuide(); });
  RegistEvent(UIEventType::PopWindowClose, [this](const EventParam&) { PopWindowClose(); });
  if (guideSkillBtn)
    Register(guideSkillBtn)->OnClick = [this](Node*, const engine::PointerEventData*) { OnStopStarGuide(); };
}

// --- The first-run script ---

void GameWindow::RefreshGuideMask() {
  ShowTipPanel();
  const char* key = AtStep(GuideStep::GuideStar)       ? "Guide_Star"
                    : AtStep(GuideStep::GuideDragOff4) ? "Guide_DragOff"
                                                       : "Guide_Merge";
  SetText(tipTxt_, GameConfig::GetContext(key));
}

void GameWindow::RefreshGuideAnima() {
  SetShown(guidePanel, true);
  SetPanelMask(guidePanel, true);
  SetShown(guideSkillBtn, false);
  Tween::Kill(kFingerTag);
  guideSequene = engine::Sequence::Create();
  guideSequene.SetId(kFingerTag);

  Node* from = Find("guidePanel", "guide_from");
  Node* to = Find("guidePanel", "guide_to");
  Node* trail = Find("guidePanel", "guide_trail");
  SetShown(trail, false);
  for (const FingerPath& path : kFingerPaths) {
    if (!AtStep(path.step)) continue;
    // The board's cells, in the panel's space; the panel must not swallow the drag.
    SetCatchesTouches(guidePanel, false);
    LogicMgr& logic = LogicMgr::instance();
    const Vec3 a = Reframe(blockParent, guidePanel, logic.blockPos[path.fromR][path.fromC]);
    const Vec3 b = Reframe(blockParent, guidePanel, logic.blockPos[path.toR][path.toC]);
    const Vec3 lifted = Reframe(
        blockParent, guidePanel,
        logic.blockPos[path.fromR][path.fromC] + Vec3(0, static_cast<float>(GameConfig::blockSize), 0));
    SetShown(from, true);
    SetShown(to, true);
    if (from) from->localPosition = a;
    if (to) to->localPosition = b;
    PlaceTrail(trail, a, b);
    if (!guideFinger) return;
    guideFinger->localPosition = a;
    guideFinger->localScale = Vec3::One();
    engine::Image* hand = ImageOf(guideFinger->Find("hand"));
    if (hand) hand->color.a = 1;
    guideSequene.SetTarget(guideFinger);
    guideSequene.Append(Tween::Scale(guideFinger, kFingerPressed, kFingerPress));
    guideSequene.AppendInterval(kFingerHold);
    if (path.lift > 0) guideSequene.Append(Tween::LocalMoveY(guideFinger, lifted.y, path.lift));
    guideSequene.Append(Tween::LocalMoveX(guideFinger, b.x, path.across));
    if (path.down > 0) guideSequene.Append(Tween::LocalMoveY(guideFinger, b.y, path.down));
    // The fade starts as the finger slows onto the target, so it never rests there whole.
    const float landed = kFingerPress + kFingerHold + path.lift + path.across + path.down;
    if (hand) guideSequene.Insert(landed - kFingerFade / 2, Tween::Fade(hand, 0, kFingerFade));
    guideSequene.AppendInterval(kFingerGap);
    guideSequene.SetLoops(-1);
    return;
  }
  if (AtStep(GuideStep::GuideTime)) {
    SetShown(guidePanel, false);
    HideTipPanel();
    SetShown(guideMask, false);
    return;
  }
  if (!AtStep(GuideStep::GuideStar) || !starSkillGo || !guidePanel) return;
  SetPanelMask(guidePanel, false);
  SetShown(from, false);
  SetShown(to, false);
  DestroyFakeStar();
  fakeStarBtn_ = Node::Instantiate(*starSkillGo, guidePanel);
  fakeStarLife_ = fakeStarBtn_->lifetime();
  fakeStarBtn_->name = "fakeStar";
  fakeStarBtn_->SetAsFirstSibling();
  fakeStarBtn_->localScale = Vec3::One();
  fakeStarBtn_->localPosition = Reframe(starSkillGo->parent(), guidePanel, starSkillGo->localPosition);
  Register(fakeStarBtn_)->OnClick = [this](Node*, const engine::PointerEventData*) { OnClickFakeStarBtn(); };
  if (guideFinger) {
    guideFinger->localPosition = fakeStarBtn_->localPosition - Vec3(0, kStarFingerBelow, 0);
    guideFinger->localScale = {kStarFingerScale, kStarFingerScale, 1};
    guideSequene.SetTarget(guideFinger)
        .Append(Tween::Scale(guideFinger, kStarFingerBig, kStarFingerBeat))
        .Append(Tween::Scale(guideFinger, kStarFingerSmall, kStarFingerBeat))
        .SetLoops(-1);
  }
  SetShown(guideSkillBtn, true);
}

// --- The end of the first-run tutorial ---

void GameWindow::GuideTimeProgess() {
  if (!timePanel) {
    OnGuideFinish();
    return;
  }
  const Vec3 rest = timePanel->localPosition;
  SetShown(timePanel, true);
  auto* canvas = timePanel->GetComponent<engine::Canvas>();
  if (canvas) {
    canvas->enabled = true;
    canvas->overrideSorting = true;
  }
  timePanel->localScale = {kBarStartScale, kBarStartScale, 1};
  timePanel->localPosition = rest - Vec3(0, kBarFromBelow, 0);
  engine::Sequence::Create()
      .SetTarget(timePanel)
      .Insert(0, Tween::Scale(timePanel, 1.0f, kBarGrow))
      .Insert(kBarGrow, Tween::LocalMove(timePanel, rest, kBarFlight))
      .InsertCallback(kBarGrow + kBarFlight, [this, canvas] {
        if (canvas) canvas->overrideSorting = false;
        GameData::guideStep = static_cast<int>(GuideStep::Finish);
        GameData::isGuide = false;
        // Stored with the gift already; a run that never showed the gift stores it here.
        if (Storage::instance().IsGuide()) Storage::instance().SetGuided();
        OnGuideFinish();
      });
}

void GameWindow::OnGuideFinish() {
  LogicMgr& logic = LogicMgr::instance();
  logic.SetGameState(GameState::WaitToStart);
  ResetTimePropgess();
  CheckHasOperate();
}

// --- The star tutorial ---

void GameWindow::ShowStarGuide() {
  LogicMgr::instance().PauseGame();
  GameData::guideStep = static_cast<int>(GuideStep::GuideStar);
  SetShown(guideMask, true);
  if (engine::Image* mask = ImageOf(guideMask)) mask->color.a = 1;
  SetShown(guidePanel, true);
  if (HasWindow(WindowType::SkillUsageWindow))
    WindowManager::instance().ShowWindow(WindowType::SkillUsageWindow);
  SetCatchesTouches(guidePanel, true);
  RefreshGuideAnima();
}

void GameWindow::EndStarGuide() {
  Storage::instance().SetStarGuide();
  GameData::guideStep = static_cast<int>(GuideStep::Finish);
  LogicMgr::instance().ResumeGame();
  Tween::Kill(kFingerTag);
  SetCatchesTouches(guidePanel, false);
  SetShown(guideMask, false);
  SetShown(guidePanel, false);
  HideTipPanel();
  DestroyFakeStar();
  LogicMgr::instance().isPopWindow = false;
}

void GameWindow::DestroyFakeStar() {
  if (fakeStarBtn_ && !fakeStarLife_.expired() && !fakeStarBtn_->isDestroyed()) Node::Destroy(fakeStarBtn_);
  fakeStarBtn_ = nullptr;
}

void GameWindow::OnClickFakeStarBtn() {
  EndStarGuide();
  OnClickStarBtn();
  WindowManager::instance().CloseWindow(WindowType::SkillUsageWindow);
}

void GameWindow::OnStopStarGuide() {
  WindowManager::instance().CloseWindow(WindowType::SkillUsageWindow);
  StopStarGuide();
  PopWindowClose();
}

void GameWindow::StopStarGuide() {
  // Left at its step, the tutorial panel would outlive every later move, and the
  // pending popup would hold every prop unlock back.
  EndStarGuide();
}

// --- Prop unlocks ---

void GameWindow::ShowPropGuide() {
  LogicMgr& logic = LogicMgr::instance();
  if (logic.isPopWindow || !HasWindow(WindowType::PropGuideWindow)) return;
  // One unlock at a time: the next waits for a later move.
  if (WindowManager::instance().isShow(WindowType::PropGuideWindow)) return;
  _playData& player = GameData::playData;
  for (const PropUnlock& unlock : kPropUnlocks) {
    if (player.totalMergeCount < unlock.merges || logic.IsPropUnlock(unlock.type)) continue;
    const int index = static_cast<int>(unlock.type);
    WindowManager::instance().ShowWindow(WindowType::PropGuideWindow, Param::Make(index));
    SetPropItemLocked(propGoList[static_cast<size_t>(index)]);
    // The unlock and its pieces in one save: a kill in between keeps both or neither.
    player.propState[static_cast<size_t>(index)] = 1;
    for (_prop& p : player.prop)
      if (p.type == unlock.type) p.num += PropGuideWindow::Gift(unlock.type);
    Storage::instance().SavePlayerData();
    return;
  }
}

void GameWindow::PopWindowClose() {
  LogicMgr::instance().isPopWindow = false;
  ShowPropGuide();
}

}  // namespace bm
