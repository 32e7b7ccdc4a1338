#include "app/tools/RoundSimulator.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "app/bot/MergePath.h"
#include "app/cli/EchoArgument.h"
#include "app/start/StopSignal.h"
#include "app/tools/HeadlessSetup.h"
#include "app/tools/ScratchFolder.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Collider.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/Singleton.h"
#include "frame/Timer.h"
#include "frame/window/Window.h"
#include "game/Block.h"
#include "game/ColliderListener.h"

namespace bm {
namespace {

// Seconds a further 20 flies to the make-20 counter before it is gone.
constexpr float kRecycleFlight = 0.8f;
// Frames the finger may rest between two stretches of one drag.
constexpr int kMaxPauseFrames = 8;
// Lines one call may raise before it gives the player a move again.
constexpr int kMaxLinesInARow = 2 * 8;

LogicMgr& Logic() { return LogicMgr::instance(); }

std::string Text(const char* what, int value) {
  std::string line = what;
  line += std::to_string(value);
  return line;
}

// A block view on the trigger layers the game screen gives it: blocks never
// meet each other, so a resting board costs the trigger pass nothing.
void CreateBlockView(int id, engine::Node* board) {
  Block* view = Block::Create(id, board);
  if (!view || !view->go) return;
  if (auto* area = view->go->GetComponent<engine::Collider>()) {
    area->layer = ColliderListener::kBlockLayer;
    area->collidesWith = ~(1u << ColliderListener::kBlockLayer);
  }
}

}  // namespace

RoundSimulator::RoundSimulator(engine::App& app, engine::Node* board, float frameStep)
    : app_(app), board_(board), frameStep_(frameStep > 0 ? frameStep : 1.0f / 120) {
  ListenToBoard();
}

RoundSimulator::~RoundSimulator() {
  // The flight's end calls back into this simulator.
  if (Timer* timer = Timer::TryInstance()) timer->Clear(recycleTimer_);
}

void RoundSimulator::ListenToBoard() {
  screen_ = std::make_unique<Window>();
  screen_->m_name = "SimulatedGameWindow";
  screen_->m_isShow = true;
  // The game screen counts the points into the round's score.
  screen_->RegistEvent(UIEventType::ScoreUp, [](const EventParam& p) {
    if (GameData::roundData) GameData::roundData->score += Param::Get<int>(p, 0);
  });
  screen_->RegistEvent(UIEventType::DoMerge, [this](const EventParam&) { ++totals_.merges; });
  screen_->RegistEvent(UIEventType::OperateEnd, [this](const EventParam&) {
    if (GameData::gameState != GameState::GameOver) lineForced_ = !Logic().AnyMergePossible();
  });
  // A further 20 flies off the board; the blocks above settle when it has gone.
  screen_->RegistEvent(UIEventType::Recycle20, [this](const EventParam&) {
    recycling_ = true;
    int id = -1, pos = -1;
    Block* view = nullptr;
    Logic().GetBlock20(id, view, pos);
    recycleTimer_ = Timer::instance().AddTimer(
        kRecycleFlight,
        [this, view, id, pos] {
          recycling_ = false;
          Logic().RecycleBlock20(view, id, pos);
        },
        1);
  });
  // The happy draw is not played; the round goes on at once.
  screen_->RegistEvent(UIEventType::ShowGiftBag, [](const EventParam&) { Logic().ResumeGame(); });
}

void RoundSimulator::StartRound(GameModel mode) {
  mode_ = mode;
  GameData::selectModel = mode;
  // A simulated player has been through the tutorial.
  if (Storage::instance().IsGuide()) Storage::instance().SetGuided();
  GameData::isGuide = false;
  _playData& player = GameData::playData;
  if (!Logic().InitGameData()) ++player.playTime;
  ++player.todayPlayTime;
  Storage::instance().SavePlayerData();
  BuildViews();
  Logic().SetGameState(GameState::WaitToStart);
  Logic().SetOperateState(OperateState::Idle);
  lineForced_ = false;
  recycling_ = false;
  ++totals_.rounds;
  NoteHighest();
}

void RoundSimulator::BuildViews() {
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c); b && !Logic().GetBlockObj(b->id))
        CreateBlockView(b->id, board_);
}

