/*
 * Plays the game by reading the shown windows and the board and queueing input events, one list
 * per frame. Update looks only when the queue is empty, judges the last press, then lets Act pick
 * one action; TakeFrameEvents hands the queue out a frame at a time. Act answers windows first and
 * reaches ActOnBoard when none of them is in the way. There a chosen merge becomes cell steps,
 * which DragCells and Drag turn into finger movement.
 */
#include "app/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/bot/MergePath.h"
#include "app/bot/ScreenReading.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/Viewport.h"
#include "frame/window/Window.h"
#include "frame/window/WindowManager.h"
#include "game/Block.h"

namespace bm {
namespace {

// A window over the board or the menu, with the button the bot presses on it,
// in the order they are looked at (the ones on top first).
struct Answer {
  WindowType type;
  std::vector<const char*> buttons;  // the first one shown is pressed
  const char* parked = nullptr;      // shown while the window stands aside and the round plays on
};
const std::vector<Answer>& Answers() {
  static const std::vector<Answer> kAnswers = {
      {WindowType::PropGuideWindow, {"frame/start"}},
      {WindowType::SkillUsageWindow, {"close"}},
      {WindowType::CutPropGuideWindow, {"close"}},
      {WindowType::GuideFinishWindow, {"play"}},
      {WindowType::MarkerWindow, {"continue"}},
      {WindowType::HappyDrawWindow, {"content/close"}, "countDown"},
      {WindowType::VoteWindow, {"bg"}},
      {WindowType::QuitWindow, {"panel/continue"}},
      {WindowType::PauseWindow, {"content/close"}},
      {WindowType::SettingWindow, {"content/close"}},
      {WindowType::SignWindow, {"close"}},
      {WindowType::TaskWindow, {"frame/close"}},
      {WindowType::DrawWindow, {"close"}},
      {WindowType::ChallengeWindow, {"frame/close"}},
  };
  return kAnswers;
}

}  // namespace

void AutoPlayer::TakeFrameEvents(std::vector<SDL_Event>& out) {
  if (frames_.empty()) return;
  out.insert(out.end(), frames_.front().begin(), frames_.front().end());
  // An empty entry still uses up its frame, which is how the scripts pause.
  frames_.pop_front();
}

void AutoPlayer::Update(float) {
  if (done_ || !frames_.empty()) return;
  // The countdown runs only while no script is queued, so the pause starts after the last event
  // has gone out. With kLook at 20, nineteen updates return here and the twentieth acts.
  if (--look_ > 0) return;
  look_ = kLook;
  // Judged before Act, which may queue a new press and overwrite what was remembered about the
  // last one.
  JudgePress();
  if (Act()) {
    idle_ = 0;
    return;
  }
  // Each fruitless look adds 20 frames, so Back is pressed after 60 of them in a row.
  idle_ += kLook;
  if (idle_ >= kStuckFrames) {
    // Something the bot does not know is in the way; the Back key closes most windows.
    ++counts_.stuck;
    std::string shown;
    for (const WindowTypeInfo& t : AllWindowTypes())
      if (Shown(t.type)) shown += std::string(" ") + t.name;
    engine::Log::Warning("autoplay: nothing to do for " + std::to_string(idle_) + " frames (shown:" + shown +
                         "); pressing Back");
    idle_ = 0;
    Back();
  }
}

bool AutoPlayer::Act() {
  if (WaitForVideo()) return true;
  // The result first: it counts the round and leads back to the menu.
  if (Shown(WindowType::ResultWindow)) {
    // The result window can stay up over several looks; the flag counts it once and is cleared
    // when the menu shows.
    if (!resultCounted_) {
      resultCounted_ = true;
      ++counts_.rounds;
    }
    return TapIn(static_cast<int>(WindowType::ResultWindow), "play");
  }
  if (Shown(WindowType::GoldShortageWindow)) return ActOnShortage();
  // Reward waiting belongs to the shortage window; once that is gone, leftover looks must not
  // carry over to the next one.
  rewardLooks_ = 0;
  for (const Answer& a : Answers()) {
    if (!Shown(a.type) || (a.parked && ShownNode(a.type, a.parked))) continue;
    for (const char* b : a.buttons)
      if (TapIn(static_cast<int>(a.type), b)) return true;
    // With no button to press on this window, the bot waits instead of trying the ones further
    // down.
    return false;
  }
  if (Shown(WindowType::ReliveWindow)) return ActOnRelive();
  if (Shown(WindowType::GameWindow)) return ActOnBoard();
  if (Shown(WindowType::MenuWindow)) {
    resultCounted_ = false;
    relivedThisRound_ = false;
    shortageVideoThisRound_ = false;
    if (counts_.rounds >= rounds_) {
      done_ = true;
      return true;
    }
    return TapIn(static_cast<int>(WindowType::MenuWindow), "startBtn");
  }
  return false;
}

bool AutoPlayer::ActOnBoard() {
  LogicMgr& logic = LogicMgr::instance();
  if (ShownNode(WindowType::GameWindow, "skillMask")) {
    // The bomb's cancel button shows while the bomb is aimed.
    if (ShownNode(WindowType::GameWindow, "skillMask/cancleBoom")) {
      Block* target = BombTarget();
      if (!target) return false;
      Tap(target->go->position());
      ++counts_.taps;
      judgeBomb_ = true;
      return true;
    }
    // The star waits for the number it clears: any number on the board will do.
    std::vector<Block*> views;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (BlockRef b = GameData::GetBlock(r, c))
          if (Block* v = logic.GetBlockObj(b->id); v && b->num != _block::kStarNum) views.push_back(v);
    if (views.empty()) return false;
    Tap(views[engine::Random::Below(choice_, views.size())]->go->position());
    ++counts_.taps;
    return true;
  }
  // Leaves the board alone while the game logic still has something pending; a path planned now
  // could be out of date by the time of the press.
  if (!GameData::roundData || logic.pointBlock || !logic.CheckCanProceed() || !logic.waitToFall.empty() ||
      !logic.waitToMerge.empty())
    return false;
  const GameState state = GameData::gameState;
  if (state != GameState::WaitToStart && state != GameState::Running && state != GameState::Guide)
    return false;

  if (engine::Node* star = ShownNode(WindowType::GameWindow, "guidePanel/fakeStar")) {
    // The star tutorial waits for its button.
    Tap(star->position());
    ++counts_.taps;
    return true;
  }
  if (FollowGuide()) return true;

  if (state == GameState::Running && UseProps(false)) return true;

  std::vector<std::pair<BlockRef, std::vector<std::array<int, 2>>>> aims;
  std::vector<BlockRef> all;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c)) {
        if (!logic.GetBlockObj(b->id)) continue;
        all.push_back(b);
        // Only a block on its own is aimed; for linked ones UseProps may choose the scissors.
        if (logic.GetLinkBlockNum(b->id) == 1)
          if (auto way = PathToMerge(b); !way.empty()) aims.emplace_back(b, std::move(way));
      }
  if (all.empty()) return false;
  BlockRef pressed;
  std::vector<std::array<int, 2>> path;
  if (!aims.empty()) {
    // The largest number that can merge, as a player builds on the big ones.
    auto best = std::max_element(aims.begin(), aims.end(), [](const auto& a, const auto& b) {
      // A star counts as 0, so it ranks below any positive number. Among equals max_element keeps
      // the first, the one with the lowest row index.
      const int na = a.first->num == _block::kStarNum ? 0 : a.first->num;
      const int nb = b.first->num == _block::kStarNum ? 0 : b.first->num;
      return na < nb;
    });
    pressed = best->first;
    path = best->second;
  } else if (state == GameState::Running && UseProps(true)) {
    return true;
  }
  if (!pressed) {
    // No merge: shift a block one cell sideways, which makes room for the next line.
    pressed = all[engine::Random::Below(choice_, all.size())];
    // At the edge DragCells clamps the step, so a shift left from column 0 becomes a press and
    // release in place.
    path = {{0, engine::Random::Below(choice_, 2) ? 1 : -1}};
  }
  DragCells(pressed, path);
  return true;
}

