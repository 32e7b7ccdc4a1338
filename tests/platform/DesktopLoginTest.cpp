/*
 * Drives the menu's login through the desktop panel with pushed text events and taps, then checks
 * which saves are in use, what the menu shows, when a video rewards and what the name field
 * accepts. The fixture's helpers look the panel up by name at every call, because each login
 * brings a new one and its end removes it. A test first calls StartWith(false), so that the
 * desktop panel and not the scripted SDK answers. After that LogInAs needs a panel on show, and
 * LogOut needs a player who is in. The last test starts no game and calls the name filter
 * directly.
 */
#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GoldBank.h"
#include "desktop/DesktopLoginPanel.h"
#include "desktop/DesktopSdk.h"
#include "desktop/VideoStandIn.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "frame/ui/FloatWindow.h"
#include "meta/SettingWindow.h"
#include "platform/AdManager.h"
#include "platform/LoginFixture.h"

namespace bm {
namespace {

using test::LoginTest;

class DesktopLoginTest : public LoginTest {
 protected:
  engine::Node* Panel() { return app_->root()->Find("desktopLogin"); }
  // Null without a panel, so a lookup after the panel has closed does not dereference a missing
  // node.
  engine::Node* PanelButton(const char* name) {
    engine::Node* p = Panel();
    return p ? p->Find(std::string("content/") + name) : nullptr;
  }
  // The text as drawn, caret bar included: "abcd|" for the name abcd. Empty also when there is no
  // panel.
  std::string Field() {
    engine::Node* p = Panel();
    engine::Text* t = p ? TextOf(p->Find("content/name/text")) : nullptr;
    return t ? t->text : "";
  }
  // Sends the text as SDL's own text event and steps a frame so that the game polls it. The event
  // starts zeroed and the copy stops one byte short of the buffer, so the text stays terminated.
  void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
    Frame();
  }
  // An empty name leaves the field alone and presses the guest button. A failed ASSERT returns
  // from this helper only; the calling test goes on.
  void LogInAs(const char* name) {
    ASSERT_NE(Panel(), nullptr) << "the login panel shows";
    Type(name);
    TapNode(PanelButton(name[0] ? "login" : "guest"));
    ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }));
    ASSERT_TRUE(Menu().m_isLogin);
  }
  // Goes the player's way, through the settings window, so it needs the menu's settings button
  // within reach.
  void LogOut() {
    TapNode(Menu().settingBtn);
    ASSERT_TRUE(IsShown(WindowType::SettingWindow));
    TapNode(SettingWindow::instance()->logoutBtn);
    Frames(0.3f);
    ASSERT_FALSE(Menu().m_isLogin);
    EXPECT_TRUE(Shown(Menu().loginPanel));
  }
  static int Gold() { return GameData::playData.Gold(); }
};

TEST_F(DesktopLoginTest, EachNameKeepsItsOwnSavesAcrossLogoutsAndTheGuestKeepsTheOldOnes) {
  // Read before any login: the gold of a new record, against which the later players are measured.
  const int fresh = Gold();
  StartWith(false);
  ASSERT_FALSE(Menu().m_isLogin) << "the panel waits for the player";
  EXPECT_FALSE(Shown(Menu().leftGroup)) << "no activities before the player is known";
  LogInAs("alice");
  EXPECT_EQ(Storage::instance().storeKey, "desk_alice");
  EXPECT_TRUE(Shown(Menu().startBtn));
  // Makes alice's record differ from a new one; without it the checks on bob and on her return
  // could not tell the records apart.
  GoldBank::Grant(50, {0, 0, 0});
  Frames(2);
  const int alice = Gold();
  ASSERT_EQ(alice, fresh + 50);

  LogOut();
  LogInAs("bob");
  EXPECT_EQ(Storage::instance().storeKey, "desk_bob");
  EXPECT_EQ(Gold(), fresh) << "bob starts with his own fresh record";
  EXPECT_EQ(Menu().goldGo->Find("text")->GetComponent<engine::Text>()->text, std::to_string(fresh))
      << "the menu shows bob's gold";
  LogOut();
  LogInAs("");
  EXPECT_EQ(Storage::instance().storeKey, "") << "the guest plays on the unprefixed saves";
  EXPECT_EQ(Gold(), fresh);
  LogOut();
  LogInAs("alice");
  EXPECT_EQ(Gold(), alice) << "alice's gold is back";
}

TEST_F(DesktopLoginTest, NothingOfAPlayersRecordShowsUntilThatPlayerIsLoggedIn) {
  const int fresh = Gold();
  // Each record gets its own amount: the guest 55 over a new one, alice 50 over, bob none. A wrong
  // number on the label thus tells whose record leaked.
  GameData::playData.SetGold(fresh + 55);  // the guest's
  Storage::instance().SavePlayerData();
  StartWith(false);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_FALSE(Shown(Menu().goldGo)) << "not the guest's gold before anyone is logged in";
  EXPECT_FALSE(Shown(Menu().Find("mode")));

  LogInAs("alice");
  engine::Text* label = TextOf(Menu().goldGo->Find("text"));
  EXPECT_TRUE(Shown(Menu().goldGo));
  EXPECT_EQ(label->text, std::to_string(fresh)) << "alice's own gold";
  GoldBank::Grant(50, {0, 0, 0});
  Frames(2);
  ASSERT_EQ(label->text, std::to_string(fresh + 50));

  LogOut();
  EXPECT_FALSE(Shown(Menu().goldGo)) << "not alice's gold behind the login";
  // Sent by hand while nobody is logged in: the event alone must not show the gold.
  EventManager::instance().NotifyUIEvent(UIEventType::ShowMenuGold);
  EXPECT_FALSE(Shown(Menu().goldGo)) << "a window closing does not bring it back";
  LogInAs("bob");
  EXPECT_TRUE(Shown(Menu().goldGo));
  EXPECT_EQ(label->text, std::to_string(fresh));
}

