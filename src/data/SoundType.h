/*
 * Gives each clip a compile-time name, so a mistyped member fails to build instead of failing at
 * playback. Both structs hold only constants and are never meant to carry state.
 */
#pragma once
#include <array>

// Names of the music and effect clips; the audio manager loads "Audio/" + name.
namespace bm {

struct BgmType {
  static constexpr const char* MenuBgm = "bgm/menuBgm";
  static constexpr const char* GameBgm = "bgm/gameBgm";
};

struct SfxType {
  static constexpr const char* click = "click";
  static constexpr const char* draw = "draw";
  // Member and clip names can differ, as here; the string is what has to match the clip.
  static constexpr const char* gold = "gainGold";
  static constexpr const char* best = "best";
  static constexpr const char* goal = "goal";
  static constexpr const char* openBox = "openBox";
  static constexpr const char* getStar = "getStar";
  static constexpr const char* starMax = "starMax";
  static constexpr const char* starMerge = "starMerge";
  static constexpr const char* make15 = "make15";
  // There is no clip of its own; the 20 plays the 15 fanfare.
  static constexpr const char* make20 = "make15";
  static constexpr const char* timeProp = "timeProp";
  static constexpr const char* cutProp = "cutProp";
  static constexpr const char* boomProp = "boomProp";
  static constexpr const char* reliveCount = "reliveCount";
  static constexpr const char* fail = "fail";
  static constexpr const char* score = "score";
  static constexpr const char* lineUp = "lineUp";
  // Valid indexes are 0 to 5. operator[] does not check the range, so a longer chain must be
  // limited before indexing.
  static constexpr std::array<const char*, 6> merge = {"merge/0", "merge/1", "merge/2",
                                                       "merge/3", "merge/4", "merge/5"};
  // Indexed like merge, with the same 0 to 5 range.
  static constexpr std::array<const char*, 6> combo = {"combo/0", "combo/1", "combo/2",
                                                       "combo/3", "combo/4", "combo/5"};
};

}  // namespace bm
