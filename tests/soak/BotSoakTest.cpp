// The bot plays whole rounds of the full game (menu, windows, props, relives,
// the store) over many seeds in this process, and after every move it made
// the board has come to rest sound and the player's record is whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "app/bot/AutoPlayer.h"
#include "app/cli/CommandLine.h"
#include "app/replay/RepeatableRun.h"
#include "app/replay/SaveReport.h"
#include "app/start/Program.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "core/_roundData.h"
#include "data/Storage.h"
#include "engine/store/KeyValueStore.h"
#include "frame/window/WindowManager.h"
#include "soak/SoakSupport.h"
#include "support/BoardInvariants.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

// The board is at rest: no drag, fall, merge or row clearing under way, on a shown game screen.
bool AtRest() {
  const LogicMgr& logic = LogicMgr::instance();
  return GameData::roundData && WindowManager::instance().isShow(WindowType::GameWindow) &&
         logic.CheckCanProceed() && logic.waitToFall.empty() && logic.waitToMerge.empty() &&
         !logic.IsClearingRows();
}

// The saved round, when there is one, is the board on the screen: the same blocks in the same cells, the same
// links.
std::vector<std::string> SavedRoundProblems() {
  std::vector<std::string> problems;
  if (GameData::isGuide) return problems;  // the tutorial round is never saved
  const std::string text =
      engine::KeyValueStore::Default().GetString(Storage::instance().storeKey + "roundData");
  if (text.empty()) return problems;
  std::shared_ptr<_roundData> saved;
  try {
    saved = _roundData::FromJsonText(text);
  } catch (const std::exception& e) {
    return {std::string("the saved round does not read: ") + e.what()};
  }
  const _roundData& live = *GameData::roundData;
  for (size_t r = 0; r < live.blockData.size() && r < saved->blockData.size(); ++r)
    for (size_t c = 0; c < live.blockData[r].size() && c < saved->blockData[r].size(); ++c) {
      const BlockRef& a = live.blockData[r][c];
      const BlockRef& b = saved->blockData[r][c];
      if (!a != !b || (a && (a->id != b->id || a->num != b->num)))
        problems.push_back("the saved round differs in cell (" + std::to_string(r) + "," + std::to_string(c) +
                           ")");
    }
  if (saved->bindData != live.bindData) problems.push_back("the saved round's links differ");
  if (saved->score != live.score) problems.push_back("the saved score differs");
  return problems;
}

// Watches one run of the bot frame by frame.
class Watch {
 public:
  explicit Watch(uint64_t seed) : seed_(seed) {}
  long moves = 0;     // moves checked at rest
  long failedAt = 0;  // the frame of the first failure
  // Changes of the record seen, to show the run went where gold and props move.
  int goldGained = 0, goldSpent = 0, propsUsed = 0, relives = 0;
  std::vector<std::string> failures;

  void AfterFrame(const AutoPlayer* bot, long frames) {
    if (!bot || !failures.empty()) return;
    relives = bot->counts().relives;
    std::vector<std::string> problems = RecordProblems();
    // A move: the bot asked for a drag, its press took a block, and the board came to rest.
    if (bot->counts().drags != drags_) {
      drags_ = bot->counts().drags;
      asked_ = true;
    }
    if (asked_ && LogicMgr::instance().pointBlock) {
      asked_ = false;
      moved_ = true;
    }
    if (GameData::roundData != round_) {
      round_ = GameData::roundData;
      skillCast_ = false;
    }
    skillCast_ = skillCast_ || LogicMgr::instance().IsClearingRows() ||
                 (round_ && round_->usingSkill != SkillType::Null);
    if (moved_ && AtRest()) {
      moved_ = false;
      ++moves;
      for (const std::vector<std::string>& more :
           {test::AtRestProblems(skillCast_ ? test::Counters::MayLag : test::Counters::FollowBoard),
            SavedRoundProblems()})
        problems.insert(problems.end(), more.begin(), more.end());
      const _playData& p = GameData::playData;
      if (!GameData::isGuide &&
          (p.bestScore < GameData::roundData->score || p.todayBestScore < GameData::roundData->score))
        problems.push_back("the round's score " + std::to_string(GameData::roundData->score) +
                           " is above the best " + std::to_string(p.bestScore) + " or today's " +
                           std::to_string(p.todayBestScore));
      // Every change of gold, props and best is saved when it is made.
      const std::string stored = SaveReport::Describe(
          engine::KeyValueStore::Default().GetString(Storage::instance().storeKey + "playerData"));
      const std::string held = SaveReport::Describe(p.ToJsonText());
      if (stored != held) problems.push_back("the record holds " + held + " but the store " + stored);
    }
    if (problems.empty()) return;
    std::string text = "seed " + std::to_string(seed_) + ", move " + std::to_string(drags_) + ", frame " +
                       std::to_string(frames) + ":\n";
    for (const std::string& p : problems) text += "  " + p + "\n";
    if (failures.empty()) failedAt = frames;
    failures.push_back(text + GameData::BlockDataPicture());
  }

