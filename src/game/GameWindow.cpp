/*
 * Runs a round on screen: UI events and the frame clock become calls on LogicMgr, and the board
 * data in GameData becomes block views, link views, bars and labels. OnInit finds the nodes,
 * RegistEvents binds the events, and OnShow builds the views and leaves the round in WaitToStart
 * until GameStart sets it running. OnUpdate then drains the line clock, GenNewLine raises the line
 * that falls due, and CheckHaveToGen decides after each move and line whether another must come at
 * once. OnHide takes the views down before OnShow may build them again, the order Restart keeps.
 */
#include "game/GameWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/resource/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/Util.h"
#include "frame/audio/AudioManager.h"
#include "frame/emptyMono.h"
#include "frame/resource/PoolManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowFactory.h"
#include "frame/window/WindowManager.h"
#include "game/Block.h"
#include "game/ColliderListener.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
using engine::Node;

// Stars carry this value in `num`, so a search for the highest number has to leave them out.
constexpr int kStar = _block::kStarNum;
constexpr int kOrder = 3;
// Seconds after opening before the drag ratio is read from the board's scale.
constexpr float kRatioDelay = 0.1f;
// The alarm fades in and out over this many seconds each way.
constexpr float kAlarmFade = 1.0f;
constexpr float kTipFade = 1.0f;
constexpr float kGuideMaskFade = 0.5f;
// A further 20 takes this long to fly to the make-20 counter.
constexpr float kRecycleFlight = 0.8f;
// A further 20 taken off pays this much gold.
constexpr int kRecycle20Gold = 1;
// Rows grey one after the other, this many seconds apart.
constexpr float kGreyStep = 0.1f;

}  // namespace

void GameWindow::OnInit() {
  m_sortingOrder = kOrder;
  engine::Input::Instance().multiTouchEnabled = false;

  pauseBtn = Find("info/pauseBtn");
  videoGoldBtn = Find("info/videoGold");
  videoGoldTimeTxt = Find<engine::Text>("info/videoGold", "time/txt");
  bestScoreTxt = Find<engine::Text>("info/best/score");
  todayBestScoreTxt = Find<engine::Text>("info/todayBest/score");
  scoreTxt = Find<engine::Text>("info/score/num");
  make20Txt = Find<engine::Text>("info/make20/num");
  curTimeBar = Find<engine::Image>("info/time/cutTime/bar");
  plusTimeBar = Find<engine::Image>("info/time/cutTime/barPlus");
  timePanel = Find("info/time");
  content_ = Find("content");
  blockParent = Find("content/itemGroup");
  linkParent = Find("content/linkGroup");
  comboPanel = Find("combo");
  comboAnima = SkeletonOn(Find("combo", "title"), kComboWordSkeleton);
  comboTxtAnima = SkeletonOn(Find("combo", "subTitle"), kComboNumberSkeleton);
  tipPanel = Find("tip");
  tipTxt_ = Find<engine::Text>("tip", "txt");
  if (tipPanel) {
    tipGroup_ = tipPanel->GetComponent<engine::CanvasGroup>();
    if (!tipGroup_) tipGroup_ = tipPanel->AddComponent<engine::CanvasGroup>();
  }
  // The view's own wording is kept so that OnShow can put it back after other text has stood in
  // the tip.
  if (tipTxt_) tipDefault_ = tipTxt_->text;
  scoreParent = Find("scorePanel");
  effectParent = Find("effectPanel");
  for (size_t i = 0; i < propGoList.size(); ++i) propGoList[i] = Find("bottom", "prop/" + std::to_string(i));
  starSkillGo = Find("bottom", "star");
  skillMask = Find("skillMask");
  cancleBoomProp = Find("skillMask", "cancleBoom");
  cancleBoomBtn = Find("skillMask", "close");
  selectBoomMask = Find("content/itemGroup", "boomSelect");
  selectLineMask = Find("content/itemGroup", "reliveSelect");
  guideMask = Find("guideMask");
  guidePanel = Find("guidePanel");
  skillGuidePanel = Find("skillGuide");
  guideFinger = Find("guidePanel", "finger");
  guideSkillBtn = Find("guidePanel", "skip");
  alarmGo = Find<engine::Image>("content/alarm");
  m_goldCom = Find("Gold");
  newLine = Find("debug/newLine");
  if (!blockParent || !linkParent || !curTimeBar || !scoreTxt)
    engine::Log::Error("GameWindow: the view lacks its board, its time bar or its score");

  // The tutorial fills the finger loop in; until then it stands empty.
  guideSequene = engine::Sequence::Create();
  // The id is what Tween::Kill("guideFinger") goes by in OnShow and CheckHaveToGen, so the loop
  // can be stopped without this handle.
  guideSequene.SetId("guideFinger").SetAutoKill(false).Pause();
  Window::OnInit();
}