// Finds the block nearest the start marker and the cell nearest the end marker, then drags along
// PathToCell's route. False, when a marker is hidden or no route exists, lets ActOnBoard go on to
// its own move.
bool AutoPlayer::FollowGuide() {
  engine::Node* from = ShownNode(WindowType::GameWindow, "guidePanel/guide_from");
  engine::Node* to = ShownNode(WindowType::GameWindow, "guidePanel/guide_to");
  if (!from || !to) return false;
  // The tutorial shows where to press and where to let go; the finger finds its way between.
  LogicMgr& logic = LogicMgr::instance();
  BlockRef pressed;
  float nearest = 1e9f;
  engine::Vec3 offset;  // from the board's cell positions to the screen's
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c))
        if (Block* v = logic.GetBlockObj(b->id)) {
          const engine::Vec3 d = v->go->position() - from->position();
          if (d.x * d.x + d.y * d.y < nearest) {
            nearest = d.x * d.x + d.y * d.y;
            pressed = b;
            // Measured on the chosen block, this shift brings every cell position into the
            // marker's coordinates for the search below.
            offset = v->go->position() - logic.blockPos[r][c];
          }
        }
  if (!pressed) return false;
  int goalR = 0, goalC = 0;
  nearest = 1e9f;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c) {
      const engine::Vec3 d = logic.blockPos[r][c] + offset - to->position();
      if (d.x * d.x + d.y * d.y < nearest) {
        nearest = d.x * d.x + d.y * d.y;
        goalR = r;
        goalC = c;
      }
    }
  std::vector<std::array<int, 2>> path = PathToCell(pressed, goalR, goalC);
  if (path.empty()) return false;
  DragCells(pressed, path);
  return true;
}

