/*
 * Plays random moves on simulated rounds, headless and seeded, and judges the board each time it
 * comes to rest. For each seed the test builds a new world, an app, a RoundSimulator and a
 * Coverage window; the simulator's onSettled hook checks the board, resets the per-move count and,
 * on even seeds, now and then raises a block so that high numbers turn up. What Coverage counted
 * is added up over the seeds and checked at the end, so a soak that never met a rule fails too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/tools/RoundSimulator.h"
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "frame/EventManager.h"
#include "frame/window/Window.h"
#include "game/Block.h"
#include "support/BoardInvariants.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

// Counts what the rounds went through, so the soak shows it covered the rules.
class Coverage : public Window {
 public:
  int stars = 0, gifts = 0, combos = 0, recycled = 0, gold = 0;
  // The onSettled hook wants exactly 1 here and sets it back to 0: a 0 means the board settled
  // without OperateEnd, a 2 that one move ended twice.
  int moveEnds = 0;  // since the last settled move
  Coverage() {
    m_isShow = true;
    RegistEvent(UIEventType::OperateEnd, [this](const EventParam&) { ++moveEnds; });
    RegistEvent(UIEventType::GetStar, [this](const EventParam&) { ++stars; });
    RegistEvent(UIEventType::ShowGiftBag, [this](const EventParam&) { ++gifts; });
    RegistEvent(UIEventType::ComboEft, [this](const EventParam&) { ++combos; });
    RegistEvent(UIEventType::Recycle20, [this](const EventParam&) { ++recycled; });
    EventManager::instance().RegistEvent(
        MgrEventType::AddGold, [this](const EventParam& p) { gold += Param::Get<int>(p, 0); }, kOwner);
  }
  ~Coverage() override {
    // The handler holds this, so it has to leave a bus that outlives the window; with a null bus
    // there is nothing to leave.
    if (EventManager* bus = EventManager::TryInstance()) bus->RemoveEvent(MgrEventType::AddGold, kOwner);
  }
  static constexpr int kOwner = 7002;
};

TEST(SoakTest, ThousandsOfRandomMovesKeepTheBoardSound) {
  constexpr int kSeeds = 40;
  constexpr int kMovesPerSeed = 500;
  // Picked by seed % 4, so the even seeds, the rich ones, play Normal_5 and Normal_15, and the odd
  // ones Normal_10 and Challenge.
  const GameModel modes[] = {GameModel::Normal_5, GameModel::Normal_10, GameModel::Normal_15,
                             GameModel::Challenge};
  RoundSimulator::Totals all;
  int stars = 0, gifts = 0, combos = 0, recycled = 0, gold = 0, made20 = 0;
  int failures = 0;
  for (int seed = 1; seed <= kSeeds && failures < 5; ++seed) {
    test::ResetWorld();
    bool loaded = false;
    GameConfig::Init([&] {
      Storage::instance().Init();
      loaded = true;
    });
    ASSERT_TRUE(loaded);
    engine::Random::Seed(static_cast<uint64_t>(seed));
    int errors = 0;
    // errors is not cleared between moves, so one logged error counts against each later settled
    // move of the seed too.
    int sink = engine::Log::AddSink([&errors](engine::LogLevel level, const std::string&) {
      errors += level == engine::LogLevel::Error;
    });
    {
      engine::App app(engine::AppOptions{.headless = true});
      RoundSimulator sim(app, app.root()->CreateChild("board"), 1.0f / 60);
      sim.thinkSeconds = {0.2f, 1.0f};
      Coverage seen;
      // Gifts ride on lines from the player's third round on.
      GameData::playData.playTime = 3;
      // Every other seed plays on boards pushed towards 20 (now and then a
      // block at rest is raised to 16..19),
      const bool rich = seed % 2 == 0;
      sim.onSettled = [&] {
        std::vector<std::string> problems = test::AtRestProblems();
        if (errors > 0) problems.push_back("errors were logged");
        if (seen.moveEnds != 1)
          problems.push_back("the move ended " + std::to_string(seen.moveEnds) + " times");
        seen.moveEnds = 0;
        if (!problems.empty() && ++failures <= 5) {
          std::string text;
          for (auto& p : problems) text += p + "\n";
          ADD_FAILURE() << "seed " << seed << " after move " << sim.totals().moves << ":\n"
                        << text << GameData::BlockDataPicture();
        }
        // A maximum and not a sum, as the same round's make20 is read again after each move.
        made20 = std::max(made20, GameData::roundData ? GameData::roundData->make20 : 0);
        if (!rich || engine::Random::Range(0, 7) != 0) return;
        LogicMgr& logic = LogicMgr::instance();
        BlockRef b = GameData::GetBlock(engine::Random::Range(0, 2), engine::Random::Range(0, 5));
        // Stars, empty cells and blocks already at 16 or more are passed over, so a raise never
        // lowers a number.
        if (!b || b->num == _block::kStarNum || b->num >= 16) return;
        b->num = engine::Random::Range(16, 19);
        // The number was written straight into the data, so the highest number and the view are
        // brought in line by hand.
        logic.UpdateMaxNum(b->num);
        if (Block* view = logic.GetBlockObj(b->id)) view->RefreshBlock();
      };
      sim.StartRound(modes[seed % 4]);
      // and their first round is well under way, close to the score that arms its gift.
      if (rich) GameData::roundData->score = 1400;
      for (int i = 0; i < kMovesPerSeed && failures < 5; ++i)
        ASSERT_TRUE(sim.PlayMove()) << "seed " << seed << ": " << sim.error();
      const auto& t = sim.totals();
      all.moves += t.moves;
      all.merges += t.merges;
      all.lines += t.lines;
      all.rounds += t.rounds;
      all.highest = std::max(all.highest, t.highest);
      stars += seen.stars;
      gifts += seen.gifts;
      combos += seen.combos;
      recycled += seen.recycled;
      gold += seen.gold;
    }
    engine::Log::RemoveSink(sink);
  }
  EXPECT_GE(all.moves, 20000);
  // The soak is only worth its time if the rounds went everywhere.
  EXPECT_GT(all.merges, all.moves / 4);
  // StartRound is called once per seed, 40 times in all, so rounds beyond that began during play.
  EXPECT_GT(all.rounds, kSeeds) << "boards overflowed and new rounds began";
  EXPECT_GT(stars, 0);
  EXPECT_GT(gifts, 0);
  EXPECT_GT(combos, 0);
  EXPECT_GT(gold, 0);
  EXPECT_GE(made20, 2) << "further 20s were made";
  EXPECT_GT(recycled, 0);
  // Exact, so a block that went past 20 fails as surely as a soak that never reached it.
  EXPECT_EQ(all.highest, 20);
  test::ResetWorld();
}

}  // namespace
}  // namespace bm