TEST_F(DesktopLoginTest, AVideoWatchedToTheEndRewardsAndCountsOnceAndOneClosedEarlyNeither) {
  StartWith(false);
  LogInAs("carol");
  AdManager& ads = AdManager::instance();
  int counted = 0, rewards = 0;
  // The handler already installed is kept and called from the new one, so the game's own counting
  // still runs.
  auto counting = ads.onVideoWatched;
  ads.onVideoWatched = [&] {
    ++counted;
    if (counting) counting();
  };
  // One second of video, so the 1.2 seconds of frames below run past its end.
  engine::VideoStandIn::seconds = 1;

  ASSERT_TRUE(ads.ShowVideo("101510624", [&] { ++rewards; }));
  // The refused call would add 100, so a callback kept by mistake gives 101 and not 1.
  EXPECT_FALSE(ads.ShowVideo("101510625", [&] { rewards += 100; })) << "a second video while one shows";
  Frames(engine::VideoStandIn::seconds + 0.2f);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(counted, 1);
  EXPECT_FALSE(ads.IsShowingVideo());

  ASSERT_TRUE(ads.ShowVideo("101510625", [&] { ++rewards; }));
  Frames(0.3f);
  TapNode(engine::DesktopSdk::Video().closeButton());
  // Runs on for a full video length after the close, to show that no late end of the closed video
  // pays out.
  Frames(engine::VideoStandIn::seconds);
  EXPECT_EQ(rewards, 1) << "closed early: no reward";
  EXPECT_EQ(counted, 1) << "and not counted";
  EXPECT_EQ(FloatWindow::instance()->text->text, AdManager::kClosedEarly) << "and the player is told why";
  EXPECT_FALSE(ads.IsShowingVideo());
}

TEST_F(DesktopLoginTest, ThePanelTakesOnlyANameAndASecondLoginIsIgnored) {
  // The field takes typing where it stands (a page brings a phone's keyboard up
  // for a press there), and nowhere once the panel has gone.
  std::vector<bool> told;
  engine::Input::onTextEntry = [&](bool typing) { told.push_back(typing); };
  // Clears the callback on every way out, a failed ASSERT included, because it refers to the local
  // vector. Declared after that vector, it is destroyed before it.
  struct Untold {
    ~Untold() { engine::Input::onTextEntry = nullptr; }
  } untold;
  StartWith(false);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(told, std::vector<bool>{true});
  // Taken while the panel exists; the same point is tried again once the panel has gone.
  const SDL_Point field = Pixel(Panel()->Find("content/name")->position());
  EXPECT_TRUE(engine::Input::Instance().TextEntryAt(field.x + 100, field.y));
  EXPECT_FALSE(engine::Input::Instance().TextEntryAt(field.x, field.y + 60)) << "under the field";
  TapNode(PanelButton("login"));
  EXPECT_NE(Panel(), nullptr) << "no empty name";
  EXPECT_EQ(TextOf(Panel()->Find("content/hint"))->text, engine::DesktopLoginPanel::kAskName);

  Type("ab c-d|");
  EXPECT_EQ(Field(), "abcd|") << "only letters, digits and _ are kept; the bar is the caret";

  // The panel's dim keeps the menu's login button from being pressed; the menu shown
  // again (as after a round) starts the login as well.
  engine::LogCapture log;
  WindowManager::instance().ShowWindow(WindowType::MenuWindow);
  Frames(0.2f);
  EXPECT_TRUE(log.Contains("already under way"));
  int panels = 0;
  // Counts the root's children one by one, as Find would hide a second panel. A child already
  // destroyed but still listed does not count.
  for (const auto& child : app_->root()->children())
    if (child->name == "desktopLogin" && !child->isDestroyed()) ++panels;
  EXPECT_EQ(panels, 1);

  TapNode(PanelButton("close"));
  Frames(0.2f);
  EXPECT_EQ(Panel(), nullptr);
  // One start and one end of typing: the ignored second login must not announce the field again.
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_FALSE(engine::Input::Instance().TextEntryAt(field.x, field.y));
  EXPECT_FALSE(Menu().m_isLogin) << "a cancel leaves the player out";
  EXPECT_TRUE(Shown(Menu().loginPanel));
  TapNode(Menu().loginPanel->Find("login"));
  EXPECT_NE(Panel(), nullptr) << "the login button tries again";
}

TEST(DesktopLoginName, TypedTextKeepsOnlyNameCharactersUpToTheLimit) {
  struct Case {
    const char* current;
    const char* typed;
    const char* kept;
  };
  // The typed text is filtered and then added to the current one. In the last row 15 characters
  // leave room for one more, so p is kept and q dropped.
  const Case cases[] = {
      {"", "alice", "alice"},
      {"al", "i ce", "alice"},
      {"", "a|b&c=d", "abcd"},
      {"", "名字x", "x"},
      {"", "Snake_Case9", "Snake_Case9"},
      {"abcdefghijklmno", "pq", "abcdefghijklmnop"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::DesktopLoginPanel::Filter(c.current, c.typed), c.kept) << c.current << " + " << c.typed;
  EXPECT_EQ(engine::DesktopLoginPanel::Filter("", std::string(40, 'z')).size(),
            engine::DesktopLoginPanel::kMaxName);
}

}  // namespace
}  // namespace bm
