#pragma once
#include <array>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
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

  // The highest number a block carries; 100 (a star) is outside the run.
  static constexpr int kTopNum = 20;

  // The saved form: every field in declaration order. Floats are written as
  // the shortest text that reads back to the same float (0.2 stays 0.2). A
  // time is written as Validate would keep it: one that is not finite is
  // logged and written as its sound value, never as null; one below 0 (a
  // line overdue while a move settles) as 0, which means the same.
  nlohmann::ordered_json ToJson() const;
  std::string ToJsonText() const { return ToJson().dump(); }
  // Reads a saved record. Members may come in any order and missing ones keep
  // their defaults; a time saved as null reads as not-a-number (Validate
  // replaces it), a count past the 32-bit range as the nearest int (Validate
  // names it). Throws std::runtime_error naming the member when the text
  // is not a round record; values are quoted only by a short preview.
  static std::shared_ptr<_roundData> FromJson(const nlohmann::ordered_json& j);
  static std::shared_ptr<_roundData> FromJson(const nlohmann::json& j);
  // Parses through ParseSavedText first, so an oversized or too deeply
  // nested text is refused before anything walks it.
  static std::shared_ptr<_roundData> FromJsonText(const std::string& text);

  // Checks a round read from a save as a whole and throws
  // std::runtime_error naming the first thing that cannot be trusted: two
  // blocks with one id, a number outside 1..20 that is not a star, a link that
  // names a block not on the board, links a block to itself or joins blocks
  // that do not touch, a linked group of more than three. Nothing is changed
  // then. Otherwise what is merely out of range becomes its nearest sound
  // value, one warning each: counts below 0 become 0 (a count saved past the
  // 32-bit range is named as saved and kept as the nearest sound value), starProgress is kept
  // within 0..GameConfig::maxStarProgress, maxNum within 5..20, a phase other
  // than 5, 10, 15 or a multiple of 20 becomes the one maxNum gives, times as
  // KeepTimesSound does; a link written larger id first is turned round and
  // one written twice is kept once. Ids are left as they are (see
  // RenumberBlocks).
  void Validate();
  // The smallest and the largest block id on the board; none for an empty board.
  std::optional<std::array<int, 2>> BlockIdRange() const;
  // Gives the blocks the ids 1..n, rows from 0 and columns from 0, and the
  // links the new ids; returns n.
  int RenumberBlocks();

  // The four times as they may be played on. The line timer's length, when
  // unknown (not a number, endless), is 0: the screen then leaves its bar
  // alone until the next line sets it. The time left on it, when unknown, is
  // the whole length. Below 0 each is 0, which means the same in play (the
  // line is due, the extra time is over).
  struct Times {
    float roundTime, maxRoundTime, extendTime, roundDuration;
  };
  Times SoundTimes() const;
  // Replaces each time by its sound value, one warning for each that changes.
  void KeepTimesSound();

  // A deep copy made by writing the record and reading it back.
  std::shared_ptr<_roundData> Copy() const;

 private:
  static std::shared_ptr<_roundData> Read(const nlohmann::json& j);

  // Counts saved past the 32-bit range, by member, as the text had them.
  std::map<std::string, std::string> pastRange_;
};

}  // namespace bm
