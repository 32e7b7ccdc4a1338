// Coins paid by blocks on the board, with the process killed between the coin and the end
// of its move: the store as the kill left it is started again, and the purse and the
// resumed round agree, so the coin is paid exactly once.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RoundWindowsFixture.h"
#include "engine/core/Paths.h"
#include "game/MarkerWindow.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::RoundWindowsTest;

class BoardGoldKillTest : public RoundWindowsTest {
 protected:
  // The data folder as a SIGKILL now would leave it: the store's files copied aside.
  static std::string KillNow(const std::string& name) {
    const std::string dir = test::ScratchSubDir(name);
    for (const auto& entry : fs::directory_iterator(engine::Paths::DataDir()))
      if (entry.path().filename().string().rfind("store.db", 0) == 0)
        fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
    return dir;
  }
  // A new process on that folder: its menu resumes the saved round.
  void RestartOn(const std::string& dir) {
    app_.reset();
    test::ResetWorld(true);
    StartApp([dir] { engine::Paths::SetDataDir(dir); });
    Frames(0.5f);
  }
  // Frames until `done`; false when it never comes.
  bool Until(const std::function<bool()>& done, float seconds = 3) {
    for (float t = 0; t < seconds && !done(); t += kFrame) Frame();
    return done();
  }
  static int SavedGold() {
    const auto saved =
        nlohmann::json::parse(engine::KeyValueStore::Default().GetString("playerData"), nullptr, false);
    return saved.is_object() ? saved.value("gold", -1) : -1;
  }
};

TEST_F(BoardGoldKillTest, AfterAKillThePurseAndTheResumedRoundAgree) {
  enum class Kill { CoinInTheAir, MoveEnded, TwentyFlying };
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int maxNum;
    Kill at;
    bool milestoneFirst;  // the 20 is the round's first: its milestone's continue takes it off
    int paid;             // what the move pays
    bool replay;          // the resumed board is the one before the move, which is played again
  };
  const Case cases[] = {
      {"two gold 7s, killed while their coins fly", {"7g 7g 3 9 2 4"}, 5, Kill::CoinInTheAir, false, 2, true},
      {"two gold 7s, killed once the move has ended", {"7g 7g 3 9 2 4"}, 5, Kill::MoveEnded, false, 2, false},
      {"a further 20, killed on its way to the counter",
       {"- - - - - 9", "19 19 20 3 9 8"},
       20,
       Kill::TwentyFlying,
       false,
       1,
       true},
      {"a further 20, killed once the move has ended",
       {"- - - - - 9", "19 19 20 3 9 8"},
       20,
       Kill::MoveEnded,
       false,
       1,
       false},
      // The move had ended and its round was saved with the 20 before the milestone took it off.
      {"the first 20, killed on its way to the counter",
       {"- - - - 6 4", "19 19 5 2 4 8"},
       19,
       Kill::TwentyFlying,
       true,
       0,
       false},
  };
  int run = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    Board(k.rows);
    Round().maxNum = k.maxNum;
    Props(0, 10);
    Open();
    // As the end of the last move saved it.
    Storage::instance().SaveRoundData();
    const int start = Player().Gold();
    Press(0, 0);
    Move(109, 0);
    Release();
    if (k.milestoneFirst) {
      ASSERT_TRUE(Until([] { return IsShown(WindowType::MarkerWindow); }));
      Frames(0.3f);
      TapNode(MarkerWindow::instance()->playOn);
    }
    switch (k.at) {
      case Kill::CoinInTheAir:
        ASSERT_TRUE(Until([&] { return Player().Gold() > start; }));
        ASSERT_EQ(GameData::operateState, OperateState::Operate) << "the move is still under way";
        break;
      case Kill::TwentyFlying:
        ASSERT_TRUE(Until([&] { return Screen().isRecycle20; }));
        ASSERT_GT(Player().Gold(), start) << "the 20's coin is in the air";
        break;
      case Kill::MoveEnded:
        ASSERT_TRUE(
            Until([&] { return GameData::operateState == OperateState::Idle && !Screen().isRecycle20; }));
        break;
    }
    const std::string folder = KillNow("killed" + std::to_string(++run));
    Frames(1.5f);
    const int paidInOneGo = Player().Gold() - start;

    RestartOn(folder);
    ASSERT_TRUE(GameWindow::instance() && Screen().IsShow()) << "the saved round is resumed";
    if (k.replay) {
      ASSERT_EQ(Num(0, 0), Num(0, 1)) << "the board from before the move";
      Press(0, 0);
      Move(109, 0);
      Release();
      Frames(1.5f);
    }
    // Not paid yet, the 20 is still on the resumed board, to be taken off with the next one.
    if (k.milestoneFirst) {
      EXPECT_EQ(Num(0, 1), 20);
    }
    EXPECT_EQ(Player().Gold() - start, k.paid) << "paid once: " << paidInOneGo << " without the kill";
    EXPECT_EQ(SavedGold(), Player().Gold());
    EXPECT_EQ(Round().roundGold, k.rows[0].find('g') != std::string::npos ? k.paid : 0);
  }
}

}  // namespace
}  // namespace bm