 private:
  uint64_t seed_;
  int drags_ = 0;
  bool asked_ = false, moved_ = false;
  // A skill was aimed or rows cleared (a bomb, a relive) in this round: counted blocks may have gone.
  std::shared_ptr<_roundData> round_;
  bool skillCast_ = false;
  int best_ = 0, todayBest_ = 0, gold_ = -1, props_ = -1;

  // Gold and props never below 0, and the bests never fall.
  std::vector<std::string> RecordProblems() {
    std::vector<std::string> problems;
    if (!GameData::playDataLoaded) return problems;
    const _playData& p = GameData::playData;
    if (p.Gold() < 0) problems.push_back("gold below 0: " + std::to_string(p.Gold()));
    for (const _prop& prop : p.prop)
      if (prop.num < 0) problems.push_back("a prop count below 0: " + std::to_string(prop.num));
    if (p.bestScore < best_) problems.push_back("the best fell from " + std::to_string(best_));
    if (p.todayBestScore < todayBest_)
      problems.push_back("today's best fell from " + std::to_string(todayBest_));
    best_ = std::max(best_, p.bestScore);
    todayBest_ = std::max(todayBest_, p.todayBestScore);
    if (gold_ >= 0) {
      goldGained += p.Gold() > gold_;
      goldSpent += p.Gold() < gold_;
    }
    gold_ = p.Gold();
    int props = 0;
    for (const _prop& prop : p.prop) props += prop.num;
    if (props_ >= 0) propsUsed += props < props_;
    props_ = props;
    return problems;
  }
};

TEST(BotSoakTest, EveryMoveOfTheBotsRoundsLeavesTheBoardAndTheRecordSound) {
  std::string why;
  const int seeds = test::LoopSize("BM_SOAK_SEEDS", 3, 100000, why);
  ASSERT_TRUE(why.empty()) << why;
  const int rounds = test::LoopSize("BM_SOAK_ROUNDS", 1, 1000, why);
  ASSERT_TRUE(why.empty()) << why;
  const uint64_t first = test::SeedFrom("BM_SOAK_SEED").value_or(1);
  long moves = 0;
  int played = 0, failed = 0, gained = 0, spent = 0, used = 0, relives = 0;
  for (uint64_t seed = first; seed < first + static_cast<uint64_t>(seeds) && failed == 0; ++seed) {
    // Each seed a new player in an empty folder on the test clock, so the seed and the clock
    // replay it: a folder played on before holds times from that run's clock.
    test::ResetWorld();
    const std::string dir = test::ScratchSubDir("soak") + "/data";
    CommandLine cl;
    cl.headless = true;
    cl.autoplay = true;
    cl.rounds = rounds;
    cl.seed = seed;
    cl.clockMs = test::kTestClockMs;
    cl.dataDir = dir;
    Watch watch(seed);
    RepeatableRun::afterFrame = [&watch](const AutoPlayer* bot, long frames) {
      watch.AfterFrame(bot, frames);
    };
    const int code = Program::Run(cl);
    RepeatableRun::afterFrame = nullptr;
    EXPECT_EQ(code, 0) << "seed " << seed << ": the bot did not finish its rounds";
    for (const std::string& f : watch.failures) ADD_FAILURE() << f;
    if (!watch.failures.empty())
      std::cout << "replay: TZ=" << test::kTestTimeZone << " build/blockmerge --headless --autoplay --rounds "
                << rounds << " --seed " << seed << " --clock " << *cl.clockMs
                << " --data-dir EMPTY_FOLDER --frames " << watch.failedAt << " --record FILE\n";
    failed += !watch.failures.empty() || code != 0;
    EXPECT_GT(watch.moves, 0) << "seed " << seed << ": no move was checked";
    moves += watch.moves;
    played += rounds;
    gained += watch.goldGained;
    spent += watch.goldSpent;
    used += watch.propsUsed;
    relives += watch.relives;
  }
  std::cout << "soak: seeds " << seeds << " from " << first << ", rounds " << played << ", moves checked "
            << moves << " (gold gained " << gained << " and spent " << spent << " times, props used " << used
            << ", relives " << relives << ")\n";
  // Only worth its time if the rounds reached what moves the record.
  EXPECT_GT(moves, 100L * played);
  EXPECT_GT(gained, 0);
  EXPECT_GT(relives, 0);
  ::testing::Test::RecordProperty("seeds", seeds);
  ::testing::Test::RecordProperty("rounds", played);
  ::testing::Test::RecordProperty("moves", static_cast<int>(std::min<long>(moves, INT_MAX)));
  test::ResetWorld();
}

}  // namespace
}  // namespace bm
