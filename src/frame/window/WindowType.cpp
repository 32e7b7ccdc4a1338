/*
 * Holds the one table that ties each window type to its name, view bundle and layer order, and
 * answers lookups in both directions by scanning it. Lookup by value serves WindowTypeName, and
 * lookup by name serves code that knows a window only by its class name, as
 * WindowManager::InsertWindow does.
 */
#include "frame/window/WindowType.h"

namespace bm {

const std::vector<WindowTypeInfo>& AllWindowTypes() {
  // Built on the first call and kept until the program ends, so row pointers handed out by
  // FindWindowTypeInfo stay valid. Layer orders need not be unique: FlauntWindow and PauseWindow
  // share 4.
  static const std::vector<WindowTypeInfo> table = {
      {WindowType::MenuWindow, "MenuWindow", "Menu", 1},
      {WindowType::FloatWindow, "FloatWindow", "Float", 50},
      {WindowType::GameWindow, "GameWindow", "Game", 3},
      {WindowType::SettingWindow, "SettingWindow", "setting", 2},
      {WindowType::FlauntWindow, "FlauntWindow", "Flaunt", 4},
      {WindowType::PauseWindow, "PauseWindow", "pause", 4},
      {WindowType::ReliveWindow, "ReliveWindow", "Relive", 5},
      {WindowType::ResultWindow, "ResultWindow", "Result", 6},
      {WindowType::MarkerWindow, "MarkerWindow", "Marker", 7},
      {WindowType::QuitWindow, "QuitWindow", "Quit", 40},
      {WindowType::SignWindow, "SignWindow", "Sign", 7},
      {WindowType::DrawWindow, "DrawWindow", "Draw", 2},
      {WindowType::GuideFinishWindow, "GuideFinishWindow", "GuideFinish", 4},
      {WindowType::GoldShortageWindow, "GoldShortageWindow", "GoldShortage", 20},
      {WindowType::HappyDrawWindow, "HappyDrawWindow", "HappyDraw", 4},
      {WindowType::ChallengeWindow, "ChallengeWindow", "Challenge", 8},
      {WindowType::VoteWindow, "VoteWindow", "Vote", 7},
      {WindowType::PropGuideWindow, "PropGuideWindow", "PropGuide", 4},
      // Declared but never opened: it has no class and no view.
      {WindowType::ChallengeGuideWindow, "ChallengeGuideWindow", "", 0},
      {WindowType::SkillUsageWindow, "SkillUsageWindow", "SkillUsage", 50},
      {WindowType::TaskWindow, "TaskWindow", "Task", 8},
      {WindowType::CutPropGuideWindow, "CutPropGuideWindow", "CutPropGuide", 50},
  };
  return table;
}

const WindowTypeInfo* FindWindowTypeInfo(WindowType type) {
  for (const auto& info : AllWindowTypes())
    if (info.type == type) return &info;
  return nullptr;
}

std::string WindowTypeName(WindowType type) {
  const WindowTypeInfo* info = FindWindowTypeInfo(type);
  return info ? info->name : "";
}

// Compares the whole name, case included: "MenuWindow" gives MenuWindow, while its bundle name
// "Menu" gives false. On false `out` is left untouched, so a caller must test the result before
// reading it.
bool ParseWindowType(std::string_view name, WindowType& out) {
  for (const auto& info : AllWindowTypes())
    if (name == info.name) {
      out = info.type;
      return true;
    }
  return false;
}

}  // namespace bm