void RoundSimulator::Frame() {
  const float dt = frameStep_;
  if (GameData::roundData) {
    _roundData& rd = *GameData::roundData;
    if (GameData::gameState == GameState::Running && !GameData::isGuide) {
      if (rd.extendTime > 0) {
        rd.extendTime = std::max(0.0f, rd.extendTime - dt);
      } else {
        rd.roundTime -= dt;
      }
    }
    rd.roundDuration += dt;
  }
  app_.Step(dt);
  Timer::instance().OnUpdate();
}

bool RoundSimulator::AtRest() const {
  const LogicMgr& logic = Logic();
  return !recycling_ && logic.CheckCanProceed() && logic.waitToFall.empty() && logic.waitToMerge.empty() &&
         logic.waitToMergeRecord.empty();
}

bool RoundSimulator::Settle(float maxSeconds) {
  for (float t = 0; t < maxSeconds; t += frameStep_) {
    if (AtRest()) return true;
    Frame();
  }
  if (AtRest()) return true;
  const LogicMgr& logic = Logic();
  error_ = "the board did not come to rest within " + std::to_string(maxSeconds) + " s";
  error_ += Text("; operateState ", static_cast<int>(GameData::operateState));
  error_ += Text(", busy ", static_cast<int>(logic.operatingId.size()));
  error_ += Text(", falls ", static_cast<int>(logic.waitToFall.size()));
  error_ += Text(", merges ", static_cast<int>(logic.waitToMerge.size()));
  error_ += recycling_ ? ", a 20 flying off" : "";
  error_ += logic.pointBlock ? ", a block pressed\n" : "\n";
  error_ += GameData::BlockDataPicture();
  return false;
}

bool RoundSimulator::PlayMove() {
  if (!Settle()) return false;
  RaiseDueLines();
  // The player looks at the board for a moment; the line clock runs meanwhile.
  const int thinkFrames =
      static_cast<int>(engine::Random::Range(thinkSeconds[0], thinkSeconds[1]) / frameStep_);
  for (int f = 0; f < thinkFrames; ++f) Frame();
  if (!Settle()) return false;
  RaiseDueLines();

  std::vector<BlockRef> blocks;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c)) blocks.push_back(b);
  if (blocks.empty()) {
    // Nothing to drag: the round waits for its next line.
    lineForced_ = true;
    RaiseDueLines();
    return true;
  }
  if (!Drag(blocks)) return false;
  ++totals_.moves;
  if (!Settle()) return false;
  NoteHighest();
  if (onSettled) onSettled();
  RaiseDueLines();
  return true;
}

