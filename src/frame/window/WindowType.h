#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Every screen and popup. A member's name is its window class's name; the
// values are stored and compared as integers, so they never change.
enum class WindowType : int {
  MenuWindow = 1,
  FloatWindow = 2,
  GameWindow = 3,
  SettingWindow = 4,
  FlauntWindow = 5,
  PauseWindow = 6,
  ReliveWindow = 7,
  ResultWindow = 8,
  MarkerWindow = 9,
  QuitWindow = 10,
  SignWindow = 11,
  DrawWindow = 12,
  GuideFinishWindow = 13,
  GoldShortageWindow = 14,
  HappyDrawWindow = 15,
  ChallengeWindow = 16,
  VoteWindow = 17,
  PropGuideWindow = 18,
  ChallengeGuideWindow = 19,
  SkillUsageWindow = 20,
  TaskWindow = 21,
  CutPropGuideWindow = 22,
};

// Kinds of window; every window is built as TypeNormal and both kinds are
// hidden by WindowManager::CloseAllWindows.
enum class winType : int { TypeNormal = 1, TypeCache = 2 };

// What each window class declares: its view bundle and layer order.
struct WindowTypeInfo {
  WindowType type;
  const char* name;    // the member's (and class's) name
  const char* bundle;  // view "Prefab/View/" + bundle with its first letter upper-cased; "" for none
  int sortingOrder;
};

// The whole table in value order.
const std::vector<WindowTypeInfo>& AllWindowTypes();
// The member's name ("MenuWindow"); "" for a value that is no member.
std::string WindowTypeName(WindowType type);
// The member named `name`; false when there is none.
bool ParseWindowType(std::string_view name, WindowType& out);
// The table row of a member; null for a value that is no member.
const WindowTypeInfo* FindWindowTypeInfo(WindowType type);

}  // namespace bm
