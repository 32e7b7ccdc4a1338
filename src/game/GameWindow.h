#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ItemType.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Sequence.h"
#include "frame/window/SingletonWindow.h"
#include "game/Link.h"

namespace engine {
class CanvasGroup;
class Image;
class Node;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace bm {

// The screen on which a round is played. It paces the round (the line clock,
// new lines, the forced line when no merge is left, the overflow check),
// shows what the board rules report (block and link views, the score, the
// danger alarm, the highest block) and ends a lost round.
class GameWindow : public SingletonWindow<GameWindow> {
 public:
  // Seconds of the steps of a new line: the pause before it rises, and the
  // settling after it.
  static constexpr float kLineDelay = 0.65f;
  static constexpr float kLineSettle = 0.25f;
  // Seconds after the screen opens before an idle player gets the start hint.
  static constexpr float kHintDelay = 1.5f;
  // Seconds a block of the opening board takes to pop in.
  static constexpr float kShowOutTime = 0.1f;
  // The largest number below which nothing is highlighted.
  static constexpr int kLeastHighlight = 6;
  // A floating score starts this far beside and above the cell that scored (x toward the board's middle).
  static constexpr engine::Vec3 kScoreBeside{60, 30, 0};
  // A floating score rises this far, drifting sideways by kScoreDrift in turn (right, straight, left).
  static constexpr float kScoreLift = 150;
  static constexpr float kScoreDrift = 50;
  // Seconds the combo banner stays after it starts.
  static constexpr float kComboShow = 2.5f;
  // Seconds the star meter's fill takes to follow, and when a full meter banks its charge.
  static constexpr float kStarFill = 0.2f;
  static constexpr float kStarBank = 0.21f;
  // At the end of a round each banked charge drains over kStarDrain, the next after kStarDrainStep.
  static constexpr float kStarDrain = 0.5f;
  static constexpr float kStarDrainStep = 0.55f;
  // Skeletons of the effects played on pooled and view nodes.
  static constexpr const char* kMergeSkeleton = "mergeEffect";
  static constexpr const char* kCollectSkeleton = "collectStar";
  static constexpr const char* kComboWordSkeleton = "comboWord";
  static constexpr const char* kComboNumberSkeleton = "comboNumber";
  // Seconds of the props and skills: the extra-time icon's flight, the scissors'
  // cut and settling, the star's sweep, the gift before its wheel, a prize's flight.
  static constexpr float kTimeIconFlight = 0.5f;
  static constexpr float kCutBreak = 0.5f;
  static constexpr float kCutSettle = 1.0f;
  static constexpr float kStarSweep = 1.0f;
  static constexpr float kGiftWheel = 2.0f;
  static constexpr float kRewardFlight = 1.0f;
  // Video gold: the placement, and how many a day before the button rests.
  static constexpr const char* kVideoGoldPlacement = "101510624";
  static constexpr int kVideoGoldPerDay = 10;

  // --- Nodes of the view ---
  engine::Node* pauseBtn = nullptr;
  engine::Node* videoGoldBtn = nullptr;
  engine::Text* videoGoldTimeTxt = nullptr;
  engine::Text* bestScoreTxt = nullptr;
  engine::Text* todayBestScoreTxt = nullptr;
  engine::Text* scoreTxt = nullptr;
  engine::Text* make20Txt = nullptr;
  engine::Image* curTimeBar = nullptr;
  engine::Image* plusTimeBar = nullptr;
  engine::Node* timePanel = nullptr;
  engine::Node* blockParent = nullptr;
  engine::Node* linkParent = nullptr;
  engine::Node* comboPanel = nullptr;
  engine::SkeletonAnimation* comboAnima = nullptr;
  engine::SkeletonAnimation* comboTxtAnima = nullptr;
  engine::Node* tipPanel = nullptr;
  engine::Node* scoreParent = nullptr;
  engine::Node* effectParent = nullptr;
  std::array<engine::Node*, 3> propGoList{};
  engine::Node* starSkillGo = nullptr;
  engine::Node* skillMask = nullptr;
  engine::Node* cancleBoomProp = nullptr;
  engine::Node* cancleBoomBtn = nullptr;
  engine::Node* selectBoomMask = nullptr;
  engine::Node* selectLineMask = nullptr;
  engine::Node* guideMask = nullptr;
  engine::Node* guidePanel = nullptr;
  engine::Node* skillGuidePanel = nullptr;
  engine::Node* guideFinger = nullptr;
  engine::Node* guideSkillBtn = nullptr;
  engine::Image* alarmGo = nullptr;
  engine::Node* m_goldCom = nullptr;
  engine::Node* newLine = nullptr;

