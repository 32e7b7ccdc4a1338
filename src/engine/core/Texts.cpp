#include "engine/core/Texts.h"

#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {

TextLanguage gLanguage = TextLanguage::Chinese;
std::map<std::string, std::string> gEnglish;
// Missing texts already warned about; a floating message shown every frame
// must not flood the log.
std::set<std::string> gWarned;

}  // namespace

bool HasNonAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return true;
  return false;
}

void Texts::SetLanguage(TextLanguage language) { gLanguage = language; }
TextLanguage Texts::Language() { return gLanguage; }

void Texts::SetEnglish(std::map<std::string, std::string> table) {
  gEnglish = std::move(table);
  gWarned.clear();
}

const std::map<std::string, std::string>& Texts::English() { return gEnglish; }

std::string Texts::Show(const std::string& chinese) {
  if (gLanguage == TextLanguage::Chinese || !HasNonAscii(chinese)) return chinese;
  if (auto it = gEnglish.find(chinese); it != gEnglish.end()) return it->second;
  if (gWarned.insert(chinese).second)
    Log::Warning("[Texts] no English for \"" + chinese + "\"; showing it in Chinese");
  return chinese;
}

TextLanguage Texts::ForSystem(const std::string& systemLanguage) {
  // "c" and "posix" are what a bare C locale gives: no language named.
  if (systemLanguage.empty() || systemLanguage == "zh" || systemLanguage == "c" || systemLanguage == "posix")
    return TextLanguage::Chinese;
  return TextLanguage::English;
}

bool Texts::Parse(const std::string& name, TextLanguage& out) {
  if (name == "zh") {
    out = TextLanguage::Chinese;
    return true;
  }
  if (name == "en") {
    out = TextLanguage::English;
    return true;
  }
  return false;
}

}  // namespace engine