void GameWindow::RegistEvents() {
  // A null node gets no listener, so a view without the debug buttons still binds all the others.
  auto click = [this](Node* go, std::function<void()> handle) {
    if (!go) return;
    Register(go)->OnClick = [handle = std::move(handle)](Node*, const engine::PointerEventData*) {
      handle();
    };
  };
  click(pauseBtn, [this] { OnClickPauseBtn(); });
  click(newLine, [this] { StartGenNewLine(); });
  click(Find("debug/addStar"), [this] { GetStarEnergy(); });
  click(Find("debug/scoreUp"), [this] {
    const int score = engine::Random::Range(10, 50);
    GetScore(score);
    PlayScoreAnima(score, 0, 0, 0);
  });

  RegistEvent(UIEventType::GameStart, [this](const EventParam&) { GameStart(); });
  RegistEvent(UIEventType::OperateEnd, [this](const EventParam&) { CheckHaveToGen(); });
  RegistEvent(UIEventType::DoMerge, [this](const EventParam& p) {
    // Merges send two members; the clearing's blast a third.
    if (p.size() > 2 && Param::Get<bool>(p, 2, false))
      PlayBlastEffect(Param::Get<engine::Vec3>(p, 1));
    else
      PlayMergeEffect(Param::Get<int>(p, 0), Param::Get<engine::Vec3>(p, 1));
  });
  RegistEvent(UIEventType::ComboEft, [this](const EventParam& p) { PlayComboAnima(Param::Get<int>(p, 0)); });
  RegistEvent(UIEventType::ScoreUp, [this](const EventParam& p) {
    const int score = Param::Get<int>(p, 0);
    const engine::Vec3 at = Param::Get<engine::Vec3>(p, 1);
    // Beside the new number, toward the board's middle, so the label never hides it or leaves the screen.
    const engine::Vec3 cell = Reframe(blockParent, scoreParent, at);
    // A cell at x = 120 puts its label at x = 60 and one at x = -120 at x = -60; a cell at exactly
    // 0 goes right, to 60.
    const float side = cell.x > 0 ? -kScoreBeside.x : kScoreBeside.x;
    PlayScoreAnima(score, cell.x + side, cell.y + kScoreBeside.y, 0);
    GetScore(score);
  });
  RegistEvent(UIEventType::GetStar,
              [this](const EventParam& p) { PlayFlyingStar(Param::Get<engine::Vec3>(p, 0)); });
  RegistEvent(UIEventType::Restart, [this](const EventParam&) { Restart(); });
  RegistEvent(UIEventType::BreakLink,
              [this](const EventParam& p) { BreakBlockBind(Param::Get<std::string>(p, 0)); });
  RegistEvent(UIEventType::Relive, [this](const EventParam& p) { Relive(Param::Get<int>(p, 0)); });
  RegistEvent(UIEventType::ReliveFinish, [this](const EventParam&) { ReliveFinish(); });
  RegistEvent(UIEventType::GameOverAnima, [this](const EventParam&) { PlayGameOverAnima(); });
  RegistEvent(UIEventType::Recycle20, [this](const EventParam&) { Recycle20(); });
  RegistPropEvents();
  RegistGuideEvents();
  Window::RegistEvents();
}