  // --- State ---
  // One link view per linked pair, keyed "id1_id2".
  std::map<std::string, std::unique_ptr<Link>> linkGoDic;
  // Share of the time bar's full width lost per second: 1 / maxRoundTime.
  float fallSp = 0;
  // A 20 flies to the make-20 counter; no new line starts meanwhile.
  bool isRecycle20 = false;
  // A move ended with no merge left while the round was paused or waiting for its first
  // drag: the line comes once it runs.
  bool lineDue_ = false;
  // A relive has cleared its rows and the round waits for the drag that starts it again.
  bool reliveWaiting_ = false;
  // The alarm's endless fade, built once.
  engine::Sequence alarmBreathAnima;
  // The tutorial finger's loop.
  engine::Sequence guideSequene;
  // Index of the next merge sound.
  int mergeCount = 0;
  // Floating score labels shown so far; picks their drift.
  int scoreId = 0;
  // Told "best" or "today" each time the show-off window is asked for, before it opens
  // (it opens only once its class exists).
  std::function<void(const std::string& kind)> onFlaunt;

  std::string bundle() const override { return "Game"; }
  void OnInit() override;
  void RegistEvents() override;
  // Starts a round on screen: a new one, or the saved one resumed.
  void OnShow(const EventParam& param) override;
  // The round clock and the time bars; links follow their blocks.
  void OnUpdate() override;
  // Nothing over the round took the back key: pause it.
  bool OnBack() override;
  // Tears the round's views down; the round record stays.
  void OnHide() override;

  // --- The round ---

  // The first drag of a waiting round: the clock starts.
  void GameStart();
  // After a settled move and after each line: the highlight, the alarm, and
  // a new line at once when no two equal numbers can ever meet.
  void CheckHaveToGen();
  // A fresh round of the same mode.
  void Restart();
  // The new line is due and the top row is full.
  void GameOver();
  // The player gave up: the board greys row by row, then the result.
  void PlayGameOverAnima();
  // The relive window granted a relive: `rows` rows around the board's lower middle are cleared.
  void Relive(int rows);
  // The relive has cleared its rows: the round waits for the next drag.
  void ReliveFinish();
  // A further 20 flies to the make-20 counter and leaves the board.
  void Recycle20();
  // The link view of that key goes.
  void BreakBlockBind(const std::string& key);
  // Pauses the round under the pause window; a lost round is left alone.
  void OnClickPauseBtn();

  // --- Lines and views ---

  // Raises a new line when the board is idle and no line is rising (a routine).
  engine::Routine GenNewLine(bool unused);
  // Starts GenNewLine on the window's routines.
  void StartGenNewLine();
  // The view of the block record in cell (r, c); with showOut it pops in.
  void GenNewBlock(int r, int c, bool showOut);
  // The view of the link between two blocks.
  void GenNewLink(int id1, int id2);
  // Every link view again, from the round's pairs.
  void ShowStartLink();
  // A view for every block of the board.
  void ShowStartBlock();

  // --- Display ---

  void RefreshHighestBlock();
  // The time bar shows the time left.
  void RefreshTimeProgress();
  // A full line interval from now.
  void ResetTimePropgess();
  // The alarm shows while the top row holds a block.
  void CheckIsDanger();
  void ShowAlarmBreathAnima();
  void ShowTipPanel();
  void HideTipPanel();
  // 1.5 s from now, the start hint, if the round is still waiting.
  void CheckHasOperate();
  // Best, today's best, the round's score and its 20s.
  void RefreshScore();
  // The score counts up by `score`; the bests follow.
  void GetScore(int score);
  // A "+N" label floats up from the board position.
  void PlayScoreAnima(int score, float x, float y, float z);
  // The burst of the new number at the board position, its sound in turn, and the merged block pops.
  void PlayMergeEffect(int number, const engine::Vec3& position);
  // A block the bomb or a relive clears goes up in a blast at the board position.
  void PlayBlastEffect(const engine::Vec3& position);
  // The board shakes around where it rests for `duration` seconds, `strength` design units at most.
  void ShakeBoard(float duration, float strength);
  // A shake cut short (the screen leaving) puts the board back at rest.
  void StopBoardShake();
  // A pooled effect plays `name` once at (x, y, z) of effectParent and goes back when it ends.
  void DoPlayMergeEffect(const std::string& name, float x, float y, float z);
  // The combo banner with its word and number for `count` merges, and its sound.
  void PlayComboAnima(int count);

  // --- The star meter ---

  // A star flies from the board position to the star button, then adds its energy.
  void PlayFlyingStar(const engine::Vec3& position);
  // One star's energy into the meter.
  void GetStarEnergy();
  // The button and the meter show the round's charges and energy; a full meter banks a charge.
  void RefreshStarShow();
  // The round is over: banked charges drain one by one, then `then` runs (a routine).
  engine::Routine PlayStarDisappearAnima(std::function<void()> then);

