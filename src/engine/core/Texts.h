#pragma once
#include <map>
#include <string>

namespace engine {

enum class TextLanguage { Chinese = 0, English = 1 };

// The texts a player sees are written in Chinese; this is the one place that
// turns them into the player's language. The English table is keyed by the
// Chinese text, so a text written in code, a view or the language table all
// look up the same way. Log lines and saved keys never come through here.
class Texts {
 public:
  static void SetLanguage(TextLanguage language);
  static TextLanguage Language();
  // Replaces the English table (Chinese text -> English text).
  static void SetEnglish(std::map<std::string, std::string> table);
  static const std::map<std::string, std::string>& English();

  // `chinese` in the player's language. Texts without Chinese (numbers, "x2")
  // pass unchanged; a Chinese text the English table lacks stays Chinese,
  // with one warning per text.
  static std::string Show(const std::string& chinese);

  // The language a system language ("zh", "en", ... as SystemLanguage gives)
  // asks for: Chinese for Chinese and for a system that names no language,
  // English for any other.
  static TextLanguage ForSystem(const std::string& systemLanguage);
  // "zh" / "en" as --lang takes them; false for anything else.
  static bool Parse(const std::string& name, TextLanguage& out);
};

// True when `text` holds any byte outside ASCII.
bool HasNonAscii(const std::string& text);

}  // namespace engine