// --- Showing and hiding ---

void GameWindow::OnShow(const EventParam& param) {
  Timer::instance().AddTimer(
      kRatioDelay,
      [this] {
        // A board drawn at half size gives a ratio of 2. A scale of 0 leaves the old ratio, as it
        // would divide by zero.
        if (content_ && content_->localScale.x != 0) Block::ratio = 1.0f / content_->localScale.x;
      },
      1);
  SetShown(m_goldCom, true);
  EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
  AudioManager::instance().StopAll();
  AudioManager::instance().PlayBgm(BgmType::GameBgm);
  mergeCount = 0;
  lineDue_ = false;
  reliveWaiting_ = false;

  LogicMgr& logic = LogicMgr::instance();
  // A false answer means no saved round was resumed, and only then does playTime grow;
  // todayPlayTime counts resumed rounds too.
  if (!logic.InitGameData()) ++Player().playTime;
  ++Player().todayPlayTime;
  Storage::instance().SavePlayerData();

  ShowStartBlock();
  HideTipPanel();
  if (tipTxt_) tipTxt_->text = tipDefault_;
  SetShown(comboPanel, false);
  RefreshScore();
  RefreshStarShow();
  RefreshPropShow();
  SetShown(skillGuidePanel, false);

  if (GameData::isGuide) {
    // Set rather than counted, so showing the tutorial again leaves the play count at 1.
    Player().playTime = 1;
    // The tutorial round is never saved, so every showing of it starts the script over.
    GameData::guideStep = static_cast<int>(GuideStep::GuideMerge2);
    logic.SetGameState(GameState::WaitToStart);
    logic.SetOperateState(OperateState::Idle);
    SetShown(guideMask, true);
    SetShown(timePanel, false);
    if (engine::Image* mask = ImageOf(guideMask)) {
      mask->color = engine::Color(1, 1, 1, 0);
      engine::Tween::Fade(mask, 1, kGuideMaskFade).SetTarget(guideMask);
    }
    // The wait equals the mask's fade, so the tip and the finger come when the mask has reached
    // full alpha.
    Timer::instance().AddTimer(
        kGuideMaskFade,
        [this] {
          // The tutorial may have ended during the half second since the timer was set.
          if (!GameData::isGuide) return;
          ShowTipPanel();
          RefreshGuideMask();
          RefreshGuideAnima();
        },
        1);
  } else {
    // If the time panel's canvas was sorted on its own, an ordinary round puts it back in the
    // screen's normal order.
    if (auto* canvas = timePanel ? timePanel->GetComponent<engine::Canvas>() : nullptr)
      canvas->overrideSorting = false;
    SetShown(timePanel, true);
    SetShown(guideMask, false);
    engine::Tween::Kill("guideFinger");
    SetShown(guidePanel, false);
    logic.SetGameState(GameState::WaitToStart);
    logic.SetOperateState(OperateState::Idle);
    ShowStartLink();
    CheckHasOperate();
  }

  RefreshHighestBlock();
  RefreshTimeProgress();
  SetSkillMaskState(false);
  // A resumed board may be in danger already; a fresh one never is.
  CheckIsDanger();
  RefreshVideoBtnState();
  Window::OnShow(param);
}

// The shake ends first, so the board is back at rest before its views go. The links are disposed
// one by one before the map is cleared. The round record stays, which is what lets a later OnShow
// resume it.
void GameWindow::OnHide() {
  StopBoardShake();
  LogicMgr::instance().GameDestory();
  for (auto& [key, link] : linkGoDic) link->Dispose();
  linkGoDic.clear();
  PoolManager::instance().Destory();
  Timer::instance().ResetTimer();
  AudioManager::instance().StopAll();
  Window::OnHide();
}

// The record is dropped between OnHide and OnShow: were it still there, OnShow would resume the
// old round instead of starting a fresh one.
void GameWindow::Restart() {
  OnHide();
  LogicMgr& logic = LogicMgr::instance();
  logic.DestoryRoundData();
  OnShow({});
  logic.SetGameState(GameState::WaitToStart);
  logic.SetOperateState(OperateState::Idle);
  ResetTimePropgess();
}

