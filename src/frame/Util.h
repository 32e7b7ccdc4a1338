#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
class Node;
}

namespace bm {

// Helpers shared by every subsystem. They keep no state. One class, as the game
// names them (Util::Today, Util::MD5, ...); each concern is written in a file of
// its own beside this one: UtilClock.cpp, UtilMD5.cpp, UtilText.cpp, UtilAnimation.cpp.
class Util {
 public:
  Util() = delete;

  // --- The day clock (UtilClock.cpp) ---
  // "Now" comes from engine::Clock and the device's time zone from the C library
  // (TZ). Times are "local" seconds: the local wall clock minus the wall clock of
  // 1970-01-01 00:00 UTC in the same zone. Every daily reset compares these
  // values, so a day runs from local midnight to local midnight.

  // Local seconds of this moment, rounded to the nearest second (halves to even).
  static int64_t Now();
  // Local seconds of today's midnight, in decimal: the day stamp.
  static std::string GetTodayTimeStamp();
  // The day stamp as a number.
  static int64_t Today();
  // Today() - 86400, on every day.
  static int64_t Yestoday();
  // Real seconds from now until the next local midnight, rounded (halves to even).
  static int64_t GetTomorrowLeftTime();

  // --- Digest (UtilMD5.cpp) ---
  // MD5 of the text's bytes as 32 lower-case hex digits.
  static std::string MD5(const std::string& strToEncrypt);

  // --- Text forms and log lines (UtilText.cpp) ---
  // Countdown text: "mm:ss" below an hour, else "hh:mm:ss" (hours keep all digits).
  static std::string sec2hhmmss(int64_t time);
  // The first character in upper case, the rest unchanged (resource names).
  static std::string UpperFirstLetter(const std::string& ostr);
  // Writes `context` with "{0}", "{1}", ... filled with the text forms of `data`.
  static void LogFormat(const std::string& context, const std::vector<std::any>& data);
  static void Log(const std::string& str);
  // These two swallow what they are given: their callers' reports are not wanted.
  static void Log(const std::string& str, const std::any& msg);
  static void LogError(const std::string& str, const std::any& msg);
  // `context` with its placeholders filled (what LogFormat writes).
  static std::string Format(const std::string& context, const std::vector<std::any>& data);
  // The text form of one value: numbers, texts, bools ("True"/"False"), positions;
  // any other value gives its type name.
  static std::string ToText(const std::any& value);
  // A readable name of a type, for log lines.
  static std::string TypeName(const std::type_info& type);

  // --- Board pairs (here) ---
  // True when some pair of the list equals target.
  static bool isContains(const std::vector<std::array<int, 2>>& list, const std::array<int, 2>& target) {
    for (const auto& e : list)
      if (e[0] == target[0] && e[1] == target[1]) return true;
    return false;
  }
  // The same for pairs kept in other containers (for example std::vector<int>);
  // elements with fewer than two values never match.
  template <class List, class Pair>
  static bool isContains(const List& list, const Pair& target) {
    if (std::size(target) < 2) return false;
    for (const auto& e : list)
      if (std::size(e) >= 2 && e[0] == target[0] && e[1] == target[1]) return true;
    return false;
  }

  // --- Animation (UtilAnimation.cpp) ---
  // Squash-and-stretch of a node over 0.39 s, then `call`. Stops the node's other
  // tweens first; a missing node does nothing (and `call` is not called).
  static void Duang(engine::Node* node, std::function<void()> call = nullptr);
};

}  // namespace bm
