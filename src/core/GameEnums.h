#pragma once
#include <string>
#include <string_view>
#include <vector>

// Round enumerations. They are saved and compared as their integer values, so
// the numbers below must never change.
namespace bm {

// Mode of a round.
enum class GameModel : int { Guide = 0, Challenge = 1, Normal_5 = 2, Normal_10 = 3, Normal_15 = 4 };

// State of the round as a whole; only Running lets the line timer run.
enum class GameState : int {
  WaitToStart = 0,
  Running = 1,
  Pause = 2,
  UsingProp = 3,
  GameOver = 4,
  Relive = 5,
  Guide = 6
};

// State of the board machinery.
enum class OperateState : int { Idle = 0, Operate = 1, DoMerge = 2, Produce = 3 };

// The four drag directions.
enum class Direction : int { Left = 0, Right = 1, Up = 2, Down = 3 };

// The skill being aimed, saved with the round.
enum class SkillType : int { Null = 0, Star = 1, Time = 2, Cut = 3, Boom = 4 };

// Steps of the first-run tutorial; the value of GameData::guideStep.
enum class GuideStep : int {
  GuideMerge2 = 0,
  GuideDragOff4 = 1,
  GuideMerge3 = 2,
  GuideMerge4 = 3,
  GuideMerge5 = 4,
  GuideMerge6 = 5,
  Finish = 6,
  GuideTime = 7,
  GuideStar = 8
};

// Name of a mode as written on the command line ("Normal_15").
std::string GameModelName(GameModel model);
// Reads a mode name; false when the name is not a mode.
bool ParseGameModel(std::string_view name, GameModel& out);
// Every mode, in value order.
const std::vector<GameModel>& AllGameModels();

}  // namespace bm
