// The game started with --lang: the menu, a window and a floating message in
// that language, the log in Chinese either way.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "app/cli/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Texts.h"
#include "frame/ui/FloatWindow.h"
#include "game/FlauntWindow.h"
#include "game/GameWindow.h"
#include "meta/AchieveManager.h"
#include "meta/TaskManager.h"
#include "meta/TaskWindow.h"
#include "support/ShotPixels.h"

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
  // The texts a skeletal effect shows under `node`, each once, joined by "|".
  static std::string SkeletonWords(engine::Node* node) {
    std::vector<std::string> words;
    for (int i = 0; node && i < node->childCount(); ++i)
      if (engine::Text* t = node->GetChild(i)->GetComponent<engine::Text>();
          t && t->enabled && !t->text.empty())
        if (std::find(words.begin(), words.end(), t->text) == words.end()) words.push_back(t->text);
    std::string joined;
    for (const std::string& w : words) joined += (joined.empty() ? "" : "|") + w;
    return joined;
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

    // Words an effect draws are texts like any other: the record celebration's too.
    for (const auto& [kind, word] : {std::pair{"best", "新纪录！"}, std::pair{"today", "今日最佳！"}}) {
      WindowManager::instance().ShowWindow(WindowType::FlauntWindow, Param::Make(std::string(kind)));
      Frames(0.5f);
      EXPECT_EQ(SkeletonWords(FlauntWindow::instance()->Find("anima")), InLanguage(lang, word)) << kind;
      WindowManager::instance().CloseWindow(WindowType::FlauntWindow);
    }
    // And the combo banner's, its word and its count alike.
    Open();
    for (const auto& [count, word, number] :
         {std::tuple{3, "不错！", "连击 x3"}, std::tuple{6, "完美！", "连击 x6"},
          std::tuple{9, "无敌了！", "连击 x8"}}) {
      GameWindow::instance()->PlayComboAnima(count);
      Frames(0.5f);
      EXPECT_EQ(SkeletonWords(GameWindow::instance()->comboAnima->node()), InLanguage(lang, word)) << count;
      EXPECT_EQ(SkeletonWords(GameWindow::instance()->comboTxtAnima->node()), InLanguage(lang, number))
          << count;
    }

    // Log lines are for the developer: the same words whatever the player reads.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "本地数据加载完毕"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[Texts]"), 0);
  }
}

// The lines of the task window with their counts: English says one as English does,
// and a count beside a number does not read as one number; Chinese keeps its one form.
TEST_F(EnglishTextsTest, TaskAndAchievementLinesSayTheirCountsAsTheLanguageDoes) {
  struct Case {
    const char* lang;
    bool task;  // else an achievement
    int kind;
    int target;
    const char* line;
  };
  constexpr int kDraw = static_cast<int>(TaskType::OneDraw);
  constexpr int kMerge20 = static_cast<int>(AchieveType::Merge20);
  const Case cases[] = {
      {"en", true, kDraw, 1, "Spin the wheel once"},
      {"en", true, kDraw, 3, "Spin the wheel 3 times"},
      {"en", true, static_cast<int>(TaskType::OneMerge), 1, "Merge once"},
      {"en", true, static_cast<int>(TaskType::WatchVideo), 1, "Watch a video"},
      {"en", true, static_cast<int>(TaskType::UseProp), 1, "Use a prop"},
      {"en", true, static_cast<int>(TaskType::Combo3), 2, "Make 2 triple combos"},
      {"en", false, kMerge20, 5, "Make 5 twenties in total"},
      {"en", false, kMerge20, 1, "Make a twenty"},
      {"en", false, static_cast<int>(AchieveType::Combo5), 3, "Make 3 combos of 5"},
      {"en", false, static_cast<int>(AchieveType::GoldCost), 1, "Spend 1 gold in total"},
      {"zh", true, kDraw, 1, "完成1次抽奖"},
      {"zh", false, kMerge20, 5, "累计合成5数字20"},
      {"zh", false, kMerge20, 1, "累计合成1数字20"},
  };
  std::string lang;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.lang) + " " + k.line);
    if (lang != k.lang) RestartWithLang(lang = k.lang);
    if (k.task) {
      TaskManager::instance().FindTaskByType(static_cast<TaskType>(k.kind))->target = k.target;
    } else {
      AchieveData* a = AchieveManager::instance().GetAchieveData(static_cast<AchieveType>(k.kind));
      a->target = k.target;
      a->targetIdx = 1;
    }
    WindowManager::instance().ShowWindow(WindowType::TaskWindow);
    Frames(0.3f);
    TaskWindow& w = *TaskWindow::instance();
    TapNode(k.task ? w.taskTab : w.achieveTab);
    Frames(0.1f);
    std::vector<std::string> lines;
    for (engine::Node* item : w.taskItemList) lines.push_back(TextAt(item->Find("content")));
    EXPECT_NE(std::find(lines.begin(), lines.end(), k.line), lines.end());
    if (std::string(k.line) == "Make a twenty")
      test::ShotShows(*app_, "task-english", {{"the ribbon", w.View()->Find("frame/title"), test::Golden}});
    TapNode(w.closeBtn);
    Frames(0.1f);
  }
}

}  // namespace
}  // namespace bm
