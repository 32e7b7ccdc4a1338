// The settings and rating windows and the tip that hides itself, tapped
// through the real input path on the game started offscreen.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/LinkOpener.h"
#include "engine/resource/ViewLoader.h"
#include "engine/ui/Text.h"
#include "frame/ui/FloatWindow.h"
#include "game/RoundExit.h"
#include "game/RoundWindowsFixture.h"
#include "meta/CheckVipTip.h"
#include "meta/SettingWindow.h"
#include "meta/SignManager.h"
#include "meta/VoteWindow.h"

namespace bm {
namespace {

using test::RoundWindowsTest;

// The fixture puts a recorder in place of the link opener, so a tap on a link button adds its
// address to `links` and no mail program or store opens. GoogleTest builds a fresh fixture object
// for each test, so `links` starts empty in each. Tests that run several cases in one body clear
// it themselves.
class SmallWindowsTest : public RoundWindowsTest {
 protected:
  void SetUp() override {
    RoundWindowsTest::SetUp();
    // Set after the base SetUp, this answers true like a device that opened the link. Tests about
    // a refused link assign their own opener over it.
    engine::LinkOpener::open = [this](const std::string& url) {
      links.push_back(url);
      return true;
    };
  }
  static VoteWindow& Vote() { return *VoteWindow::instance(); }
  static SettingWindow& Setting() { return *SettingWindow::instance(); }
  // A failed ASSERT in a helper leaves the helper and not the test, so the steps after a failed
  // Show still run.
  void Show(WindowType type) {
    WindowManager::instance().ShowWindow(type);
    Frames(0.6f);  // past the pop-in
    ASSERT_TRUE(IsShown(type));
  }
  static nlohmann::json SavedPlayer() {
    // Reads the stored text and not the record in memory, so a setting that was changed but not
    // saved shows up as a difference. The last argument turns exceptions off: malformed text gives
    // a discarded value instead of a throw.
    return nlohmann::json::parse(engine::KeyValueStore::Default().GetString("playerData"), nullptr, false);
  }
  static std::vector<bool> Lit() {
    std::vector<bool> lit;
    for (engine::Node* s : Vote().starGroup) lit.push_back(s->activeSelf());
    return lit;
  }
  // The expected pattern for Lit(): FirstLit(2) is true, true, then false up to kStars. The index
  // is unchecked, so n must not exceed kStars.
  static std::vector<bool> FirstLit(int n) {
    std::vector<bool> lit(VoteWindow::kStars, false);
    for (int i = 0; i < n; ++i) lit[static_cast<size_t>(i)] = true;
    return lit;
  }
  // A round lost and given up, its result continued with `roundsPlayed` on the record.
  void EndRound(int roundsPlayed) {
    Lose();
    GiveUp();
    ASSERT_TRUE(IsShown(WindowType::ResultWindow));
    Frames(2.0f);  // the result's count-up
    // Overwrites the count once the result is up and before continue is tapped, so what follows
    // the tap sees this number however many rounds the test really played.
    Player().playTime = roundsPlayed;
    TapNode(Result().continueBtn);
    Frames(2.5f);  // the result's coins land first
  }
  std::vector<std::string> links;
};

TEST_F(SmallWindowsTest, TheSettingSwitchesFlipSaveAndShowTheSettings) {
  struct Case {
    // Pointers to members let one loop drive all three switches, pairing the window's button with
    // the field it flips and the key it is saved under.
    engine::Node* SettingWindow::*button;
    bool _playData::*setting;
    const char* saved;
  };
  const Case cases[] = {{&SettingWindow::bgmBtn, &_playData::bgmOn, "bgmOn"},
                        {&SettingWindow::sfxBtn, &_playData::sfxOn, "sfxOn"},
                        {&SettingWindow::vibBtn, &_playData::vibOn, "vibOn"}};
  // Changed before the window opens, so the switch can read "off" only if opening draws it from
  // the record.
  Player().sfxOn = false;  // shown as found
  Show(WindowType::SettingWindow);
  EXPECT_FALSE(Setting().sfxBtn->Find("on")->activeSelf());
  EXPECT_TRUE(Setting().bgmBtn->Find("on")->activeSelf());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.saved);
    engine::Node* button = Setting().*k.button;
    // Two flips test both directions and leave the setting as it was found: sfxOn starts false,
    // goes true, then false again.
    for (int flip = 0; flip < 2; ++flip) {
      const bool before = Player().*k.setting;
      TapNode(button);
      EXPECT_EQ(Player().*k.setting, !before);
      EXPECT_EQ(button->Find("on")->activeSelf(), !before);
      // The default passed to value() is the old setting, so a key missing from the saved record
      // fails the check instead of passing by luck.
      EXPECT_EQ(SavedPlayer().value(k.saved, before), !before) << "saved at once";
    }
  }
  TapNode(Setting().closeBtn);
  EXPECT_FALSE(IsShown(WindowType::SettingWindow));
}

