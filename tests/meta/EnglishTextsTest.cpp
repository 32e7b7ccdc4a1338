// The game started with --lang: the menu, a window and a floating message in
// that language, the log in Chinese either way.
#include <map>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Texts.h"
#include "frame/ui/FloatWindow.h"

namespace bm {
namespace {

class EnglishTextsTest : public test::MenuTest {
 protected:
  // A new start as the program makes it with `--lang name` on a Chinese system.
  void RestartWithLang(const std::string& name) {
    Restart([name] {
      std::string error;
      CommandLine cl = CommandLine::Parse({"--lang", name}, error);
      ASSERT_EQ(error, "");
      engine::Texts::SetLanguage(cl.TextLanguageFor("zh"));
    });
  }
  static std::string InLanguage(const std::string& lang, const std::string& chinese) {
    if (lang == "zh") return chinese;
    auto it = engine::Texts::English().find(chinese);
    return it == engine::Texts::English().end() ? "(no English for " + chinese + ")" : it->second;
  }
  static std::string FloatText() {
    FloatWindow* w = FloatWindow::instance();
    return w && w->text ? w->text->text : std::string();
  }
};

TEST_F(EnglishTextsTest, LangPicksTheTextsOfTheMenuAWindowAndAFloatingMessage) {
  for (const std::string lang : {"en", "zh"}) {
    SCOPED_TRACE("--lang " + lang);
    engine::LogCapture log;
    RestartWithLang(lang);

    EXPECT_EQ(TextAt(Menu().startBtn->Find("text")), InLanguage(lang, "开始游戏"));
    EXPECT_EQ(TextAt(Menu().Find("logo/logo/subtitle")), InLanguage(lang, "合到 20"));

    WindowManager::instance().ShowWindow(WindowType::SettingWindow);
    Frames(0.6f);
    ASSERT_TRUE(IsShown(WindowType::SettingWindow));
    Window* setting = WindowManager::instance().GetWindow(WindowType::SettingWindow);
    EXPECT_EQ(TextAt(setting->Find("content/title/text")), InLanguage(lang, "设置"));

    // A text written in the code, shown through the floating message.
    WindowManager::instance().ShowFloatMsg(MenuWindow::kComingSoon);
    Frames(0.1f);
    EXPECT_EQ(FloatText(), InLanguage(lang, MenuWindow::kComingSoon));

    // Log lines are for the developer: the same words whatever the player reads.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "本地数据加载完毕"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[Texts]"), 0);
  }
}

}  // namespace
}  // namespace bm
