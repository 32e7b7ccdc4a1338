// What the game screen makes of the board's reports: merge bursts and their
// sounds, the combo banner, the score and record labels and floating scores.
// Merges are made by real SDL drags on the offscreen screen.
#include <algorithm>
#include <string>
#include <vector>

#include "GameScreenFixture.h"
#include "data/SoundType.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/audio/AudioManager.h"
#include "frame/resource/PoolManager.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {

class ScoreEffectsTest : public test::GameScreenTest {
 protected:
  // A pooled merge node that plays a stand-in skeleton whose animations last `seconds`,
  // so a test can watch the effect while it runs (the pool hands it out next).
  engine::Node* LendMergeNode(const std::vector<std::string>& names, float seconds) {
    std::ostringstream json;
    json << R"({"animations": {)";
    for (size_t i = 0; i < names.size(); ++i)
      json << (i ? "," : "") << '"' << names[i] << R"(": {"duration": )" << seconds << "}";
    json << "}}";
    std::string error;
    auto data = engine::SkeletonData::Parse(json.str(), "lent", error);
    EXPECT_NE(data, nullptr) << error;
    engine::Node* go = PoolManager::instance().Get("merge");
    EXPECT_NE(go, nullptr);
    if (!go) return nullptr;
    auto* anim = go->GetComponent<engine::SkeletonAnimation>();
    if (!anim) anim = go->AddComponent<engine::SkeletonAnimation>();
    anim->SetSkeletonData(data);
    PoolManager::instance().Recycle("merge", go);
    return go;
  }
  static std::string Playing(engine::Node* go) {
    auto* anim = go ? go->GetComponent<engine::SkeletonAnimation>() : nullptr;
    return anim ? anim->AnimationName(0) : "";
  }
  static void Raise(UIEventType type, const EventParam& p) {
    EventManager::instance().NotifyUIEvent(type, p);
  }
  std::string Label(engine::Text* t) const { return t ? t->text : "<none>"; }
};