  // --- Props and skills ---

  // The three prop buttons (lock, stock or price) and the bomb's cancel button.
  void RefreshPropShow();
  // The button looks locked until its unlock animation lands.
  void SetPropItemLocked(engine::Node* button);
  // A prop button pressed: checks, pays and starts the prop; acts once per use.
  void OnClickPropBtn(engine::Node* button);
  void UseTimeProp();
  void UseCutProp();
  void DoCutProp();
  void UseBoomProp();
  // Leaves the bomb's or the star's target choice; nothing is paid, no charge taken.
  void OnCancleBoom();
  // A block touched while the bomb or the star is aimed.
  void CastSkill(int id);
  // Clears lineNum rows around block `center`: type 0 the bomb (paid here), type 1 a relive.
  void CastBoomSkill(int center, int lineNum, int type);
  void HideBoomMask();
  // The dark mask of target choice; the bomb's cancel button shows with it while the bomb is aimed.
  void SetSkillMaskState(bool on);
  // Aims the star skill while the round runs and a charge is banked.
  void OnClickStarBtn();
  // Four beams leave block `center` along its row and column.
  void CastStarSkill(int center);
  // A beam touched block `id` at `position` (the board's space).
  void BlockDestoryByStar(int id, const engine::Vec3& position);

  // --- The tutorials ---

  // The tip under the board says what the tutorial's step asks.
  void RefreshGuideMask();
  // The finger shows the step's drag in an endless loop; at the star step it points at a copy of the star
  // button.
  void RefreshGuideAnima();
  // After the tutorial's closing window: the time bar flies into place, then the round waits for its first
  // drag.
  void GuideTimeProgess();
  void OnGuideFinish();
  // The first full star meter: the round waits while the finger points at the star button.
  void ShowStarGuide();
  // The copy of the star button tapped: the star's target choice at once.
  void OnClickFakeStarBtn();
  // The skip button under the finger.
  void OnStopStarGuide();
  // The star tutorial's popup closed.
  void StopStarGuide();
  // Unlocks the first prop whose merge count is reached, unless another popup is due or up.
  void ShowPropGuide();
  // A popup closed: nothing more is due, and a waiting unlock may show.
  void PopWindowClose();

  // --- Video gold and the in-round gift (GameWindowVideoGoldAndGift.cpp) ---

  // The countdown under the video-gold button.
  void RefreshVideoBtnState();
  // The video-gold button: a reward video, then gold.
  void OnVideoGold();
  // A merged gift plays at the world position, then its wheel opens.
  void PlayGiftBagAnima(const engine::Vec3& position);
  // The wheel's prize [item type, amount] flies from the world position to its button or to the gold.
  void GetHappyDrawReward(const std::vector<int>& reward, const engine::Vec3& position);

 private:
  engine::Node* content_ = nullptr;
  // Where the board rests while ShakeBoard moves it.
  engine::Vec3 boardRest_;
  bool boardShaking_ = false;
  engine::CanvasGroup* tipGroup_ = nullptr;
  engine::Text* tipTxt_ = nullptr;
  std::string tipDefault_;

  void SetBarWidth(engine::Image* bar, float width);
  // The board greys row by row, then the result.
  void GreyBoard();
  // The show-off window for "best" or "today".
  void ShowFlaunt(const std::string& kind);
  // 0.21 s after the fill follows: a full meter becomes a charge.
  void BankStarCharge();
  engine::Node* StarPart(const std::string& path) const;
  void ShowStarCharges(int count);
  // "x" and the round's further 20s on the counter.
  void ShowMake20();
  void OnRecycle20Arrived(int id, int pos);

  // The beams of the star sweep in flight; the sweep's timer hands them back.
  std::vector<engine::Node*> starBeams_;
  // The extra-time icon in flight (a copy), null when none flies.
  engine::Node* timeIconFlight_ = nullptr;
  // The video-gold countdown's timer; 0 when none runs.
  int videoTimer_ = 0;

  // The copy of the star button the star tutorial points at; null when none.
  engine::Node* fakeStarBtn_ = nullptr;
  std::weak_ptr<void> fakeStarLife_;
  void DestroyFakeStar();
  // Binds the tutorials' events.
  void RegistGuideEvents();
  // Every way out of the star tutorial: seen, done, the round resumed, nothing pending.
  void EndStarGuide();
  // Binds the prop, star, cancel and video-gold buttons.
  void RegistPropEvents();
  // One of the prop's stock, else its price in gold; saved either way.
  void PayForProp(ItemType type);
  // Grants gold that bursts out at the world point `from` and is collected by the
  // screen's own gold display; `then` runs after the coins land (at once without a display).
  void AddGoldOnArea(int amount, const engine::Vec3& from, std::function<void()> then);
};

}  // namespace bm
