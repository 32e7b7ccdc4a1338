#pragma once
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "RoundWindowsFixture.h"
#include "data/Storage.h"
#include "engine/store/KeyValueStore.h"
#include "game/GuideFinishWindow.h"

namespace bm::test {

// The first-run tutorial on the game screen, played with the mouse.
class TutorialTest : public RoundWindowsTest {
 protected:
  // One scripted step: the block pressed, the finger's moves (design units, y up), and the
  // step and cell the move must leave.
  struct ScriptStep {
    int r, c;
    const char* node;  // the block view's node name, its id
    std::vector<std::pair<float, float>> moves;
    GuideStep next;
    int toR, toC, toNum;
  };
  // The whole script on the fixed board: 2 5 2 - 6 3 with a 4 on the 3.
  static std::vector<ScriptStep> Script() {
    return {
        {0, 0, "1", {{0, 109}, {218, 0}}, GuideStep::GuideDragOff4, 0, 2, 3},
        {1, 5, "6", {{-218, 0}}, GuideStep::GuideMerge3, 0, 3, 4},
        {0, 5, "5", {{0, 109}, {-327, 0}}, GuideStep::GuideMerge4, 0, 2, 4},
        {0, 2, "3", {{109, 0}}, GuideStep::GuideMerge5, 0, 3, 5},
        {0, 1, "2", {{218, 0}}, GuideStep::GuideMerge6, 0, 3, 6},
        {0, 3, "6", {{109, 0}}, GuideStep::GuideTime, 0, 4, 7},
    };
  }

  // The game screen opened for a new player, as the menu's start button opens it.
  void OpenTutorial() {
    GameData::isGuide = true;
    GameData::selectModel = GameModel::Normal_5;
    Open();
    Frames(0.5f);  // the mask fades in, then the finger and the tip
  }
  // Press, the moves cell by cell, release, and the settling.
  void PlayMove(int r, int c, const std::vector<std::pair<float, float>>& moves) {
    Press(r, c);
    for (auto [dx, dy] : moves)
      Move(dx, dy, std::max(6, static_cast<int>(std::lround((std::abs(dx) + std::abs(dy)) / 30))));
    Release();
    Frames(0.8f);
  }
  void PlayScript() {
    for (const ScriptStep& s : Script()) PlayMove(s.r, s.c, s.moves);
  }
  static bool AtStep(GuideStep s) { return GameData::guideStep == static_cast<int>(s); }
  static engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }
  static nlohmann::json SavedPlayer() {
    return nlohmann::json::parse(Store().GetString("playerData"), nullptr, false);
  }
  static int SavedGold() {
    const nlohmann::json saved = SavedPlayer();
    return saved.is_object() ? saved.value("gold", -1) : -1;
  }
  std::string TipText() { return TextAt(Screen().tipPanel ? Screen().tipPanel->Find("txt") : nullptr); }
};

}  // namespace bm::test