bool RoundSimulator::Drag(const std::vector<BlockRef>& blocks) {
  LogicMgr& logic = Logic();
  // Most moves aim: a lone block is carried cell by cell onto an equal
  // number, as a player traces it with the finger. The others go anywhere.
  BlockRef pressed;
  std::vector<std::array<int, 2>> path;
  if (engine::Random::Range(0, 9) != 0) {
    std::vector<std::pair<BlockRef, std::vector<std::array<int, 2>>>> aims;
    for (const BlockRef& b : blocks)
      if (logic.GetLinkBlockNum(b->id) == 1)
        if (auto way = PathToMerge(b); !way.empty()) aims.emplace_back(b, std::move(way));
    if (!aims.empty()) {
      // A player mostly builds on the larger numbers.
      size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(aims.size()) - 1));
      if (engine::Random::Range(0, 2) != 0)
        for (size_t i = 0; i < aims.size(); ++i)
          if (aims[i].first->num != _block::kStarNum && aims[i].first->num > aims[pick].first->num) pick = i;
      auto& aim = aims[pick];
      pressed = aim.first;
      path = std::move(aim.second);
    }
  }
  if (!pressed)
    pressed = blocks[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(blocks.size()) - 1))];
  Block* view = logic.GetBlockObj(pressed->id);
  if (!view) {
    error_ = Text("block without a view: ", pressed->id);
    return false;
  }

  // What the block view does when a drag begins.
  if (GameData::gameState == GameState::WaitToStart) {
    logic.SetGameState(GameState::Running);
    EventManager::instance().NotifyUIEvent(UIEventType::GameStart);
  }
  logic.BeginDragInit(view);
  auto rest = [&](int maxFrames) {
    if (logic.pointBlock) {
      // The finger holds the pressed view over its cell.
      logic.pointBlock->UpdatePos();
      logic.UpdateBindPos();
    }
    for (int f = engine::Random::Range(0, maxFrames); f > 0; --f) Frame();
  };
  if (!path.empty()) {
    for (auto [dr, dc] : path) {
      if (!logic.pointBlock) break;
      logic.MoveOffset(dr + dc, dr, dc);
      rest(2);
    }
  } else {
    const int stretches = engine::Random::Range(1, 3);
    bool vertical = engine::Random::Range(0, 1) == 1;
    for (int s = 0; s < stretches && logic.pointBlock; ++s, vertical = !vertical) {
      BlockRef held = GameData::GetBlock(logic.pointBlock->id);
      if (!held) break;
      // The finger goes to a cell that keeps the whole group on the board.
      std::array<int, 4> extent = logic.GetBlockBroder();
      if (vertical) {
        int target = engine::Random::Range(-extent[0], GameConfig::row - 1 - extent[1]);
        if (target != held->r) logic.MoveOffset(target - held->r, target > held->r ? 1 : -1, 0);
      } else {
        int target = engine::Random::Range(-extent[2], GameConfig::colunm - 1 - extent[3]);
        if (target != held->c) logic.MoveOffset(target - held->c, 0, target > held->c ? 1 : -1);
      }
      rest(kMaxPauseFrames);
    }
  }
  // The finger is lifted: the view snaps to its cell and the board settles.
  if (logic.pointBlock) {
    logic.pointBlock->UpdatePos();
    logic.DropInit();
  }
  return true;
}

bool RoundSimulator::LineDue() const {
  if (!GameData::roundData || !AtRest() || GameData::gameState == GameState::GameOver) return false;
  return lineForced_ || (GameData::gameState == GameState::Running && GameData::roundData->roundTime <= 0);
}

void RoundSimulator::RaiseDueLines() {
  for (int i = 0; i < kMaxLinesInARow && LineDue(); ++i) RaiseLine();
}

void RoundSimulator::RaiseLine() {
  LogicMgr& logic = Logic();
  if (!logic.CheckCanProceed()) return;
  if (logic.CheckIsGameOver()) {
    EndRound();
    return;
  }
  if (recycling_ || GameData::operateState == OperateState::Produce) return;
  logic.SetOperateState(OperateState::Produce);
  _roundData& rd = *GameData::roundData;
  rd.roundTime = static_cast<float>(logic.GetRoundTime());
  rd.maxRoundTime = rd.roundTime;
  lineForced_ = false;
  logic.ProduceNewLine(true);
  for (int c = 0; c < GameConfig::colunm; ++c)
    if (BlockRef b = GameData::GetBlock(0, c)) CreateBlockView(b->id, board_);
  // Every view takes its new cell (the screen tweens them up a row).
  for (auto& [id, view] : logic.blockObjDic) {
    view->RefreshBlock();
    view->UpdatePos();
  }
  ++totals_.lines;
  logic.SetOperateState(OperateState::Idle);
  lineForced_ = !Logic().AnyMergePossible();
  NoteHighest();
}

void RoundSimulator::EndRound() {
  // The relive is declined and the result window leads to the next round.
  LogicMgr& logic = Logic();
  logic.SetGameState(GameState::GameOver);
  logic.GameOver();
  logic.GameDestory();
  Timer::instance().ResetTimer();
  logic.ResetBlockID();
  logic.DestoryRoundData();
  StartRound(mode_);
}

void RoundSimulator::NoteHighest() {
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c); b && b->num != _block::kStarNum)
        totals_.highest = std::max(totals_.highest, b->num);
}