// Every button the settings show does something: rate opens the rating window, contact
// opens its address, and shows only while one is set.
TEST_F(SmallWindowsTest, RateOpensTheRatingWindowAndContactOpensItsAddress) {
  struct Case {
    const char* address;
    bool opens;  // what the device's opener answers
  };
  const Case cases[] = {{"", true}, {"mailto:team@example.com", true}, {"https://example.com/help", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.address);
    SettingWindow::contactAddress = k.address;
    links.clear();
    // Replaced on each pass so that it answers for the current case. It records before it answers,
    // so a refused link is still seen in `links`.
    engine::LinkOpener::open = [this, &k](const std::string& url) {
      links.push_back(url);
      return k.opens;
    };
    Show(WindowType::SettingWindow);
    const bool set = *k.address != '\0';
    EXPECT_EQ(Setting().contactBtn->activeSelf(), set);
    if (set) {
      TapNode(Setting().contactBtn);
      EXPECT_EQ(links, std::vector<std::string>{k.address});
      Frame();
      // Comparing two truths checks both ways: the refusal must show when the opener said no, and
      // must not show when it said yes.
      EXPECT_EQ(FloatWindow::instance()->text->text == SettingWindow::kLinkRefused, !k.opens)
          << "a link the device cannot open is said";
    }
    TapNode(Setting().rateBtn);
    Frames(0.6f);
    EXPECT_TRUE(IsShown(WindowType::VoteWindow));
    EXPECT_TRUE(IsShown(WindowType::SettingWindow)) << "the settings wait under it";
    TapNode(Vote().laterBtn);
    EXPECT_FALSE(IsShown(WindowType::VoteWindow)) << "later closes it without a rating";
    TapNode(Setting().closeBtn);
  }
  // The address is static and outlives this test, so it is emptied for the tests that follow.
  SettingWindow::contactAddress.clear();
}

TEST_F(SmallWindowsTest, TheRatingWindowIsOfferedOnceAfterTheFifthRound) {
  // Today's sign-in is taken, so it does not pop up over the menu between these rounds.
  ASSERT_TRUE(SignManager::instance().Sign(0));
  // One round short of the threshold: neither the window nor the stored mark may appear.
  EndRound(kVoteAfterRounds - 1);
  EXPECT_FALSE(IsShown(WindowType::VoteWindow));
  EXPECT_FALSE(Storage::instance().IsVoteShow());

  EndRound(kVoteAfterRounds);
  // The menu's own pop-up (the day's free spin) comes first; the rating waits its turn.
  ASSERT_TRUE(IsShown(WindowType::DrawWindow));
  EXPECT_FALSE(IsShown(WindowType::VoteWindow));
  // The mark must stay unset while another window holds the rating back, or the offer would be
  // used up without being seen.
  EXPECT_FALSE(Storage::instance().IsVoteShow());
  WindowManager::instance().CloseWindow(WindowType::DrawWindow);
  // One retry interval, then the 0.6 s that Show also allows for the pop-in.
  Frames(kVoteRetry + 0.6f);
  EXPECT_TRUE(IsShown(WindowType::VoteWindow));
  EXPECT_TRUE(Storage::instance().IsVoteShow()) << "marked as soon as it shows";
  TapNode(Vote().starBtns[0]);
  // A single star has no further stars to wait for, so the verdict wait, the thank-you's own time
  // and a small margin are enough for the window to close itself.
  Frames(VoteWindow::kVerdictWait + VoteWindow::kThanksClose + 0.5f);
  EXPECT_FALSE(IsShown(WindowType::VoteWindow));

  // The count is still past the threshold here, so it is the stored mark that keeps the window
  // away.
  EndRound(kVoteAfterRounds + 1);
  EXPECT_FALSE(IsShown(WindowType::VoteWindow)) << "never offered again";
}

