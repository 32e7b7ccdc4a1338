/*
 * Turns round modes into names and names back into modes; parsing tries the modes listed in
 * AllGameModels, so a mode missing there can't be read back.
 */
#include "core/GameEnums.h"

namespace bm {

const std::vector<GameModel>& AllGameModels() {
  static const std::vector<GameModel> all = {GameModel::Guide, GameModel::Challenge, GameModel::Normal_5,
                                             GameModel::Normal_10, GameModel::Normal_15};
  return all;
}

std::string GameModelName(GameModel model) {
  switch (model) {
    case GameModel::Guide:
      return "Guide";
    case GameModel::Challenge:
      return "Challenge";
    case GameModel::Normal_5:
      return "Normal_5";
    case GameModel::Normal_10:
      return "Normal_10";
    case GameModel::Normal_15:
      return "Normal_15";
  }
  // Reached for a number that is no listed mode: 7 gives "7", which ParseGameModel rejects.
  return std::to_string(static_cast<int>(model));
}

bool ParseGameModel(std::string_view name, GameModel& out) {
  for (GameModel m : AllGameModels())
    if (GameModelName(m) == name) {
      out = m;
      return true;
    }
  return false;
}

}  // namespace bm