bool RoundSimulator::SavedRoundReloadsEqual(std::string& why) {
  if (!GameData::roundData) {
    why = "there is no round to save";
    return false;
  }
  Storage::instance().SaveRoundData();
  const std::string live = GameData::roundData->ToJsonText();
  const int liveBlockId = GameData::blockId;

  // A fresh world: no live record, no manager, the store opened anew. A store
  // that cannot write its file keeps the saves in memory: opened anew it would
  // read the file's old round back (and warn once more), so it stays.
  if (LogicMgr* logic = LogicMgr::TryInstance()) logic->GameDestory();
  GameData::Reset();
  Singletons::ResetAll();
  const engine::KeyValueStore& store = engine::KeyValueStore::Default();
  if (!store.readOnly() && !store.inMemory()) engine::KeyValueStore::ResetDefault();
  Storage::instance().Init();

  if (!GameData::roundData) {
    why = "no round was loaded";
    return false;
  }
  const std::string loaded = GameData::roundData->ToJsonText();
  if (loaded != live) {
    why = "the loaded round differs\nlive:   " + live + "\nloaded: " + loaded;
    return false;
  }
  if (GameData::blockId != liveBlockId) {
    why = "the block-id counter came back as " + std::to_string(GameData::blockId) + ", not " +
          std::to_string(liveBlockId);
    return false;
  }
  return true;
}

int RoundSimulator::Run(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  GameModel mode = GameModel::Normal_5;
  if (!cl.play.empty() && (!ParseGameModel(cl.play, mode) || mode == GameModel::Guide)) {
    err << "cannot simulate mode " << EchoArgument(cl.play) << "; modes:";
    for (GameModel m : AllGameModels())
      if (m != GameModel::Guide) err << " " << GameModelName(m);
    err << "\n";
    return 2;
  }
  // Start-up logs each of its steps; keep stderr to problems.
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);

  // Without --data-dir the rounds are played in a scratch folder, so the
  // player's own saved round is never touched.
  std::optional<ScratchFolder> scratch;
  if (cl.dataDir.empty()) {
    scratch.emplace("simulate");
    engine::Paths::SetDataDir(scratch->path());
  }
  // The store opens anew in the folder the rounds are played in, and closes
  // before a scratch folder goes.
  engine::KeyValueStore::ResetDefault();
  struct CloseStore {
    ~CloseStore() { engine::KeyValueStore::ResetDefault(); }
  } closeStore;

  // The clock moves with the frames only.
  engine::Clock::SetNowMs(engine::Clock::NowMs());
  if (!LoadConfigAndSaves(err)) return 1;
  // The saved round does not say its mode, so the round played is said here.
  if (GameData::roundData && !cl.play.empty()) {
    // As --play does in the game: the mode asked for is what gets played.
    out << "round: a new " << GameModelName(mode) << " round replaces the saved unfinished round\n";
    Logic().DestoryRoundData();
  } else if (GameData::roundData) {
    out << "round: resuming the saved unfinished round; later rounds are " << GameModelName(mode) << "\n";
  }

  engine::App app(engine::AppOptions{.headless = true});
  engine::Node* board = app.root()->CreateChild("board");
  int code = 0;
  {
    RoundSimulator sim(app, board);
    sim.StartRound(mode);
    for (int i = 0; i < cl.simulate && code == 0; ++i) {
      // A stop ends the run as its last move would: settled, printed and checked.
      if (StopSignal::Requested()) {
        err << StopSignal::Name() << ": stopped after " << i << " of " << cl.simulate << " moves\n";
        break;
      }
      if (!sim.PlayMove()) {
        err << "move " << i + 1 << ": " << sim.error() << "\n";
        code = 1;
      }
    }
    if (code == 0 && !sim.Settle()) {
      err << sim.error() << "\n";
      code = 1;
    }
    const Totals& t = sim.totals();
    out << "mode: " << GameModelName(mode) << "\n";
    out << "moves: " << t.moves << "\n";
    out << "merges: " << t.merges << "\n";
    out << "lines: " << t.lines << "\n";
    out << "rounds: " << t.rounds << "\n";
    out << "highest: " << t.highest << "\n";
    out << "score: " << (GameData::roundData ? GameData::roundData->score : 0) << "\n";
    out << GameData::BlockDataPicture();
  }
  if (code != 0) return code;
  std::string why;
  if (!SavedRoundReloadsEqual(why)) {
    err << "the saved round does not reload equal: " << why << "\n";
    return 1;
  }
  out << "saved round reloads equal\n";
  return 0;
}

}  // namespace bm
