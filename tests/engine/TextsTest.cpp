// The one lookup every text a player sees goes through.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "engine/resource/ViewLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// A small English table, restored to Chinese with no table afterwards so no
// other test sees it.
class TextsTest : public ::testing::Test {
 protected:
  // The entries cover a plain text, one with a {0} placeholder and one with a line break inside.
  // No language is chosen here, so each test sets its own before it calls Show.
  void SetUp() override {
    Texts::SetEnglish({{"开始游戏", "Play"}, {"获得{0}金币", "Got {0} gold"}, {"第\n二行", "Line\ntwo"}});
  }
  // Language and table are static state shared by the whole process; gtest runs this even when an
  // ASSERT has ended the test early.
  void TearDown() override {
    Texts::SetLanguage(TextLanguage::Chinese);
    Texts::SetEnglish({});
  }
  // Matches by substring, so a test depends on the text being named in the warning and not on the
  // wording around it. Lines of other levels are not counted.
  static int WarningsAbout(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.Lines())
      if (line.level == LogLevel::Warning && line.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(TextsTest, ShowsTheLanguageChosenAndFallsBackToChinese) {
  struct Case {
    TextLanguage language;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {TextLanguage::Chinese, "开始游戏", "开始游戏"},
      {TextLanguage::English, "开始游戏", "Play"},
      {TextLanguage::English, "获得{0}金币", "Got {0} gold"},
      {TextLanguage::English, "第\n二行", "Line\ntwo"},
      // Not in the English table: the Chinese text, never an empty one.
      {TextLanguage::English, "即将开放", "即将开放"},
      // Texts with no Chinese pass as they are in either language.
      {TextLanguage::English, "x2", "x2"},
      {TextLanguage::English, "", ""},
      {TextLanguage::Chinese, "1234", "1234"},
  };
  for (const Case& c : cases) {
    // Set anew for each row because the rows mix both languages and the choice outlives a call.
    Texts::SetLanguage(c.language);
    EXPECT_EQ(Texts::Show(c.text), c.shown) << c.text;
  }
}

// The fallback test above looks up 即将开放 in English too. When both run in one process, the record
// of texts already logged has to start afresh between them for the count here to be 1.
TEST_F(TextsTest, AMissingEnglishTextIsLoggedOnce) {
  Texts::SetLanguage(TextLanguage::English);
  LogCapture log;
  // Three lookups of one text must add a single warning, while the different text below gets its
  // own.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Texts::Show("即将开放"), "即将开放");
  EXPECT_EQ(Texts::Show("金币不足"), "金币不足");
  EXPECT_EQ(WarningsAbout(log, "即将开放"), 1);
  EXPECT_EQ(WarningsAbout(log, "金币不足"), 1);
  // Texts the table has, and Chinese shown in Chinese, are not worth a line.
  Texts::Show("开始游戏");
  Texts::SetLanguage(TextLanguage::Chinese);
  Texts::Show("重新开始");
  // Counts lines of every level: the two warnings above and nothing from the later lookups or the
  // language switch.
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(TextsTest, AViewsTextsComeThroughTheLookup) {
  const nlohmann::ordered_json view = nlohmann::ordered_json::parse(R"({
    "name": "Menu", "children": [
      {"name": "start", "text": {"text": "开始游戏", "size": 44}},
      {"name": "soon", "text": {"text": "即将开放"}},
      {"name": "num", "text": {"text": "20", "face": "latin"}}]})");
  struct Case {
    const char* node;
    const char* chinese;
    const char* english;
  };
  const Case cases[] = {{"start", "开始游戏", "Play"}, {"soon", "即将开放", "即将开放"}, {"num", "20", "20"}};
  for (TextLanguage language : {TextLanguage::Chinese, TextLanguage::English}) {
    // The language is set before Build and the tree is built anew in each pass, since the test
    // reads the text the loader stored in the component.
    Texts::SetLanguage(language);
    auto root = ViewLoader::Build(view, "test");
    ASSERT_NE(root, nullptr);
    for (const Case& c : cases) {
      Node* n = root->Find(c.node);
      Text* t = n ? n->GetComponent<Text>() : nullptr;
      ASSERT_NE(t, nullptr) << c.node;
      EXPECT_EQ(t->text, language == TextLanguage::English ? c.english : c.chinese) << c.node;
    }
  }
}

// An empty name and "c" tell nothing about a language and give Chinese; a named language other
// than "zh", such as "id" or "ja", gives English.
TEST(TextLanguage, FollowsTheSystemAndTakesOnlyZhOrEn) {
  const std::map<std::string, TextLanguage> systems = {
      {"zh", TextLanguage::Chinese}, {"", TextLanguage::Chinese},   {"c", TextLanguage::Chinese},
      {"en", TextLanguage::English}, {"id", TextLanguage::English}, {"ja", TextLanguage::English}};
  for (const auto& [system, language] : systems) EXPECT_EQ(Texts::ForSystem(system), language) << system;

  const std::map<std::string, bool> names = {
      {"zh", true}, {"en", true}, {"EN", false}, {"zh_CN", false}, {"", false}};
  for (const auto& [name, taken] : names) {
    TextLanguage out = TextLanguage::Chinese;
    // Names must match exactly: "EN" and "zh_CN" are refused. For a refused name only the return
    // value is checked, not what is left in out.
    EXPECT_EQ(Texts::Parse(name, out), taken) << name;
    if (taken) {
      EXPECT_EQ(out, name == "en" ? TextLanguage::English : TextLanguage::Chinese);
    }
  }
}

}  // namespace