// --- Every frame ---

void GameWindow::OnUpdate() {
  Window::OnUpdate();
  // Stands outside the running check below, so the links keep following their blocks while the
  // round is paused or waiting.
  for (auto& [key, link] : linkGoDic) link->UpdatePos();

  _roundData* rd = GameData::roundData.get();
  const float d = FrameDelta();
  if (!WindowManager::instance().isShow(WindowType::FlauntWindow) &&
      GameData::gameState == GameState::Running && !GameData::isGuide && rd) {
    const float u = UnscaledFrameDelta();
    // fallSp is a share of the full width per second: with a 40 s interval, a frame of 0.02 s
    // takes 0.02 / 40 = 0.0005 of that width off the bar.
    const float shrink = fallSp * d * static_cast<float>(GameConfig::timeProWidth);
    // Extra time is spent first, and roundTime stands still until it is gone. The frame that uses
    // it up sets it to 0 and carries no remainder over to roundTime.
    if (rd->extendTime > 0) {
      if (plusTimeBar) SetBarWidth(plusTimeBar, plusTimeBar->size.x - shrink);
      rd->extendTime -= u;
      if (rd->extendTime <= 0) {
        rd->extendTime = 0;
        SetShown(plusTimeBar ? plusTimeBar->node() : nullptr, false);
      }
    } else {
      SetShown(plusTimeBar ? plusTimeBar->node() : nullptr, false);
      if (curTimeBar) SetBarWidth(curTimeBar, curTimeBar->size.x - shrink);
      rd->roundTime -= u;
      // Asked again every frame: the routine refuses while the board is busy.
      if (rd->roundTime <= 0) StartGenNewLine();
    }
    // Tested inside the running check, so a line that CheckHaveToGen put off comes on the first
    // frame the round clock runs again, after the pause or the first drag.
    if (lineDue_) {
      lineDue_ = false;
      StartGenNewLine();
    }
  }
  if (GameData::roundData) GameData::roundData->roundDuration += d;
  // Hidden while a target is chosen, so the dimmed board holds nothing else to touch.
  SetShown(m_goldCom, !Shown(guidePanel) && !Shown(skillMask) &&
                          !WindowManager::instance().isShow(WindowType::ResultWindow));
}

// Answers true also when OnClickPauseBtn refuses, as it does in a lost round.
bool GameWindow::OnBack() {
  OnClickPauseBtn();
  return true;
}

// --- The round ---

void GameWindow::GameStart() {
  // From here on CheckHaveToGen no longer holds a line back for the first drag after a relive.
  reliveWaiting_ = false;
  HideTipPanel();
  HideBoomMask();
  LogicMgr::instance().SetGameState(GameState::Running);
  RefreshTimeProgress();
}

void GameWindow::OnClickPauseBtn() {
  // Pausing without the pause window would leave no way back into the round.
  if (!HasWindow(WindowType::PauseWindow)) return;
  // A lost round (or one being relived) has no play to pause; resuming it would restart play.
  if (GameData::gameState == GameState::GameOver || GameData::gameState == GameState::Relive) return;
  LogicMgr::instance().PauseGame();
  WindowManager::instance().ShowWindow(WindowType::PauseWindow);
}

