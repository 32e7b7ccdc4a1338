// The game as a benchmark sees it: the real start-up chain in an offscreen
// 720 x 1600 window, then the game screen, either on a busy board kept busy
// (a merge effect always in flight), on the busy board with a combo waiting
// in one column, or on a fresh round left alone.
#pragma once
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/start/GameStart.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "desktop/DesktopSdk.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/render/DrawRecord.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/Singleton.h"
#include "frame/window/WindowManager.h"
#include "game/GameWindow.h"
#include "meta/MenuWindow.h"

namespace bench {

using namespace bm;

constexpr float kFrame = 1.0f / 120;
#ifdef __EMSCRIPTEN__
constexpr bool kOffscreen = false;  // a page draws into its canvas
#else
constexpr bool kOffscreen = true;
#endif

// Rows from the top; no two equal numbers stand on each other, so nothing
// falls or merges by itself. "*" is a star, a trailing "g" gold.
inline const char* kBusyBoard[8][6] = {
    {"3", "9", "14", "6", "11", "2"},  {"8", "1", "5g", "13", "4", "17"},  {"12", "7", "19", "2", "16", "10"},
    {"5", "15", "3", "9", "*", "6"},   {"18", "4", "11", "7g", "1", "13"}, {"2", "10", "6", "14", "8", "20"},
    {"9", "13", "1", "12", "3", "16"}, {"4", "7", "15", "5", "10g", "2"},
};

// Column 2 of the busy board, from the bottom, for a combo: the top 3 lands
// on the 3 below it, and each sum on the number below, six merges in all.
inline const int kComboColumn[8] = {8, 7, 6, 5, 4, 3, 3, 12};

struct GameScene {
  std::unique_ptr<engine::App> app;
  GameWindow* screen = nullptr;
  bool busy = true;
  // Set before OpenScreen: the busy board with the combo column, and no merge effect kept running.
  bool combo = false;
  int popId = 0;
  std::string error;
  // What the renderer drew, from its first frame on, when asked for.
  std::unique_ptr<engine::DrawRecord> drawn;

  // Starts the game up to its first screen; OpenScreen() then opens the round.
  // `logIn` false: the menu waits at the login, as for a player who has not logged in yet.
  // `record`: the renderer keeps what it draws in `drawn`.
  GameScene(bool software, bool busyBoard, bool logIn = true, bool record = false) : busy(busyBoard) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto data = std::filesystem::temp_directory_path() / "blockmerge-bench-data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::Paths::SetDataDir(data.string());
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    app = std::make_unique<engine::App>(engine::AppOptions{
        .offscreen = kOffscreen, .windowWidth = 720, .windowHeight = 1600, .softwareRenderer = software});
    if (!app->Init()) {
      error = "no renderer";
      return;
    }
    if (record) {
      drawn = std::make_unique<engine::DrawRecord>();
      app->renderer()->Record(drawn.get());
    }
    engine::Node* canvas = app->root()->CreateChild("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // The guest logs in at once, as with --play: no login panel over the screens measured.
    if (logIn)
      engine::DesktopSdk::quickLogin = std::string();
    else
      engine::DesktopSdk::quickLogin.reset();
    engine::Node* start = StartGame(*app);
    for (int i = 0; i < 10 && !start->GetComponent<GameManager>(); ++i) app->Step(kFrame);
    app->Step(kFrame);
    // The menu comes first, as for a player; the game screen is asked for from it.
    for (int i = 0; i < 600 && !(WindowManager::instance().isShow(WindowType::MenuWindow) &&
                                 MenuWindow::instance() && (MenuWindow::instance()->m_isLogin || !logIn));
         ++i)
      app->Step(kFrame);
  }
  ~GameScene() {
    // Everything the game keeps in statics goes with the scene, so the next one starts clean.
    Main::ResetStatics();
    Singletons::ResetAll();
    if (app && app->renderer()) app->renderer()->Record(nullptr);
    app.reset();
    GameData::Reset();
    GameConfig::Reset();
    engine::Resources::Reset();
    engine::AudioClip::ClearCache();
    engine::Input::Instance().Reset();
    // The store stays open on the folder otherwise, and the next menu would resume this round.
    engine::KeyValueStore::ResetDefault();
  }

  // Asks for the game screen, as the menu's start button would (the menu
  // hides under it); the frames after it are the caller's.
  void RequestScreen() {
    GameData::isGuide = false;
    if (busy) {
      BuildBusyBoard();
      if (combo)
        for (int r = 0; r < 8; ++r) {
          auto b = std::make_shared<_block>();
          b->num = kComboColumn[r];
          GameData::SetBlock(r, 2, b);
        }
    } else {
      GameData::selectModel = GameModel::Normal_5;
      if (GameData::roundData) LogicMgr::instance().DestoryRoundData();
    }
    WindowManager::instance().HideWindow(WindowType::MenuWindow);
    WindowManager::instance().ShowWindow(WindowType::GameWindow);
  }

  // Opens the game screen and lets it settle.
  void OpenScreen() {
    if (!error.empty()) return;
    RequestScreen();
    for (int i = 0; i < 10 && !(GameWindow::instance() && GameWindow::instance()->IsShow()); ++i)
      app->Step(kFrame);
    screen = GameWindow::instance();
    if (!screen || !screen->IsShow()) {
      error = "the game screen did not open";
      return;
    }
    if (engine::Node* splash = app->root()->Find("Canvas/StartPanel")) splash->SetActive(false);
    if (busy) {
      // The clock runs, but no line comes during the run.
      GameData::gameState = GameState::Running;
      GameData::roundData->roundTime = GameData::roundData->maxRoundTime = 1e9f;
      screen->RefreshTimeProgress();
    }
    for (int i = 0; i < 120; ++i) Update();
  }

  static void BuildBusyBoard() {
    GameData::selectModel = GameModel::Normal_15;
    LogicMgr& logic = LogicMgr::instance();
    logic.InitBlockPos();
    logic.InitRoundData();
    for (int i = 0; i < 8; ++i)
      for (int c = 0; c < 6; ++c) {
        std::string cell = kBusyBoard[i][c];
        auto b = std::make_shared<_block>();
        if (cell.back() == 'g') {
          b->isGold = true;
          cell.pop_back();
        }
        b->num = cell == "*" ? _block::kStarNum : std::stoi(cell);
        GameData::SetBlock(7 - i, c, b);
      }
    for (auto [r1, c1, r2, c2] : {std::array{0, 0, 0, 1}, std::array{2, 3, 2, 4}, std::array{4, 1, 5, 1},
                                  std::array{6, 4, 7, 4}, std::array{3, 5, 4, 5}})
      logic.SetBlockBind(r1, c1, r2, c2);
  }

  // A merge effect is always running: a new one starts as the last one ends.
  void KeepMergeRunning() {
    if (!busy || combo || !screen || engine::Tween::IsTweening("pop" + std::to_string(popId))) return;
    const int r = 1 + (popId % 6);
    const int c = popId % 6;
    BlockRef b = GameData::GetBlock(r, c);
    if (!b) return;
    popId = b->id;
    const engine::Vec3 at = LogicMgr::instance().blockPos[r][c];
    screen->PlayMergeEffect(b->num, at);
    screen->PlayScoreAnima(b->num, at.x, at.y, at.z);
  }

  void Update() {
    KeepMergeRunning();
    app->Update(kFrame);
  }
};

}  // namespace bench
