#include "app/tools/BoardPrinter.h"

#include <memory>

#include "app/cli/EchoArgument.h"
#include "app/tools/HeadlessSetup.h"
#include "app/tools/ScratchFolder.h"
#include "core/GameData.h"
#include "core/GameEnums.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace bm {
namespace {

bool TopRowTaken() {
  for (int c = 0; c < GameConfig::colunm; ++c)
    if (GameData::GetBlock(GameConfig::row - 1, c)) return true;
  return false;
}

// " r,c r,c ..." of the blocks that match, in scan order from the bottom row; " none" when none does.
template <class Match>
std::string Cells(Match match) {
  std::string text;
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c); b && match(*b)) {
        // Appended piece by piece: g++ 12 at -O3 warns falsely on chained string temporaries.
        text += ' ';
        text += std::to_string(r);
        text += ',';
        text += std::to_string(c);
      }
  return text.empty() ? " none" : text;
}

}  // namespace

int BoardPrinter::Run(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  GameModel mode;
  if (!ParseGameModel(cl.printBoard, mode)) {
    err << "unknown mode " << EchoArgument(cl.printBoard) << "; modes:";
    for (GameModel m : AllGameModels()) err << " " << GameModelName(m);
    err << "\n";
    return 2;
  }
  // Start-up logs each of its steps; keep stderr to problems.
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);
  // Setting up a round saves it, and a printout is not play: the round lives in
  // a store of its own, so the player's unfinished round and records are never
  // opened, let alone replaced. A fresh round reads none of them.
  ScratchFolder scratch("print-board");
  engine::KeyValueStore::SetDefault(std::make_unique<engine::KeyValueStore>(scratch.path() + "/store.db"));
  struct CloseStore {
    ~CloseStore() { engine::KeyValueStore::ResetDefault(); }
  } closeStore;
  if (!LoadConfigAndSaves(err)) return 1;
  GameData::selectModel = mode;
  // The Guide mode is only ever played as the tutorial, on its fixed board.
  GameData::isGuide = mode == GameModel::Guide;
  LogicMgr& logic = LogicMgr::instance();
  logic.InitBlockPos();
  logic.InitRoundData();
  logic.InitBlockByModel();
  for (int i = 0; i < cl.lines; ++i) {
    if (TopRowTaken()) {
      // The round would be over here: the game screen never raises a line onto a full top row.
      err << "the top row is full after " << i << " timed lines; the round ends there\n";
      break;
    }
    logic.ProduceNewLine(true);
  }

  const _roundData& rd = *GameData::roundData;
  out << GameData::BlockDataPicture();
  out << "links:";
  if (rd.bindData.empty()) out << " none";
  for (const auto& p : rd.bindData) out << " " << p[0] << "_" << p[1];
  out << "\n";
  out << "stars:" << Cells([](const _block& b) { return b.num == _block::kStarNum; }) << "\n";
  out << "gold:" << Cells([](const _block& b) { return b.isGold; }) << "\n";
  out << "gifts:" << Cells([](const _block& b) { return b.isDraw; }) << "\n";
  out << "maxNum=" << rd.maxNum << " phase=" << rd.phase << " roundTime=" << rd.roundTime << "\n";
  return 0;
}

}  // namespace bm