TEST_F(ScoreEffectsTest, AMergeBurstsAtTheNewNumberWithItsNameAndSoundAndGoesBackToThePool) {
  struct Case {
    const char* row;  // row 0; the block in column 0 is dragged onto column 1
    std::string effect;
    std::vector<std::string> sounds;
  };
  const std::vector<Case> cases = {
      {"4 4 5 2 9 8", "05", {"merge/0"}},
      {"19 19 5 2 9 8", "20", {"merge/0"}},
      {"* * 5 2 9 8", "star", {"merge/0", "starMerge"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    Board({"- - - - 6 9", k.row});
    // Records out of reach: a celebration's own sound could take the merge's source.
    GameData::playData.bestScore = GameData::playData.todayBestScore = 1000000;
    Open();
    engine::Node* fx = LendMergeNode({"01", "05", "20", "star"}, 0.6f);
    const engine::Vec3 target = Cell(0, 1);
    ForgetSounds();
    Press(0, 0);
    Move(109, 0);
    Release();
    // The first frames of the burst: out of the pool, over the board, on the merged cell.
    for (int i = 0; i < 30 && PoolManager::instance().UsingCount("merge") == 0; ++i) Frame();
    ASSERT_EQ(PoolManager::instance().UsingCount("merge"), 1);
    EXPECT_EQ(fx->parent(), Screen().effectParent);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(Playing(fx), k.effect);
    EXPECT_NEAR(fx->position().x, Screen().blockParent->TransformPoint(target).x, 0.5f);
    EXPECT_NEAR(fx->position().y, Screen().blockParent->TransformPoint(target).y, 0.5f);
    Frame();
    for (const std::string& s : k.sounds) EXPECT_TRUE(Sounding(s)) << s;
    EXPECT_EQ(Screen().mergeCount, 1) << "the next merge takes the next sound";

    Frames(0.7f);
    EXPECT_EQ(PoolManager::instance().UsingCount("merge"), 0) << "back once its animation ended";
    EXPECT_FALSE(fx->activeSelf());
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
}

TEST_F(ScoreEffectsTest, MergeSoundsClimbInTurnAndWrapAfterTheSixth) {
  Board({"- - - - 6 9", "3 5 8 2 9 7"});
  Open();
  std::vector<std::string> heard;
  for (int i = 0; i < 8; ++i) {
    ForgetSounds();
    Raise(UIEventType::DoMerge, Param::Make(3 + i, Cell(0, 0)));
    Frame();
    const auto now = Sounds();
    heard.push_back(now.size() == 1 ? now[0] : std::to_string(now.size()).append(" sounds"));
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i)
    expected.push_back(SfxType::merge[static_cast<size_t>(i) % SfxType::merge.size()]);
  EXPECT_EQ(heard, expected);
}

TEST_F(ScoreEffectsTest, AComboBannerNamesTheWordAndNumberOfItsCount) {
  struct Case {
    int count;
    std::string word, number;
    size_t sound;
  };
  // Counts below 3 are never reported by the board; one that came would show the first row.
  const std::vector<Case> cases = {
      {3, "good", "combo3", 0},      {4, "great", "combo4", 1},      {5, "amazing", "combo5", 2},
      {6, "perfect", "combo6", 3},   {7, "awesome", "combo7", 4},    {8, "fantastic", "combo8", 5},
      {9, "fantastic", "combo8", 5}, {14, "fantastic", "combo8", 5}, {1, "good", "combo3", 0},
  };
  Board({"- - - - 6 9", "3 5 8 2 9 7"});
  Open();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    ForgetSounds();
    Raise(UIEventType::ComboEft, Param::Make(k.count));
    Frame();
    EXPECT_TRUE(Screen().comboPanel->activeSelf());
    EXPECT_EQ(Screen().comboAnima->AnimationName(0), k.word);
    EXPECT_EQ(Screen().comboTxtAnima->AnimationName(0), k.number);
    EXPECT_EQ(Sounds(), std::vector<std::string>{SfxType::combo[k.sound]});
  }
}

TEST_F(ScoreEffectsTest, AChainDraggedIntoOneColumnShowsItsBannerForTwoAndAHalfSeconds) {
  // The 2 dropped on the 2 makes a 3 that meets the 3 under it, then the 4: three merges in column 0.
  Board({"2 2 - - - -", "3 9 - - - -", "4 8 6 9 - -"});
  Open();
  Press(2, 1);
  Move(-109, 0);
  Release();
  for (int i = 0; i < 120 && !Screen().comboPanel->activeSelf(); ++i) Frame();
  ASSERT_TRUE(Screen().comboPanel->activeSelf()) << "no combo banner after the chain";
  EXPECT_EQ(Num(0, 0), 5);
  EXPECT_EQ(Screen().comboAnima->AnimationName(0), "good");
  EXPECT_EQ(Screen().comboTxtAnima->AnimationName(0), "combo3");

  // A second combo 1 s later restarts the banner; the first one's timer still hides it.
  Frames(1.0f);
  Raise(UIEventType::ComboEft, Param::Make(5));
  Frame();
  EXPECT_EQ(Screen().comboAnima->AnimationName(0), "amazing");
  Frames(GameWindow::kComboShow - 1.0f - 0.1f);
  EXPECT_TRUE(Screen().comboPanel->activeSelf());
  Frames(0.2f);
  EXPECT_FALSE(Screen().comboPanel->activeSelf()) << "hidden at the first banner's time";
}

TEST_F(ScoreEffectsTest, ARecordBreakingGainCountsTheLabelsUpAndCelebratesOnce) {
  struct Case {
    const char* what;
    int best, today, score;
    std::vector<std::string> first, second;  // celebrations of the first and of the next gain
  };
  const std::vector<Case> cases = {
      {"beats both: best only", 10, 10, 8, {"best"}, {}},
      {"beats only today's", 50, 10, 8, {"today"}, {}},
      {"a first round ever", 0, 0, 0, {}, {}},
      {"the round already holds both", 8, 8, 8, {}, {}},
      {"best is beaten only by the second gain", 14, 10, 8, {"today"}, {"best"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Two pairs of 4s: each drag gains 4 points.
    Board({"- - - - - -", "4 4 - 4 4 9", "6 7 8 2 9 3"});
    Round().score = k.score;
    GameData::playData.bestScore = k.best;
    GameData::playData.todayBestScore = k.today;
    Open();
    std::vector<std::string> flaunts;
    Screen().onFlaunt = [&flaunts](const std::string& kind) { flaunts.push_back(kind); };

    Drag(1, 0, 109, 0);
    const int after = k.score + 4;
    EXPECT_EQ(flaunts, k.first);
    EXPECT_EQ(Round().score, after);
    EXPECT_EQ(Label(Screen().scoreTxt), std::to_string(after));
    EXPECT_EQ(Label(Screen().bestScoreTxt), std::to_string(std::max(k.best, after)));
    EXPECT_EQ(Label(Screen().todayBestScoreTxt), std::to_string(std::max(k.today, after)));
    EXPECT_EQ(GameData::playData.bestScore, std::max(k.best, after));

    flaunts.clear();
    Drag(1, 3, 109, 0);
    EXPECT_EQ(flaunts, k.second);
    EXPECT_EQ(Label(Screen().scoreTxt), std::to_string(after + 4));
    EXPECT_EQ(Label(Screen().bestScoreTxt), std::to_string(std::max(k.best, after + 4)));
    Screen().onFlaunt = nullptr;
    WindowManager::instance().HideWindow(WindowType::GameWindow);
    Logic().DestoryRoundData();
  }
}

TEST_F(ScoreEffectsTest, FloatingScoresStartBesideTheCellDriftInTurnAndGoBack) {
  Board({"- - - - 6 9", "3 5 8 2 9 7"});
  GameData::playData.todayBestScore = 5;
  Open();
  struct Case {
    int c, points;
    float drift;
    bool pastToday;  // outline of a score already at or past today's best
  };
  // The round holds 0, 2, 4 and 7 points as the labels start (each is floated before its gain
  // counts); the third gain passes today's best.
  const std::vector<Case> cases = {{0, 2, 50, false}, {5, 2, 0, false}, {2, 3, -50, false}, {3, 1, 50, true}};
  std::vector<engine::Node*> labels;
  std::vector<engine::Vec3> starts;
  for (const Case& k : cases) {
    Raise(UIEventType::ScoreUp, Param::Make(k.points, Cell(0, k.c)));
    auto& using_ = PoolManager::instance().usingList["score"];
    ASSERT_FALSE(using_.empty());
    engine::Node* label = using_.back().node;
    labels.push_back(label);
    starts.push_back(label->localPosition);
    EXPECT_EQ(label->parent(), Screen().scoreParent);
    EXPECT_EQ(TextOf(label)->text, std::to_string(k.points).insert(0, 1, '+'));
    const engine::Color want = k.pastToday ? GameConfig::score_color_pass : GameConfig::score_color_normal;
    EXPECT_EQ(TextOf(label)->outlineColor, want) << "label " << labels.size();
    // Beside the cell toward the board's middle, a little higher: never over the new number.
    const engine::Vec3 cell = Screen().blockParent->TransformPoint(Cell(0, k.c));
    EXPECT_GE(std::abs(label->position().x - cell.x), GameWindow::kScoreBeside.x - 0.5f);
    EXPECT_LT(std::abs(label->position().x), std::abs(cell.x) + 1) << "toward the middle";
    EXPECT_GT(label->position().y, cell.y);
    Frame();
  }
  Frames(1.0f);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(labels[i]->localPosition.x - starts[i].x, cases[i].drift, 0.5f);
    EXPECT_NEAR(labels[i]->localPosition.y - starts[i].y, GameWindow::kScoreLift, 0.5f);
  }
  Frames(0.2f);
  EXPECT_EQ(PoolManager::instance().UsingCount("score"), 0) << "every label went back to its pool";
}

}  // namespace
}  // namespace bm