// A finished move (OperateEnd) and the end of GenNewLine both lead here. The highlight is brought
// up to date even in a lost round; the alarm, the guides and the forced line are skipped then.
void GameWindow::CheckHaveToGen() {
  RefreshHighestBlock();
  if (GameData::gameState == GameState::GameOver) return;
  CheckIsDanger();
  // Three cases: during the tutorial the tip and the finger are drawn again for the current step;
  // at GuideStar, which can outlast the tutorial, the panel, mask and tip stay as they are;
  // otherwise whatever the guides left up is hidden.
  if (GameData::isGuide) {
    engine::Log::Info("guide step:" + std::to_string(GameData::guideStep));
    RefreshGuideMask();
    RefreshGuideAnima();
  } else if (GameData::guideStep != static_cast<int>(GuideStep::GuideStar)) {
    if (Shown(guidePanel)) {
      engine::Tween::Kill("guideFinger");
      SetShown(guidePanel, false);
    }
    SetShown(guideMask, false);
    HideTipPanel();
  }
  ShowPropGuide();

  if (LogicMgr::instance().AnyMergePossible()) return;
  // No two equal numbers can ever meet: the next line comes now.
  if (_roundData* rd = GameData::roundData.get(); rd && rd->extendTime > 0) {
    // Left standing, the extra time would have to run down before the new line's fresh interval
    // could start.
    rd->extendTime = 0;
    if (plusTimeBar) SetBarWidth(plusTimeBar, 0);
  }
  // Behind a pause, or before the first drag after a relive, the line waits for the round to run.
  if (GameData::gameState == GameState::Pause ||
      (reliveWaiting_ && GameData::gameState == GameState::WaitToStart)) {
    lineDue_ = true;
    return;
  }
  StartGenNewLine();
}

// The state changes before the window opens: with GameOver set, OnUpdate stops the clock, the
// pause button does nothing and CheckHaveToGen returns early.
void GameWindow::GameOver() {
  SetShown(m_goldCom, false);
  AudioManager::instance().StopBgm();
  LogicMgr::instance().SetGameState(GameState::GameOver);
  WindowManager::instance().ShowWindow(WindowType::ReliveWindow);
}

void GameWindow::Relive(int rows) {
  RefreshVideoBtnState();
  SetShown(m_goldCom, true);
  LogicMgr& logic = LogicMgr::instance();
  logic.SetGameState(GameState::Relive);
  // The cleared rows are centred on the first block of this row.
  const int row = (rows - 1) / 2;
  // The leftmost block found serves as centre, since whole rows are cleared around it. For rows =
  // 3 the centre row is (3 - 1) / 2 = 1; for rows = 4 it is 1 as well, because integer division
  // drops the half.
  for (int c = 0; c < GameConfig::colunm; ++c) {
    if (BlockRef b = GameData::GetBlock(row, c)) {
      CastBoomSkill(b->id, rows, 1);
      return;
    }
  }
  engine::Log::Warning("GameWindow: no block in row " + std::to_string(row) + " to centre the relive on");
  // Nothing to clear there: the round still has to wait for the next drag.
  logic.CheckUpdatedPointAfterSkill();
}

// GreyBoard is handed to the draining routine as its last step. Without a live m_mono there is
// nothing to run a routine on, so the board greys at once and the result window still comes.
void GameWindow::PlayGameOverAnima() {
  // The star meter drains first.
  if (m_mono && !m_mono->isDestroyed())
    m_mono->StartRoutine(PlayStarDisappearAnima([this] { GreyBoard(); }));
  else
    GreyBoard();
}

void GameWindow::GreyBoard() {
  for (const auto& [id, view] : LogicMgr::instance().blockObjDic) {
    BlockRef b = GameData::GetBlock(id);
    // Row 0 greys at once and row 3 after 0.3 s. A view whose record is gone greys along with row
    // 0.
    const float delay = static_cast<float>(b ? b->r : 0) * kGreyStep;
    // The timer keeps the id and not the view pointer, because the view may be gone when the timer
    // fires; GetBlockObj looks it up again then.
    const int blockId = id;
    Timer::instance().AddTimer(
        delay,
        [blockId] {
          if (Block* v = LogicMgr::instance().GetBlockObj(blockId)) v->GameOver();
        },
        1);
  }
  // The last row, row - 1, greys one step before this moment, so the result never covers rows that
  // are still waiting their turn.
  Timer::instance().AddTimer(
      static_cast<float>(GameConfig::row) * kGreyStep,
      [] { WindowManager::instance().ShowWindow(WindowType::ResultWindow); }, 1);
}

