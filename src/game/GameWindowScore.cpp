// The game screen's score labels, floating scores, record celebrations and the combo banner.
#include <algorithm>
#include <array>
#include <memory>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/WindowManager.h"
#include "game/FlauntWindow.h"
#include "game/GameWindow.h"
#include "game/NodeHelpers.h"
#include "meta/AchieveManager.h"

namespace bm {
namespace {
using engine::Node;

// The score and the bests count up over this many seconds.
constexpr float kScoreCount = 0.5f;
// A floating score rises for kScoreRise seconds and goes back to its pool a little later.
constexpr float kScoreRise = 1.0f;
constexpr float kScoreGone = 1.1f;

// Title and number animations of the banner, by combo count from 3 up.
constexpr std::array<const char*, 6> kComboWords = {"good",    "great",   "amazing",
                                                    "perfect", "awesome", "fantastic"};
constexpr std::array<const char*, 6> kComboNumbers = {"combo3", "combo4", "combo5",
                                                      "combo6", "combo7", "combo8"};
constexpr int kLeastCombo = 3;
static_assert(kComboWords.size() == SfxType::combo.size() && kComboNumbers.size() == SfxType::combo.size());

// Counts the label from `from` to `to` under the tag; `onValue` sees every value written.
void CountUp(engine::Text* text, const char* tag, int from, int to, std::function<void(int)> onValue = {}) {
  if (!text) return;
  engine::Tween::Kill(tag);
  auto shown = std::make_shared<int>(from);
  engine::Tween::Int([shown] { return *shown; },
                     [shown, text, onValue = std::move(onValue)](int v) {
                       *shown = v;
                       text->text = std::to_string(v);
                       if (onValue) onValue(v);
                     },
                     to, kScoreCount)
      .SetId(tag)
      .SetTarget(text->node());
}
}  // namespace

void GameWindow::RefreshScore() {
  const _playData& player = GameData::playData;
  SetText(bestScoreTxt, std::to_string(player.bestScore));
  SetText(todayBestScoreTxt, std::to_string(player.todayBestScore));
  const _roundData* rd = GameData::roundData.get();
  SetText(scoreTxt, std::to_string(rd ? rd->score : 0));
  ShowMake20();
}

void GameWindow::ShowMake20() {
  const _roundData* rd = GameData::roundData.get();
  std::string times = "x";
  times += std::to_string(rd ? rd->make20 : 0);
  SetText(make20Txt, times);
}

void GameWindow::GetScore(int score) {
  _roundData* rd = GameData::roundData.get();
  if (!rd) return;
  const int before = rd->score;
  const int now = before + score;
  CountUp(scoreTxt, "scoreAnima", before, now);

  _playData& player = GameData::playData;
  // Set once this gain has shown the "best" celebration, so it does not also show "today".
  auto shownBest = std::make_shared<bool>(false);
  // A record held since before this gain (old == before) is not broken again: no celebration.
  auto celebrate = [this, before, shownBest](const char* kind, int old, bool isBest) {
    auto armed = std::make_shared<bool>(old != before);
    return [this, kind, old, isBest, armed, shownBest](int v) {
      if (!*armed || v < old) return;
      *armed = false;
      if (isBest)
        *shownBest = true;
      else if (*shownBest)
        return;
      ShowFlaunt(kind);
    };
  };
  if (player.bestScore < now) {
    const int old = player.bestScore;
    player.bestScore = now;
    AchieveManager::instance().UpdateAchieveProgress(AchieveType::Score5000, 0);
    Storage::instance().SavePlayerData();
    CountUp(bestScoreTxt, "bestScoreAnima", old, now, celebrate("best", old, true));
  }
  if (player.todayBestScore < now) {
    const int old = player.todayBestScore;
    player.todayBestScore = now;
    Storage::instance().SavePlayerData();
    CountUp(todayBestScoreTxt, "todayBestScoreAnima", old, now, celebrate("today", old, false));
  }
  rd->score = now;
  Storage::instance().SaveRoundData();
}

void GameWindow::ShowFlaunt(const std::string& kind) {
  if (onFlaunt) onFlaunt(kind);
  if (!HasWindow(WindowType::FlauntWindow)) return;
  // Over a milestone it would show through it: it waits for the milestone to close.
  if (WindowManager::instance().isShow(WindowType::MarkerWindow)) {
    FlauntWindow::waiting = kind;
    return;
  }
  WindowManager::instance().ShowWindow(WindowType::FlauntWindow, Param::Make(kind));
}

void GameWindow::PlayScoreAnima(int score, float x, float y, float z) {
  Node* label = TakeFromPool("score", scoreParent, {x, y, z});
  if (!label) return;
  if (engine::Text* text = TextOf(label)) {
    text->text = std::to_string(score).insert(0, 1, '+');
    text->color = engine::Color(1, 1, 1, 1);
    // Compared before the gain is added: the handler floats the label first.
    const _roundData* rd = GameData::roundData.get();
    const bool pass = rd && rd->score >= GameData::playData.todayBestScore;
    text->outlineColor = pass ? GameConfig::score_color_pass : GameConfig::score_color_normal;
  }
  static constexpr float kDrift[] = {kScoreDrift, 0, -kScoreDrift};
  const float dx = kDrift[scoreId % 3];
  ++scoreId;
  engine::Tween::LocalMove(label, {x + dx, y + kScoreLift, 0}, kScoreRise)
      .SetEase(engine::Ease::OutCubic)
      .SetTarget(label);
  std::weak_ptr<void> life = label->lifetime();
  Timer::instance().AddTimer(
      kScoreGone,
      [label, life] {
        if (!life.expired() && !label->isDestroyed()) PoolManager::instance().Recycle("score", label);
      },
      1);
}

void GameWindow::PlayComboAnima(int count) {
  engine::Log::Info("play combo eft");
  SetShown(comboPanel, true);
  if (comboAnima) comboAnima->ClearTracks();
  if (comboTxtAnima) comboTxtAnima->ClearTracks();
  // The board reports combos of 3 and more; anything lower still shows the first row.
  const int k = std::clamp(count - kLeastCombo, 0, static_cast<int>(kComboWords.size()) - 1);
  AudioManager::instance().PlaySound(SfxType::combo[static_cast<size_t>(k)]);
  if (comboAnima) comboAnima->SetAnimation(0, kComboWords[static_cast<size_t>(k)], false);
  if (comboTxtAnima) comboTxtAnima->SetAnimation(0, kComboNumbers[static_cast<size_t>(k)], false);
  // Each banner hides at its own time, even when a later combo restarted the animations.
  Timer::instance().AddTimer(
      kComboShow, [this] { SetShown(comboPanel, false); }, 1);
}

}  // namespace bm
