#include "app/BoardPrinter.h"

#include "core/GameData.h"
#include "core/GameEnums.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"

namespace bm {

int BoardPrinter::Run(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  GameModel mode;
  if (!ParseGameModel(cl.printBoard, mode)) {
    err << "unknown mode \"" << cl.printBoard << "\"; modes:";
    for (GameModel m : AllGameModels()) err << " " << GameModelName(m);
    err << "\n";
    return 2;
  }
  // The configuration text is logged in full at load; keep stderr to problems.
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);
  bool loaded = false;
  GameConfig::Init([&loaded] {
    Storage::instance().Init();
    loaded = true;
  });
  if (!loaded) {
    err << "the configuration did not load; see the log above\n";
    return 1;
  }
  if (cl.lines > 0)
    err << "note: --lines needs line production, which is not built yet; showing the first fill\n";

  GameData::selectModel = mode;
  // The Guide mode is only ever played as the tutorial, on its fixed board.
  GameData::isGuide = mode == GameModel::Guide;
  LogicMgr& logic = LogicMgr::instance();
  logic.InitBlockPos();
  logic.InitRoundData();
  logic.InitBlockByModel();

  const _roundData& rd = *GameData::roundData;
  out << GameData::BlockDataPicture();
  out << "maxNum=" << rd.maxNum << " phase=" << rd.phase << " roundTime=" << rd.roundTime << "\n";
  return 0;
}

}  // namespace bm