// Turns {row, column} steps into stops on the screen. Each stop adds the difference between two
// cell positions to the one before, so the board's own offset cancels out. pressed must have a
// view on the board; both callers pick only such blocks.
void AutoPlayer::DragCells(const BlockRef& pressed, const std::vector<std::array<int, 2>>& path) {
  LogicMgr& logic = LogicMgr::instance();
  Block* view = logic.GetBlockObj(pressed->id);
  const engine::Vec3 from = view->go->position();
  std::vector<engine::Vec3> stops;
  int r = pressed->r, c = pressed->c;
  for (auto [dr, dc] : path) {
    const int nr = std::clamp(r + dr, 0, GameConfig::row - 1),
              nc = std::clamp(c + dc, 0, GameConfig::colunm - 1);
    const engine::Vec3 step = logic.blockPos[nr][nc] - logic.blockPos[r][c];
    stops.push_back((stops.empty() ? from : stops.back()) + step);
    r = nr;
    c = nc;
  }
  Drag(from, stops);
  ++counts_.drags;
}

bool AutoPlayer::TapIn(int windowType, const char* path) {
  engine::Node* n = ShownNode(static_cast<WindowType>(windowType), path);
  if (!n) return false;
  Tap(n->position());
  ++counts_.taps;
  return true;
}

// Maps a design position to whole pixels of a 720 x 1600 screen. SDL_Event is a union, so only the
// member that fits the type is filled.
SDL_Event AutoPlayer::Mouse(Uint32 type, const engine::Vec3& design) const {
  const engine::Vec3 px = engine::Viewport{720, 1600}.DesignToScreen(design);
  SDL_Event e{};
  e.type = type;
  const int x = static_cast<int>(std::lround(px.x)), y = static_cast<int>(std::lround(px.y));
  if (type == SDL_MOUSEMOTION) {
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Press and release fall in different frames with an empty one between, so the button is seen down
// before it comes up.
void AutoPlayer::Tap(const engine::Vec3& design) {
  frames_.push_back({Mouse(SDL_MOUSEBUTTONDOWN, design)});
  frames_.push_back({});
  frames_.push_back({Mouse(SDL_MOUSEBUTTONUP, design)});
}

void AutoPlayer::Drag(const engine::Vec3& from, const std::vector<engine::Vec3>& stops) {
  // A finger moves a cell in a few frames; faster and the block would lag behind it.
  constexpr int kFramesPerCell = 6;
  frames_.push_back({Mouse(SDL_MOUSEBUTTONDOWN, from)});
  engine::Vec3 at = from;
  for (const engine::Vec3& to : stops) {
    // i runs to 6, so t ends at exactly 1 and the finger reaches the cell. Two cells take 15
    // frames: press, 12 moves, a pause and the release.
    for (int i = 1; i <= kFramesPerCell; ++i) {
      const float t = static_cast<float>(i) / kFramesPerCell;
      frames_.push_back({Mouse(SDL_MOUSEMOTION, at + (to - at) * t)});
    }
    at = to;
  }
  frames_.push_back({});
  frames_.push_back({Mouse(SDL_MOUSEBUTTONUP, at)});
}

void AutoPlayer::Back() {
  SDL_Event down{}, up{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_ESCAPE;
  down.key.state = SDL_PRESSED;
  // Copied after the key is set, so both events name Escape.
  up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  frames_.push_back({down});
  frames_.push_back({up});
}

}  // namespace bm
