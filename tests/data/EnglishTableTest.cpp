// Every Chinese text a player can see has its English beside it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Texts.h"
#include "engine/render/FontLibrary.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kAssets = BM_SOURCE_ASSETS_DIR;

// A file that cannot be opened gives an empty text, which Json::parse then refuses by throwing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A C++ string literal's body as the program holds it.
std::string Unescape(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (body[i] == '\\' && i + 1 < body.size()) {
      char c = body[++i];
      out += c == 'n' ? '\n' : c;
    } else {
      out += body[i];
    }
  }
  return out;
}

// Chinese string literals in the sources, with where each is; comments and
// log lines are left out, as logs stay Chinese.
std::map<std::string, std::string> CodeTexts() {
  // A backslash is taken together with the character after it, so an escaped quote does not end
  // the literal.
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  static const std::regex logCall(R"re(\bLog(::\w+|Error|Warning|Info)\s*\()re");
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / ".." / "src")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const size_t first = line.find_first_not_of(' ');
      // Only a line that begins with // after its spaces is left out; a quoted Chinese text in a
      // comment behind code is still collected.
      if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
      // Judged line by line: when a log call wraps, a text on its second line is collected and
      // needs English.
      if (std::regex_search(line, logCall)) continue;
      for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
        std::string text = Unescape((*m)[1]);
        // emplace keeps the first place a text is met, so a text used in several places is
        // reported once.
        if (engine::HasNonAscii(text))
          found.emplace(text, entry.path().filename().string() + ":" + std::to_string(number));
      }
    }
  }
  return found;
}

// Takes a "text" member only where it is itself a string. Where "text" is an object, the walk goes
// into it and finds the string one level down.
void CollectViewTexts(const Json& j, const std::string& file, std::map<std::string, std::string>& found) {
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      if (key == "text" && value.is_string() && engine::HasNonAscii(value.get<std::string>()))
        found.emplace(value.get<std::string>(), file);
      CollectViewTexts(value, file, found);
    }
  } else if (j.is_array()) {
    for (const Json& v : j) CollectViewTexts(v, file, found);
  }
}

// These texts need no Unescape, as the JSON parser has already resolved their escapes.
std::map<std::string, std::string> ViewTexts() {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "Prefab")) {
    if (entry.path().extension() != ".json") continue;
    CollectViewTexts(Json::parse(ReadFile(entry.path())), entry.path().filename().string(), found);
  }
  return found;
}

// A set, so the English may reorder or repeat slots: "{1} of {0}" matches "{0}/{1}", but "{0}"
// alone does not.
std::set<std::string> Placeholders(const std::string& text) {
  static const std::regex slot(R"(\{\d+\})");
  std::set<std::string> slots;
  for (std::sregex_iterator m(text.begin(), text.end(), slot), end; m != end; ++m) slots.insert(m->str());
  return slots;
}

class EnglishTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetWorld();
    // Starts after the reset, so only errors from the two loads below are counted.
    engine::LogCapture log;
    GameConfig::LoadLanguageCfg();
    GameConfig::LoadEnglishTable();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0) << "the English table did not load";
  }
  void TearDown() override { test::ResetWorld(); }
  static const std::map<std::string, std::string>& English() { return engine::Texts::English(); }
};

TEST_F(EnglishTableTest, EveryChineseTextInTheCodeViewsAndLanguageTableHasEnglish) {
  std::map<std::string, std::string> texts = CodeTexts();
  // Taken before the other sources join, so the checks below can tell a scan of the code that
  // found nothing from views and a language table that added nothing. merge and emplace leave an
  // entry already there alone, so a text is reported under the first source that had it.
  const size_t inCode = texts.size();
  texts.merge(ViewTexts());
  for (const auto& [key, value] : GameConfig::languageContext) texts.emplace(value, "language key " + key);
  // The scan must have found the texts it is there to check.
  ASSERT_GT(inCode, 0u);
  ASSERT_GT(texts.size(), inCode);
  // Sample texts that must turn up once the sources are joined; they catch a scan that quietly
  // finds only part of what is there.
  for (const char* known : {"即将开放", "金币不足", "开始游戏", "确定要退出游戏吗？"})
    EXPECT_EQ(texts.count(known), 1u) << known;

  for (const auto& [chinese, where] : texts) {
    auto it = English().find(chinese);
    if (it == English().end()) {
      ADD_FAILURE() << "no English for \"" << chinese << "\" (" << where << ")";
      continue;
    }
    EXPECT_FALSE(engine::HasNonAscii(it->second))
        << "\"" << chinese << "\" has non-English \"" << it->second << "\"";
    // A format text losing a slot would drop the number it shows.
    EXPECT_EQ(Placeholders(it->second), Placeholders(chinese)) << "\"" << chinese << "\" (" << where << ")";
  }
}

