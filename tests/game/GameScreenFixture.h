#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/start/GameStart.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/GameManager.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/WindowManager.h"
#include "game/Block.h"
#include "game/GameWindow.h"
#include "meta/MenuWindow.h"
#include "support/CleanWorld.h"

namespace bm::test {

// The whole game started in an offscreen window (720 x 1600 unless a test sets
// windowSize before SetUp, where a window pixel is a design unit); the game
// screen opens on a board the test draws, and the finger is the mouse, pushed
// as SDL events through the engine's input at the window pixels of design points.
class GameScreenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  // The window the game starts in; a derived fixture sets it in its constructor.
  // BM_TEST_WINDOW=450x1000 starts every other test in that window instead, and
  // BM_TEST_LANG=en in English, to look over all screenshots at another size or
  // language (the tests' own sizes and words assume the defaults).
  SDL_Point windowSize = WindowFromEnvironment();
  static SDL_Point WindowFromEnvironment() {
    int w = 0, h = 0;
    if (const char* v = std::getenv("BM_TEST_WINDOW");
        v && std::sscanf(v, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
      return {w, h};
    return {720, 1600};
  }
  static engine::TextLanguage LanguageFromEnvironment() {
    const char* lang = std::getenv("BM_TEST_LANG");
    return lang && std::string(lang) == "en" ? engine::TextLanguage::English : engine::TextLanguage::Chinese;
  }

  void SetUp() override {
    ResetWorld();
    StartApp();
  }
  // The program's start as far as the GameManager; `beforeStart` runs just before start-up begins.
  void StartApp(const std::function<void()>& beforeStart = nullptr) {
    app_ = std::make_unique<engine::App>(
        engine::AppOptions{.offscreen = true, .windowWidth = windowSize.x, .windowHeight = windowSize.y});
    ASSERT_TRUE(app_->Init());
    engine::Node* canvas = app_->root()->CreateChild("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Texts::SetLanguage(LanguageFromEnvironment());
    if (beforeStart) beforeStart();
    engine::Node* start = StartGame(*app_);
    for (int i = 0; i < 10 && !start->GetComponent<GameManager>(); ++i) Frame();
    Frame();
    ASSERT_NE(start->GetComponent<GameManager>(), nullptr) << "start-up did not finish";
    // The guest's login answers a few frames later; it shows the menu again when it lands,
    // so it must be over before a test opens its screen.
    for (int i = 0; i < 30 && !(MenuWindow::instance() && MenuWindow::instance()->m_isLogin); ++i) Frame();
    // A fresh store has the tutorial to come; these rounds are played as normal ones, by a
    // player who has met the scissors (its explanation would pause the round at the first link).
    if (!keepTutorialFlag) GameData::isGuide = false;
    Storage::instance().SetCutGuide();
  }
  // Leaves the tutorial flag as start-up read it from the store (a test of how it is met).
  bool keepTutorialFlag = false;
  void TearDown() override {
    app_.reset();
    ResetWorld();
  }

  static LogicMgr& Logic() { return LogicMgr::instance(); }
  static _roundData& Round() { return *GameData::roundData; }
  GameWindow& Screen() { return *GameWindow::instance(); }

  // A round record for the mode, its lowest rows drawn like the board log:
  // the first text is the highest row given, the last one row 0; "-" is empty,
  // "*" a star, a trailing "g" marks gold ("7g").
  static void Board(const std::vector<std::string>& rows, GameModel mode = GameModel::Normal_5) {
    GameData::selectModel = mode;
    Logic().InitBlockPos();
    Logic().InitRoundData();
    for (size_t i = 0; i < rows.size(); ++i) {
      int r = static_cast<int>(rows.size() - 1 - i);
      std::istringstream cells(rows[i]);
      std::string cell;
      for (int c = 0; cells >> cell; ++c) {
        if (cell == "-") continue;
        auto b = std::make_shared<_block>();
        if (cell.back() == 'g') {
          b->isGold = true;
          cell.pop_back();
        }
        b->num = cell == "*" ? _block::kStarNum : std::stoi(cell);
        GameData::SetBlock(r, c, b);
      }
    }
  }
  static void Link(int r1, int c1, int r2, int c2) { Logic().SetBlockBind(r1, c1, r2, c2); }
  static BlockRef At(int r, int c) { return GameData::GetBlock(r, c); }
  static int Num(int r, int c) {
    BlockRef b = At(r, c);
    return b ? b->num : 0;
  }

  // Opens the game screen on the round record there is (a fresh round when there is none).
  void Open() {
    // As the menu's start does: the menu goes, the game screen comes.
    WindowManager::instance().HideWindow(WindowType::MenuWindow);
    WindowManager::instance().ShowWindow(WindowType::GameWindow);
    for (int i = 0; i < 10 && !(GameWindow::instance() && GameWindow::instance()->IsShow()); ++i) Frame();
    ASSERT_NE(GameWindow::instance(), nullptr);
    ASSERT_TRUE(GameWindow::instance()->IsShow());
    Frames(0.2f);  // the opening pop-in
  }

  // A frame of the world; it is drawn only for a test that looks at pixels
  // (drawFrames): drawing a frame nobody reads costs most of a test's time.
  void Frame(float dt = kFrame) {
    if (drawFrames)
      app_->Step(dt);
    else
      app_->Update(dt);
  }
  bool drawFrames = false;
  void Frames(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) Frame();
  }

  // Effect clips started since the last ForgetSounds, by resource name
  // ("merge/0", "starMerge"). Read off the sources' clips, not whether they
  // still sound: on a loaded machine a short clip may end within a frame.
  static std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (engine::AudioSource* s : AudioManager::instance().sfx_sourceList)
      if (s->clip) {
        const std::string& path = s->clip->path();
        const size_t from = path.rfind("/Audio/") + std::string("/Audio/").size();
        names.push_back(path.substr(from, path.rfind('.') - from));
      }
    return names;
  }
  static void ForgetSounds() {
    AudioManager::instance().StopAll();
    for (engine::AudioSource* s : AudioManager::instance().sfx_sourceList) s->clip = nullptr;
  }
  static bool Sounding(const std::string& name) {
    const auto all = Sounds();
    return std::find(all.begin(), all.end(), name) != all.end();
  }

  Block* View(int r, int c) { return At(r, c) ? Logic().GetBlockObj(At(r, c)->id) : nullptr; }
  engine::Vec3 Cell(int r, int c) const { return Logic().blockPos[r][c]; }

  // --- The finger, as SDL mouse events at design points ---

  Uint32 WindowId() const { return SDL_GetWindowID(app_->renderer()->window()); }
  // Escape (the back key) through the window's own event queue, then 0.3 s of frames.
  void PressBack() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = WindowId();
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    Frames(0.3f);
  }
  // The mapping the engine's input reads events with: the window's size in points.
  engine::Viewport WindowViewport() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(app_->renderer()->window(), &w, &h);
    return engine::Viewport{w, h};
  }
  SDL_Point Pixel(const engine::Vec3& design) const {
    engine::Vec3 p = WindowViewport().DesignToScreen(design);
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
  }
  void PushButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = finger_.x;
    e.button.y = finger_.y;
    SDL_PushEvent(&e);
  }
  void PushMotion(SDL_Point to) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = to.x;
    e.motion.y = to.y;
    e.motion.xrel = to.x - finger_.x;
    e.motion.yrel = to.y - finger_.y;
    finger_ = to;
    SDL_PushEvent(&e);
  }
  // Presses the view standing in the cell.
  void Press(int r, int c) {
    Block* view = View(r, c);
    ASSERT_NE(view, nullptr) << "no block at " << r << "," << c;
    finger_ = Pixel(view->go->position());
    PushButton(true);
    Frame();
  }
  // Moves the pressed finger by (dx, dy) design units (y up) in `steps` frames.
  void Move(float dx, float dy, int steps = 6) {
    const SDL_Point from = finger_;
    const float scale = WindowViewport().Scale();
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps) * scale;
      PushMotion(
          {from.x + static_cast<int>(std::lround(dx * t)), from.y - static_cast<int>(std::lround(dy * t))});
      Frame();
    }
  }
  void Release() {
    PushButton(false);
    Frame();
  }
  // A tap at a design point.
  void Tap(const engine::Vec3& design) {
    finger_ = Pixel(design);
    PushButton(true);
    Frame();
    PushButton(false);
    Frame();
  }
  // Press, move, release, and let the board settle.
  void Drag(int r, int c, float dx, float dy) {
    Press(r, c);
    Move(dx, dy);
    Release();
    Frames(0.8f);
  }

  std::unique_ptr<engine::App> app_;
  SDL_Point finger_{0, 0};
};

}  // namespace bm::test