// The full interval set here does not run down yet: OnUpdate counts only in the Running state,
// which GameStart brings with the next drag.
void GameWindow::ReliveFinish() {
  reliveWaiting_ = true;
  SetShown(alarmGo ? alarmGo->node() : nullptr, false);
  CheckHasOperate();
  ResetTimePropgess();
  AudioManager::instance().PlayBgm(BgmType::GameBgm);
}

void GameWindow::Recycle20() {
  isRecycle20 = true;
  LogicMgr& logic = LogicMgr::instance();
  int id = -1;
  int pos = -1;
  Block* view = nullptr;
  logic.GetBlock20(id, view, pos);
  Node* target = Find("info/make20/icon");
  if (!view || !view->go || !target) {
    // Nothing to fly: the board still has to settle and the move to end.
    isRecycle20 = false;
    logic.RecycleBlock20(view, id, pos);
    return;
  }
  view->isAnima = true;
  // Saved with the board that no longer holds the 20.
  GoldBank::GrantFromBoard(kRecycle20Gold, view->go->position());
  // Out of the board's clip, so the block is seen all the way to the counter.
  if (effectParent) view->go->SetParent(effectParent, true);
  // Only the id and the position go into the callback; the view is looked up again on arrival, 0.8
  // s later, rather than trusted to have outlived the flight.
  engine::Tween::Move(view->go, target->position(), kRecycleFlight)
      .SetEase(engine::Ease::InOutQuad)
      .SetTarget(view->go)
      .OnComplete([this, id, pos] { OnRecycle20Arrived(id, pos); });
}

void GameWindow::OnRecycle20Arrived(int id, int pos) {
  // Cleared before RecycleBlock20, which settles the board and ends the move: a new line asked for
  // from there would be refused by GenNewLine while the flag stood.
  isRecycle20 = false;
  LogicMgr::instance().RecycleBlock20(LogicMgr::instance().GetBlockObj(id), id, pos);
  ShowMake20();
  RefreshHighestBlock();
}

// A key without a view is ignored, so a link reported broken a second time changes nothing.
void GameWindow::BreakBlockBind(const std::string& key) {
  auto it = linkGoDic.find(key);
  if (it == linkGoDic.end()) return;
  it->second->Dispose();
  linkGoDic.erase(it);
}

// --- Lines and views ---

void GameWindow::StartGenNewLine() {
  if (m_mono && !m_mono->isDestroyed()) m_mono->StartRoutine(GenNewLine(false));
}

engine::Routine GameWindow::GenNewLine(bool) {
  LogicMgr& logic = LogicMgr::instance();
  if (!logic.CheckCanProceed()) co_return;
  // Asked only when a line is due and the board lets it proceed. A block in the top row alone
  // therefore raises the alarm but does not lose the round; the next line does.
  if (logic.CheckIsGameOver()) {
    GameOver();
    co_return;
  }
  if (isRecycle20 || GameData::operateState == OperateState::Produce) co_return;
  engine::Log::Info("~~~~~~~~new Line~~~~~~~~~~~~~~");
  // Set before the first wait, so calls that arrive during the 0.65 s pause find Produce in the
  // check above and end there.
  logic.SetOperateState(OperateState::Produce);
  co_await engine::WaitSeconds(kLineDelay);

  // The refill lifts roundTime above 0 again, which stops OnUpdate from asking for a line every
  // frame.
  ResetTimePropgess();
  logic.ProduceNewLine(true);
  // Only row 0 needs new views, as that is where a line comes in; the blocks already on the board
  // keep theirs.
  for (int c = 0; c < GameConfig::colunm; ++c) GenNewBlock(0, c, false);
  // The views are collected first so that their calls do not run inside a loop over blockObjDic; a
  // change to the map during that loop could break its iterator.
  std::vector<Block*> views;
  for (auto& [id, view] : logic.blockObjDic) views.push_back(view);
  for (Block* view : views) {
    view->RefreshBlock();
    view->onelineUp();
  }
  ShowStartLink();
  GameData::LogBlockData();
  AudioManager::instance().PlaySound(SfxType::lineUp);
  co_await engine::WaitSeconds(kLineSettle);

  CheckIsDanger();
  if (!Shown(skillGuidePanel)) logic.SetOperateState(OperateState::Idle);
  // The scissors explanation pauses the round only once it can be shown.
  if (logic.IsTriggerCutGuide() && HasWindow(WindowType::CutPropGuideWindow)) {
    logic.SetGameState(GameState::Pause);
    WindowManager::instance().ShowWindow(WindowType::CutPropGuideWindow);
  }
  // Comes after the state is back at Idle: if this line leaves no possible merge either,
  // CheckHaveToGen starts another, and GenNewLine would refuse it under Produce.
  CheckHaveToGen();
}