TEST_F(EnglishTableTest, LanguageKeysShowEnglishAndLogLinesStayChinese) {
  engine::Texts::SetLanguage(engine::TextLanguage::English);
  // languageContext holds the Chinese whatever language is set; GetContext is what puts the
  // English in its place.
  const std::string chinese = GameConfig::languageContext.at("Quit_Game");
  EXPECT_EQ(GameConfig::GetContext("Quit_Game"), English().at(chinese));
  EXPECT_NE(GameConfig::GetContext("Quit_Game"), chinese);

  engine::LogCapture log;
  EXPECT_EQ(GameConfig::GetContext("No_Such_Key"), "");
  // The prefix is matched letter for letter as it is logged, so a change to either spelling has to
  // be made to both.
  EXPECT_EQ(
      log.Count(engine::LogLevel::Warning, "[GameConig] Can't get language context of the key:No_Such_Key"),
      1);
}

// A view text as the loader lays it out: its font and the width of its box.
struct BoxedText {
  std::string text;
  std::string where;
  int size = 28;
  bool bold = false;
  engine::FontFace face = engine::FontFace::Chinese;
  int width = 200;
};

// nodeWidth is passed by value: a node's size serves its own text and its descendants until one
// sets another, and siblings are not touched. With size [300, 80], a text without a box is held to
// 300, and one with box [120, 40] to 120.
void CollectBoxedTexts(const Json& j, const std::string& file, int nodeWidth, std::vector<BoxedText>& out) {
  if (j.is_array()) {
    for (const Json& v : j) CollectBoxedTexts(v, file, nodeWidth, out);
    return;
  }
  if (!j.is_object()) return;
  if (j.contains("size") && j["size"].is_array()) nodeWidth = j["size"][0].get<int>();
  // Only a "text" object with a non-empty string inside is laid out; a plain string under "text"
  // is passed over here, unlike in CollectViewTexts.
  if (auto t = j.find("text"); t != j.end() && t->is_object() && t->value("text", "") != "") {
    BoxedText b;
    b.text = (*t)["text"];
    b.where = file + " " + j.value("name", "?");
    b.size = t->value("size", 28);
    b.bold = t->value("bold", false);
    b.face = t->value("face", "chinese") == "latin" ? engine::FontFace::Latin : engine::FontFace::Chinese;
    b.width = t->contains("box") ? (*t)["box"][0].get<int>() : nodeWidth;
    out.push_back(b);
  }
  for (auto& [key, value] : j.items())
    if (key != "text") CollectBoxedTexts(value, file, nodeWidth, out);
}

TEST_F(EnglishTableTest, EveryViewTextFitsItsBoxInEnglish) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  std::vector<BoxedText> texts;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "Prefab"))
    if (entry.path().extension() == ".json")
      CollectBoxedTexts(Json::parse(ReadFile(entry.path())), entry.path().filename().string(), 200, texts);
  // Fonts close before TTF_Quit.
  auto fonts = std::make_unique<engine::FontLibrary>();
  int measured = 0;
  for (const BoxedText& b : texts) {
    auto it = English().find(b.text);
    // A text without English is not measured; missing translations are for the first test to
    // report.
    if (it == English().end()) continue;
    TTF_Font* font = fonts->Get(b.face, b.bold, b.size, 0, 0);
    ASSERT_NE(font, nullptr) << b.where;
    // A text with line breaks is as wide as its widest line, so each line is measured by itself.
    std::istringstream lines(it->second);
    for (std::string line; std::getline(lines, line);) {
      int w = 0, h = 0;
      ASSERT_EQ(TTF_SizeUTF8(font, line.c_str(), &w, &h), 0) << b.where;
      EXPECT_LE(w, b.width) << b.where << ": \"" << line << "\" is wider than its box";
      ++measured;
    }
  }
  // Keeps the test from passing when the scan or the table lookup matched next to nothing.
  EXPECT_GT(measured, 50);
  fonts.reset();
  TTF_Quit();
}

}  // namespace
}  // namespace bm