TEST_F(SmallWindowsTest, StarsLightInTurnThenFewerThankAndCloseWhileFiveAskForTheStore) {
  struct Case {
    int star;  // the index tapped
    bool asksForStore;
  };
  const Case cases[] = {{0, false}, {2, false}, {3, false}, {4, true}};
  for (const Case& k : cases) {
    const int stars = k.star + 1;
    SCOPED_TRACE(stars);
    links.clear();
    // Shown directly and not through Show, which would wait out the pop-in that the first tap has
    // to fall into.
    WindowManager::instance().ShowWindow(WindowType::VoteWindow);
    Frame();
    TapNode(Vote().starBtns[static_cast<size_t>(k.star)]);
    EXPECT_FALSE(Vote().isVote) << "a tap while the window pops in is ignored";
    Frames(0.6f);
    EXPECT_FALSE(Vote().thxTip->activeSelf());
    EXPECT_FALSE(Vote().submitBtn->activeSelf());

    TapNode(Vote().starBtns[static_cast<size_t>(k.star)]);
    EXPECT_EQ(Vote().starNum, stars);
    EXPECT_EQ(Lit(), FirstLit(1)) << "the stars come one after another";
    // The first star lights with the tap, so n stars need n - 1 intervals: five stars wait four,
    // one star waits none. The extra 0.05 s steps just past the last one.
    Frames(VoteWindow::kStarApart * static_cast<float>(stars - 1) + 0.05f);
    EXPECT_EQ(Lit(), FirstLit(stars));
    EXPECT_FALSE(Vote().thxTip->activeSelf() || Vote().submitBtn->activeSelf()) << "a second passes first";
    // A second tap once voted changes nothing.
    TapNode(Vote().starBtns[0]);
    EXPECT_EQ(Vote().starNum, stars);
    Frames(VoteWindow::kVerdictWait);
    EXPECT_EQ(Vote().submitBtn->activeSelf(), k.asksForStore);
    EXPECT_EQ(Vote().thxTip->activeSelf(), !k.asksForStore);
    Frames(VoteWindow::kThanksClose + 0.2f);
    EXPECT_EQ(IsShown(WindowType::VoteWindow), k.asksForStore) << "only the thank-you closes by itself";
    if (k.asksForStore) {
      TapNode(Vote().closeBtn);
      EXPECT_TRUE(IsShown(WindowType::VoteWindow)) << "the background does nothing";
      TapNode(Vote().submitBtn);
      EXPECT_FALSE(IsShown(WindowType::VoteWindow));
    }
    // The whole list is compared, so a link opened by a low rating, or opened twice by five stars,
    // fails as well as a wrong address.
    const std::vector<std::string> asked =
        k.asksForStore ? std::vector<std::string>{VoteWindow::kStoreLink + VoteWindow::storePackageId}
                       : std::vector<std::string>{};
    EXPECT_EQ(links, asked);
  }
}

TEST_F(SmallWindowsTest, AStoreTheDeviceCannotOpenIsSaidAsTheWindowCloses) {
  engine::LinkOpener::open = [this](const std::string& url) {
    links.push_back(url);
    return false;
  };
  Show(WindowType::VoteWindow);
  TapNode(Vote().starBtns[VoteWindow::kStars - 1]);
  // Allows kStars intervals where one fewer would do; the spare interval and the 0.2 s are margin,
  // since the button must be up before it is tapped.
  Frames(VoteWindow::kStarApart * VoteWindow::kStars + VoteWindow::kVerdictWait + 0.2f);
  ASSERT_TRUE(Vote().submitBtn->activeSelf());
  TapNode(Vote().submitBtn);
  Frame();
  EXPECT_EQ(links.size(), 1u);
  EXPECT_FALSE(IsShown(WindowType::VoteWindow));
  EXPECT_EQ(FloatWindow::instance()->text->text, VoteWindow::kStoreRefused);
}

TEST_F(SmallWindowsTest, TheTipHidesOnceThePlayerRecordExists) {
  struct Case {
    const char* what;
    const char* member;  // the node's checkVipTip
    const char* hidden;  // path of the node that goes, "" for the node itself
  };
  // With an empty checkVipTip the component hides its own node; with tipGo it hides the child at
  // that path and leaves the node alone.
  const Case cases[] = {{"the node itself", R"({})", ""}, {"a child", R"({"tipGo": "badge"})", "badge"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The pieces join into one view. The second case reads {"name": "tip", "checkVipTip":
    // {"tipGo": "badge"}, "children": [{"name": "badge"}]}.
    const auto view = nlohmann::ordered_json::parse(std::string(R"({"name": "tip", "checkVipTip": )") +
                                                    k.member + R"(, "children": [{"name": "badge"}]})");
    engine::Node* tip = app_->root()->AddChild(engine::ViewLoader::Build(view, "test"));
    ASSERT_NE(tip->GetComponent<CheckVipTip>(), nullptr);
    engine::Node* goes = *k.hidden ? tip->Find(k.hidden) : tip;
    // Lowered by hand to stand for the time before the record is loaded, then raised with the node
    // already running, so the component has to notice the change by itself.
    GameData::playDataLoaded = false;
    Frames(0.1f);
    EXPECT_TRUE(goes->activeSelf()) << "no player record yet";
    GameData::playDataLoaded = true;
    Frames(0.1f);
    EXPECT_FALSE(goes->activeSelf());
    // When the badge goes, its parent must stay. In the first case the parent is the node that
    // goes, so the second half lets it pass.
    EXPECT_TRUE(tip->activeSelf() || goes == tip);
    engine::Node::Destroy(tip);
    Frame();
  }
}

}  // namespace
}  // namespace bm