void GameWindow::GenNewBlock(int r, int c, bool showOut) {
  BlockRef b = GameData::GetBlock(r, c);
  if (!b || !blockParent) return;
  PoolManager& pools = PoolManager::instance();
  // A node from the pool is preferred over a new one. The count test keeps Get from being called
  // before a "block" pool exists, and a null answer falls through to the prefab.
  Node* go = pools.poolList.count("block") ? pools.Get("block") : nullptr;
  if (!go) go = engine::Resources::Instance().Instantiate("Prefab/block", blockParent);
  if (!go) {
    engine::Log::Error("GameWindow: no block view for " + std::to_string(b->id));
    return;
  }
  if (go->parent() != blockParent) go->SetParent(blockParent);
  // A reused node may still have the scale its last use left it with.
  go->localScale = engine::Vec3::One();
  Block* view = go->GetComponent<Block>();
  // A node that has been on the board before already carries its components, so each is added only
  // when missing; a second ColliderListener would report the same sweep twice.
  if (!view) view = go->AddComponent<Block>();
  if (!go->GetComponent<ColliderListener>()) go->AddComponent<ColliderListener>();
  if (auto* sensor = go->GetComponent<engine::Collider>()) {
    sensor->layer = ColliderListener::kBlockLayer;
    // 1u << 1 is 2, and its complement has every bit set except bit 1: the block meets the sweep's
    // layer 2 but no other block.
    sensor->collidesWith = ~(1u << ColliderListener::kBlockLayer);
  }
  view->init(go, b->id);
  LogicMgr::instance().CreateBlockObj(b->id, view);
  if (showOut) {
    go->localScale = engine::Vec3::Zero();
    engine::Tween::Scale(go, 1.0f, kShowOutTime).SetTarget(go);
  }
}

// Blocks 7 and 12 are stored under "7_12". The order of the ids counts: BreakBlockBind would not
// find this link under "12_7".
void GameWindow::GenNewLink(int id1, int id2) {
  auto link = std::make_unique<Link>();
  link->Init(id1, id2, linkParent);
  std::string key = std::to_string(id1);
  key += "_";
  key += std::to_string(id2);
  linkGoDic[key] = std::move(link);
}

void GameWindow::ShowStartLink() {
  // The old views go even when there is no round data, so none outlives the pairs it was made for.
  for (auto& [key, link] : linkGoDic) link->Dispose();
  linkGoDic.clear();
  if (!GameData::roundData) return;
  for (const auto& pair : GameData::roundData->bindData) GenNewLink(pair[0], pair[1]);
}

void GameWindow::ShowStartBlock() {
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (GameData::GetBlock(r, c)) GenNewBlock(r, c, true);
}

// --- Display ---

void GameWindow::RefreshHighestBlock() {
  // The search starts at 6, so a board whose largest number is 5 highlights nothing, while one
  // whose largest is 9 highlights each 9 and takes the effect off all other blocks.
  int m = kLeastHighlight;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c); b && b->num != kStar) m = std::max(m, b->num);
  for (const auto& [id, view] : LogicMgr::instance().blockObjDic) {
    BlockRef b = GameData::GetBlock(id);
    if (b && b->num == m)
      view->ShowHighEft();
    else
      view->DestoryHighEft();
  }
}

