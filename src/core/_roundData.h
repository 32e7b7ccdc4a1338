#pragma once
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/_block.h"

namespace bm {

// The record of one round, saved as JSON so that an unfinished round survives
// a restart. Field names are the JSON keys and the declaration order is the
// order of the keys in the saved text.
class _roundData {
 public:
  // An empty board of GameConfig::row x GameConfig::colunm and no links.
  _roundData();
  // Copies are deep and go through Copy().
  _roundData(const _roundData&) = delete;
  _roundData& operator=(const _roundData&) = delete;

  int score = 0;
  int lineCount = 0;
  int phase = 5;
  GameModel gameMode = GameModel::Guide;
  int roundGold = 0;
  int make20 = 0;
  int starCount = 0;
  int starProgress = 0;
  float roundTime = 0;
  float maxRoundTime = 0;
  float extendTime = 0;
  int maxNum = 5;
  int happyDraw = 1;
  std::vector<std::vector<BlockRef>> blockData;  // [row][column]; null = empty cell
  std::vector<std::array<int, 2>> bindData;      // linked pairs [smaller id, larger id]
  SkillType usingSkill = SkillType::Null;
  float roundDuration = 0;
  int giftLine = 0;
  int reliveTime = 0;
  int videoReliveTime = 0;
  bool isOpenGiftBox = false;

  // The saved form: every field in declaration order; floats are written with
  // 6 significant digits so that 0.2 stays 0.2.
  nlohmann::ordered_json ToJson() const;
  std::string ToJsonText() const { return ToJson().dump(); }
  // Reads a saved record. Members may come in any order and missing ones keep
  // their defaults. Throws std::runtime_error naming the member when the text
  // is not a round record.
  static std::shared_ptr<_roundData> FromJson(const nlohmann::ordered_json& j);
  static std::shared_ptr<_roundData> FromJsonText(const std::string& text);
  // A deep copy made by writing the record and reading it back.
  std::shared_ptr<_roundData> Copy() const;
};

}  // namespace bm
