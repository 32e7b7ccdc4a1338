// The bot's props, reward videos and relives: it reads a prop's button as a
// player does (lock, pieces left, price beside the gold shown) and presses only
// what the screen says can be used.
#include <string>

#include "app/bot/AutoPlayer.h"
#include "app/bot/MergePath.h"
#include "app/bot/ScreenReading.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/ItemType.h"
#include "desktop/DesktopSdk.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "frame/ui/FloatWindow.h"
#include "game/Block.h"

namespace bm {
namespace {

constexpr auto kGame = WindowType::GameWindow;
// Rows the bomb clears around the block it hits.
constexpr int kBombRows = 3;

// A prop button as it shows: locked, or its pieces left, or (with none) its price.
struct PropButton {
  engine::Node* button = nullptr;
  bool locked = true;
  int stock = 0;
  int price = 0;
};

PropButton LookAtProp(ItemType type) {
  const std::string path = "bottom/prop/" + std::to_string(static_cast<int>(type));
  PropButton p;
  p.button = ShownNode(kGame, path.c_str());
  if (!p.button) return p;
  p.locked = ShownNode(kGame, (path + "/lock").c_str()) != nullptr;
  p.stock = ShownNumber(kGame, (path + "/unlock/num/txt").c_str(), 0);
  // A price the bot cannot read is one it cannot pay.
  p.price = ShownNumber(kGame, (path + "/unlock/price/txt").c_str(), 1 << 30);
  return p;
}

// The gold the game screen's display shows.
int ShownGold() { return ShownNumber(kGame, "Gold/text", 0); }

// The game's own alarm rule: a block in the top row, and the next line ends the round.
bool BoardIsHigh() {
  for (int c = 0; c < GameConfig::colunm; ++c)
    if (GameData::GetBlock(GameConfig::row - 1, c)) return true;
  return false;
}

// A linked block that could reach a block of its number if it moved alone.
bool LinkHoldsAMergeBack() {
  LogicMgr& logic = LogicMgr::instance();
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c))
        if (logic.GetLinkBlockNum(b->id) > 1 && !PathToMerge(b).empty()) return true;
  return false;
}

}  // namespace

AutoPlayer::FloatLook AutoPlayer::LookAtFloat() {
  const FloatWindow* w = FloatWindow::instance();
  if (!w || !w->IsShow() || !w->floatGo || !w->canvasGroup) return {};
  return {w->canvasGroup->alpha > 0, w->floatGo->localPosition.y};
}

bool AutoPlayer::WaitForVideo() {
  if (engine::DesktopSdk::Video().IsPlaying()) {
    // Watched to the end: its close button is never pressed.
    sawVideo_ = true;
    return true;
  }
  if (!sawVideo_) {
    // A video button that played nothing: the window keeps its offer.
    videoFor_ = VideoFor::Nothing;
    return false;
  }
  sawVideo_ = false;
  ++counts_.videos;
  if (videoFor_ == VideoFor::Relive) {
    ++counts_.relives;
    ++counts_.videoRelives;
  } else if (videoFor_ == VideoFor::Shortage) {
    rewardLooks_ = kRewardLooks;
  }
  videoFor_ = VideoFor::Nothing;
  return false;
}

bool AutoPlayer::ActOnShortage() {
  const auto shortage = static_cast<int>(WindowType::GoldShortageWindow);
  if (wantShortageVideo_) {
    wantShortageVideo_ = false;
    if (TapIn(shortage, "videoBtn")) {
      videoFor_ = VideoFor::Shortage;
      return true;
    }
  }
  // The reward flies to its place and the window closes itself; closing early is refused.
  if (rewardLooks_ > 0) {
    --rewardLooks_;
    return true;
  }
  return TapIn(shortage, "close");
}

bool AutoPlayer::ActOnRelive() {
  const auto relive = static_cast<int>(WindowType::ReliveWindow);
  if (TapIn(relive, "star")) {
    relivedThisRound_ = true;
    ++counts_.relives;
    return true;
  }
  if (!relivedThisRound_) {
    // One relive a round: by gold (or free) when the gold shown covers the price, else by video.
    const int price = ShownNumber(WindowType::ReliveWindow, "btns/continue/gold/num", 1 << 30);
    if (price <= ShownGold() && TapIn(relive, "btns/continue")) {
      relivedThisRound_ = true;
      ++counts_.relives;
      return true;
    }
    if (TapIn(relive, "btns/video")) {
      relivedThisRound_ = true;
      videoFor_ = VideoFor::Relive;
      return true;
    }
  }
  return TapIn(relive, "skip");
}

bool AutoPlayer::UseProps(bool noMerge) {
  if (BoardIsHigh() && TryProp(static_cast<int>(ItemType::Boom))) return true;
  if (!noMerge) return false;
  if (LinkHoldsAMergeBack() && TryProp(static_cast<int>(ItemType::Cut))) return true;
  if (++dryDrags_ % kPropEvery != 0) return false;
  // Stuck for merges: the star clears a number, the clock buys time (not while extra time runs).
  if (ShownNode(kGame, "bottom/star/unlock")) {
    PressButton(ShownNode(kGame, "bottom/star"));
    return true;
  }
  return !ShownNode(kGame, "info/time/cutTime/barPlus") && TryProp(static_cast<int>(ItemType::Time));
}

bool AutoPlayer::TryProp(int type) {
  const auto item = static_cast<ItemType>(type);
  const PropButton p = LookAtProp(item);
  if (!p.button || p.locked) return false;
  if (p.stock > 0 || p.price <= ShownGold()) {
    PressButton(p.button);
    if (item == ItemType::Cut) ++counts_.scissors;
    return true;
  }
  // None left and gold short: the press opens the shortage window, whose video gives a piece.
  if (shortageVideoThisRound_) return false;
  shortageVideoThisRound_ = true;
  wantShortageVideo_ = true;
  PressButton(p.button);
  return true;
}

void AutoPlayer::PressButton(engine::Node* button) {
  if (!button) return;
  beforePress_ = LookAtFloat();
  judgePress_ = true;
  Tap(button->position());
  ++counts_.props;
}

void AutoPlayer::JudgePress() {
  // A bomb that went off takes its aim down; one that missed waits for another tap.
  if (judgeBomb_ && !ShownNode(kGame, "skillMask/cancleBoom")) ++counts_.bombs;
  judgeBomb_ = false;
  if (!judgePress_) return;
  judgePress_ = false;
  // The refusals come as a floating message on the release; a new one starts again from below.
  const FloatLook after = LookAtFloat();
  if (after.shown && (!beforePress_.shown || after.rise < beforePress_.rise)) ++counts_.refused;
}

Block* AutoPlayer::BombTarget() const {
  // The block whose rows hold the most blocks, the higher one of equals.
  LogicMgr& logic = LogicMgr::instance();
  Block* best = nullptr;
  int bestCount = -1;
  for (int r = GameConfig::row - 1; r >= 0; --r)
    for (int c = 0; c < GameConfig::colunm; ++c) {
      BlockRef b = GameData::GetBlock(r, c);
      Block* view = b ? logic.GetBlockObj(b->id) : nullptr;
      if (!view || !view->go) continue;
      int count = 0;
      for (int row : logic.GetSkillRows(r, kBombRows))
        for (int cc = 0; cc < GameConfig::colunm; ++cc) count += GameData::GetBlock(row, cc) ? 1 : 0;
      if (count > bestCount) {
        best = view;
        bestCount = count;
      }
    }
  return best;
}

}  // namespace bm