// The position follows from the width so that the left end stays put. If the full width were 400,
// a width of 100 would give x = -200 + 50 = -150, and the left end would still be at -150 - 50 =
// -200.
void GameWindow::SetBarWidth(engine::Image* bar, float width) {
  if (!bar) return;
  const float full = static_cast<float>(GameConfig::timeProWidth);
  // The clock goes on while a due line is refused, so the width asked for can drop below 0; the
  // clamp holds the bar at empty.
  width = std::clamp(width, 0.0f, full);
  bar->size = {width, static_cast<float>(GameConfig::timeProHeight)};
  // Centred pictures: the bar drains from its right end.
  bar->node()->localPosition.x = -full / 2 + width / 2;
}

// Works the bar out from the time left instead of shrinking it: 15 s left of 20 gives three
// quarters of the width. This brings a resumed round's bar back to its place. A maximum of 0
// returns before the division.
void GameWindow::RefreshTimeProgress() {
  SetShown(plusTimeBar ? plusTimeBar->node() : nullptr, false);
  _roundData* rd = GameData::roundData.get();
  if (!rd || rd->maxRoundTime <= 0) return;
  SetBarWidth(curTimeBar, rd->roundTime * static_cast<float>(GameConfig::timeProWidth) / rd->maxRoundTime);
  fallSp = 1.0f / rd->maxRoundTime;
}

void GameWindow::ResetTimePropgess() {
  _roundData* rd = GameData::roundData.get();
  if (!rd) return;
  rd->roundTime = static_cast<float>(LogicMgr::instance().GetRoundTime());
  rd->maxRoundTime = rd->roundTime;
  // The interval is asked for anew at each reset, so the bar's speed changes with it. An interval
  // of 0 gives a speed of 0 instead of a division by zero.
  fallSp = rd->roundTime > 0 ? 1.0f / rd->roundTime : 0;
  SetBarWidth(curTimeBar, static_cast<float>(GameConfig::timeProWidth));
}

// Rows count upward from 0, where new lines come in, so row - 1 is the top one, and a single block
// there is enough.
void GameWindow::CheckIsDanger() {
  bool danger = false;
  for (int c = 0; c < GameConfig::colunm; ++c)
    if (GameData::GetBlock(GameConfig::row - 1, c)) danger = true;
  if (danger)
    ShowAlarmBreathAnima();
  else
    SetShown(alarmGo ? alarmGo->node() : nullptr, false);
}

void GameWindow::ShowAlarmBreathAnima() {
  if (!alarmGo) return;
  SetShown(alarmGo->node(), true);
  // The endless fade is built at the first danger and then kept. Hiding the alarm only switches
  // its node off, so a later danger shows it again without stacking a second fade on the same
  // picture.
  if (alarmBreathAnima) return;
  alarmGo->color = engine::Color(1, 1, 1, 0);
  alarmBreathAnima = engine::Sequence::Create();
  alarmBreathAnima.SetTarget(alarmGo->node())
      .Append(engine::Tween::Fade(alarmGo, 1, kAlarmFade))
      .Append(engine::Tween::Fade(alarmGo, 0, kAlarmFade))
      .SetLoops(-1);
}

void GameWindow::ShowTipPanel() {
  // A tip already showing is left alone; otherwise a repeated call would start its fade again from
  // alpha 0.
  if (!tipPanel || Shown(tipPanel)) return;
  tipPanel->SetActive(true);
  if (tipGroup_) {
    tipGroup_->alpha = 0;
    engine::Tween::Fade(tipGroup_, 1, kTipFade).SetTarget(tipPanel);
  }
}

void GameWindow::HideTipPanel() { SetShown(tipPanel, false); }

// The conditions are tested when the timer fires, not when it is set, so a player who starts
// dragging within the 1.5 s sees no hint.
void GameWindow::CheckHasOperate() {
  Timer::instance().AddTimer(
      kHintDelay,
      [this] {
        if (GameData::gameState == GameState::WaitToStart &&
            !WindowManager::instance().isShow(WindowType::GuideFinishWindow) && !GameData::isGuide)
          ShowTipPanel();
      },
      1);
}

}  // namespace bm
