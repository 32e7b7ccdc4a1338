/*
 * Drives the window framework without a display, from a request to a shown, hidden, closed or
 * failed window. Requests go through WindowManager or straight to WindowFactory, which builds a
 * window over a view read from a temporary assets folder; the creation finishes in later frames,
 * so tests step the app before they look at the result. Two probe classes stand in for the game's
 * windows and write their calls into a shared log, whose order is what many tests compare. The
 * managers are singletons, so the world is reset around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/TempAssets.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "frame/EventManager.h"
#include "frame/Main.h"
#include "frame/ProbeWindow.h"
#include "frame/Timer.h"
#include "frame/emptyMono.h"
#include "frame/window/PanelManager.h"
#include "frame/window/UIHelper.h"
#include "frame/window/WindowFactory.h"
#include "frame/window/WindowManager.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

using test::ProbeA;
using test::ProbeB;

// Two probe windows in the places of the settings and pause windows, with
// their views in an assets folder of the test's own.
class WindowFrameworkTest : public ::testing::Test {
 protected:
  std::unique_ptr<TempAssets> assets;
  // Owns the node tree, so canvas and the nodes the tests look up are valid only while it lives.
  std::unique_ptr<engine::App> app;
  engine::Node* canvas = nullptr;
  // Shared by both probes. Entries have the form "setting:init" or "setting:show first", with the
  // name given to Install in front.
  test::ProbeLog probes;

  // The reset comes first, so nothing from an earlier test reaches the new app. The views are
  // written before a test can ask for a window.
  void SetUp() override {
    test::ResetWorld();
    assets = std::make_unique<TempAssets>();
    assets->Write("Prefab/View/Setting.json", test::ProbeView("Setting"));
    assets->Write("Prefab/View/Pause.json", test::ProbeView("Pause"));
    app = std::make_unique<engine::App>(engine::AppOptions{.headless = true});
    canvas = app->root()->CreateChild("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // The last argument is the sorting order that the window's panel gets: 2 here, as the first
    // test checks.
    ProbeA::Install(WindowType::SettingWindow, probes, "setting", 2);
    ProbeB::Install(WindowType::PauseWindow, probes, "pause", 4);
  }
  // The world is reset while the app and its nodes still exist; the app goes next and the folder
  // it read from goes last.
  void TearDown() override {
    test::ResetWorld();
    app.reset();
    assets.reset();
  }
  // A new window needs frames to load. The tests step two after a request before they expect it to
  // be there.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) app->Step(1.0f / 60);
  }
  WindowManager& windows() { return WindowManager::instance(); }
  // Counts direct children of the canvas. A node already marked as destroyed may still be in the
  // list, so it is left out.
  int PanelsNamed(const std::string& name) const {
    int n = 0;
    for (auto& c : canvas->children()) n += c->name == name && !c->isDestroyed();
    return n;
  }
};

TEST_F(WindowFrameworkTest, TwoRequestsInOneFrameMakeOneWindowAndTheSecondParametersAreLost) {
  windows().ShowWindow(WindowType::SettingWindow, Param::Make("first"));
  windows().ShowWindow(WindowType::SettingWindow, Param::Make("second"));
  // While the type is marked as being created, a further request for it is dropped together with
  // its parameters. The window itself is not registered until its view has loaded.
  EXPECT_TRUE(WindowFactory::instance().IsCreating(WindowType::SettingWindow));
  EXPECT_EQ(windows().GetWindow(WindowType::SettingWindow), nullptr);
  Frames(2);

  EXPECT_EQ(probes.constructed, 1);
  EXPECT_EQ(probes.calls, (std::vector<std::string>{"setting:init", "setting:regist", "setting:show first"}));
  EXPECT_TRUE(windows().isShow(WindowType::SettingWindow));
  EXPECT_FALSE(WindowFactory::instance().IsCreating(WindowType::SettingWindow));
  // The view sits under "Canvas" as bundle + "Panel", at the origin, on the UI layer.
  ASSERT_EQ(PanelsNamed("settingPanel"), 1);
  Window* w = windows().GetWindow(WindowType::SettingWindow);
  EXPECT_EQ(w, ProbeA::instance());
  EXPECT_EQ(w->m_gameObject->parent(), canvas);
  EXPECT_EQ(w->m_gameObject->localPosition, engine::Vec3::Zero());
  EXPECT_EQ(w->m_gameObject->layer, 5);
  EXPECT_EQ(w->Name(), "SettingWindow");
  ASSERT_NE(w->m_panel, nullptr);
  EXPECT_TRUE(w->m_panel->overrideSorting);
  EXPECT_EQ(w->m_panel->sortingOrder, 2);
  ASSERT_NE(w->m_mono, nullptr);
  EXPECT_EQ(w->m_mono->node(), w->m_gameObject);
  // One listener: the dropped request did not lead to a second registration.
  EXPECT_EQ(EventManager::instance().CountUIEvents(UIEventType::ShowMsgBox), 1);
}

TEST_F(WindowFrameworkTest, ShowingAShownWindowRunsOnShowAgainAndHandlesRunAroundTheShow) {
  std::vector<std::string> order;
  // Notes the latest probe call at the moment the handle runs, which shows whether the show came
  // before or after it.
  auto handle = [&](const EventParam&) { order.push_back(probes.calls.back()); };
  WindowFactory::instance().CreateWindow(WindowType::SettingWindow, handle, true, Param::Make("1"));
  Frames(2);
  // A new window: the handle runs after it is shown.
  EXPECT_EQ(order, std::vector<std::string>{"setting:show 1"});

  // No frame is stepped from here on: for a window that exists, the request takes effect inside
  // the call.
  windows().ShowWindow(WindowType::SettingWindow, Param::Make("2"));
  EXPECT_EQ(probes.Count("setting:show 2"), 1);
  // An existing window: the handle runs before it is shown.
  WindowFactory::instance().CreateWindow(WindowType::SettingWindow, handle, true, Param::Make("3"));
  // The handle saw "show 2" as the latest call, so "show 3" had not happened yet.
  EXPECT_EQ(order.back(), "setting:show 2");
  EXPECT_EQ(probes.calls.back(), "setting:show 3");
  EXPECT_EQ(probes.constructed, 1);
  EXPECT_EQ(probes.Count("setting:init"), 1);

  // Asked hidden, an existing window hides and its handle is not called.
  WindowFactory::instance().CreateWindow(WindowType::SettingWindow, handle, false, {});
  // Still two entries, from the requests with "1" and "3"; ShowWindow with "2" passed no handle.
  EXPECT_EQ(order.size(), 2u);
  EXPECT_FALSE(windows().isShow(WindowType::SettingWindow));
  EXPECT_FALSE(windows().GetWindow(WindowType::SettingWindow)->m_gameObject->activeSelf());
}

TEST_F(WindowFrameworkTest, CloseThenShowBuildsANewWindowOnAFreshView) {
  windows().ShowWindow(WindowType::SettingWindow);
  Frames(2);
  Window* first = windows().GetWindow(WindowType::SettingWindow);
  engine::Node* oldView = first->m_gameObject;
  // Watches the old node without keeping it alive. Once the view may be gone, only this is asked
  // and oldView is not touched.
  std::weak_ptr<void> oldViewLife = oldView->lifetime();

  // Closing takes the window out of the registry at once, unlike hiding, after which GetWindow
  // still finds it.
  windows().CloseWindow(WindowType::SettingWindow);
  EXPECT_EQ(windows().GetWindow(WindowType::SettingWindow), nullptr);
  EXPECT_FALSE(windows().isShow(WindowType::SettingWindow));
  // The old view lingers, hidden, until the type is created again.
  EXPECT_FALSE(oldView->activeSelf());
  EXPECT_EQ(PanelsNamed("settingPanel"), 1);

  windows().ShowWindow(WindowType::SettingWindow, Param::Make("again"));
  Frames(2);
  Window* second = windows().GetWindow(WindowType::SettingWindow);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(ProbeA::instance(), second);
  EXPECT_EQ(probes.constructed, 2);
  EXPECT_EQ(probes.Count("setting:init"), 2);
  EXPECT_EQ(probes.calls.back(), "setting:show again");
  // The new creation removed the lingering view, so there is still just one panel under the canvas
  // and it belongs to the new window.
  EXPECT_TRUE(oldViewLife.expired());
  EXPECT_EQ(PanelsNamed("settingPanel"), 1);
  EXPECT_NE(second->m_gameObject, nullptr);
  EXPECT_TRUE(second->m_gameObject->activeInHierarchy());
}

TEST_F(WindowFrameworkTest, HiddenWindowsGetNoUpdateButEveryWindowGetsItsLateUpdateThenTimersRun) {
  windows().ShowWindow(WindowType::SettingWindow);
  WindowFactory::instance().CreateWindow(WindowType::PauseWindow, nullptr, false, {});
  Frames(2);
  ASSERT_EQ(windows().m_winList.size(), 2u);
  // Drops the calls made during creation, so the log below holds one update round only.
  probes.calls.clear();
  // A duration of 0 makes the timer due on the next timer pass, so its entry marks where that pass
  // falls in the round.
  Timer::instance().AddTimer(
      0, [&] { probes.calls.push_back("timer"); }, 1);

  // The manager is called directly, one phase after the other. As "timer" stands before both late
  // updates, the timer pass belongs to OnUpdate and comes after the windows' own updates.
  windows().OnUpdate();
  windows().OnLateUpdate();
  EXPECT_EQ(probes.calls,
            (std::vector<std::string>{"setting:update", "timer", "setting:late", "pause:late"}));
}

TEST_F(WindowFrameworkTest, CloseAllHidesEveryWindowButKeepsThemRegistered) {
  windows().ShowWindow(WindowType::SettingWindow);
  windows().ShowWindow(WindowType::PauseWindow);
  Frames(2);
  // The list names the types to leave open, so only the settings window is hidden.
  windows().CloseAllWIndows({WindowType::PauseWindow});
  EXPECT_FALSE(windows().isShow(WindowType::SettingWindow));
  EXPECT_TRUE(windows().isShow(WindowType::PauseWindow));
  // Shown again so that the call without a list has both windows to hide.
  windows().ShowWindow(WindowType::SettingWindow);
  windows().CloseAllWindows();
  EXPECT_FALSE(windows().isShow(WindowType::SettingWindow));
  EXPECT_FALSE(windows().isShow(WindowType::PauseWindow));
  EXPECT_NE(windows().GetWindow(WindowType::SettingWindow), nullptr);
  EXPECT_NE(windows().GetWindow(WindowType::PauseWindow), nullptr);
  // The flag has to be down again afterwards, since requests made while all windows are being
  // closed are refused.
  EXPECT_FALSE(windows().m_isCloseingAll);
}

TEST_F(WindowFrameworkTest, ACreationRefusedWhileClosingAllFreesItsTypeForLaterRequests) {
  windows().ShowWindow(WindowType::SettingWindow);
  Frames(2);
  // Hiding the settings asks for the pause window while every window is being closed.
  ProbeA::onHide = [this] { windows().ShowWindow(WindowType::PauseWindow); };
  windows().CloseAllWindows();
  // The hook is static and holds this test's object, so it is taken away before another hide can
  // run it.
  ProbeA::onHide = nullptr;
  Frames(2);
  EXPECT_EQ(windows().GetWindow(WindowType::PauseWindow), nullptr);
  // Were the type still marked as being created, the request below would be dropped like a
  // duplicate and the window could not be opened again.
  EXPECT_FALSE(WindowFactory::instance().IsCreating(WindowType::PauseWindow));

  windows().ShowWindow(WindowType::PauseWindow);
  Frames(2);
  EXPECT_TRUE(windows().isShow(WindowType::PauseWindow));
}

TEST_F(WindowFrameworkTest, AMissingViewOrClassEndsTheCreationAndALaterRequestTriesAgain) {
  engine::LogCapture log;
  // SetUp wrote this view; without it the creation starts but finds nothing to load.
  std::filesystem::remove(assets->dir() + "/Prefab/View/Pause.json");
  windows().ShowWindow(WindowType::PauseWindow);
  Frames(2);
  EXPECT_EQ(windows().GetWindow(WindowType::PauseWindow), nullptr);
  EXPECT_FALSE(WindowFactory::instance().IsCreating(WindowType::PauseWindow));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no view for pause"), 1);
  EXPECT_EQ(PanelsNamed("pausePanel"), 0);
  // The dropped window object is not left behind as the class's instance.
  EXPECT_EQ(ProbeB::instance(), nullptr);

  assets->Write("Prefab/View/Pause.json", test::ProbeView("Pause"));
  // Resources are reset after the file is back and before the retry asks for the view.
  engine::Resources::Reset();
  windows().ShowWindow(WindowType::PauseWindow);
  Frames(2);
  EXPECT_TRUE(windows().isShow(WindowType::PauseWindow));

  // A type without a window class says so and stays free.
  WindowFactory::instance().SetConstructor(WindowType::TaskWindow, nullptr);
  // With no constructor the request fails inside the call, so the error and the free type can be
  // checked without stepping a frame.
  windows().ShowWindow(WindowType::TaskWindow);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "TaskWindow (21) has no window class yet"), 1);
  EXPECT_FALSE(WindowFactory::instance().IsCreating(WindowType::TaskWindow));
}

TEST_F(WindowFrameworkTest, LoadingClearsOldRegistrationsBeforeTheFirstInit) {
  windows().ShowWindow(WindowType::SettingWindow);
  // A registration the window made before its view arrived must not survive the load.
  ProbeA::onInit = [] { EXPECT_EQ(EventManager::instance().CountUIEvents(UIEventType::ShowMsgBox), 0); };
  // The check inside onInit runs during these frames, between the clearing and the window's own
  // registration.
  Frames(2);
  Window* w = windows().GetWindow(WindowType::SettingWindow);
  // Only the registration made after init counts; one left from before the load would make this 2.
  EXPECT_EQ(EventManager::instance().CountUIEvents(UIEventType::ShowMsgBox), 1);
  int calls = 0;
  // Registered through the window, so the window's hide removes it: the first notification
  // arrives, the second does not, and calls stays at 1.
  w->RegistEvent(UIEventType::GameStart, [&](const EventParam&) { ++calls; });
  EventManager::instance().NotifyUIEvent(UIEventType::GameStart);
  windows().HideWindow(WindowType::SettingWindow);
  EventManager::instance().NotifyUIEvent(UIEventType::GameStart);
  EXPECT_EQ(calls, 1);
}

// An exception from the hide hook does not reach the caller. It is logged, and the window stays
// registered but counts as neither loaded nor initialised.
TEST_F(WindowFrameworkTest, AFailingHideLeavesTheWindowUnloadedAndLaterRequestsDoNothing) {
  windows().ShowWindow(WindowType::SettingWindow);
  Frames(2);
  // Starts after the creation, so only messages from the failing hide onwards are captured.
  engine::LogCapture log;
  ProbeA::onHide = [] { throw std::runtime_error("broken hide"); };
  windows().HideWindow(WindowType::SettingWindow);
  // Without the hook a later hide would work, so the request below does nothing because of the
  // window's state and not because of a new exception.
  ProbeA::onHide = nullptr;
  Window* w = windows().GetWindow(WindowType::SettingWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsLoad());
  EXPECT_FALSE(w->m_isInit);
  EXPECT_FALSE(w->IsShow());
  EXPECT_GE(log.Count(engine::LogLevel::Error, "broken hide"), 1);
  probes.calls.clear();
  WindowFactory::instance().CreateWindow(WindowType::SettingWindow, nullptr, true, {});
  // Neither an init nor a show was run: the request finds the registered window, sees that it is
  // not loaded and stops there.
  EXPECT_TRUE(probes.calls.empty());
  EXPECT_FALSE(w->IsShow());
}

// Hiding an active node shrinks it to a tiny scale, while hiding an inactive one changes nothing.
// Showing makes the node active and sets its scale to one, whatever it was before.
TEST_F(WindowFrameworkTest, SetActiveHidesByScaleAndKeepsTheNodeActive) {
  struct Case {
    bool activeBefore;
    bool ask;
    bool activeAfter;
    engine::Vec3 scaleAfter;
  };
  const engine::Vec3 tiny{0.0001f, 0.0001f, 0.001f};
  // A scale other than one, so that a reset to one can be told from no change.
  const engine::Vec3 untouched{2, 2, 2};
  for (const Case& c : {Case{true, false, true, tiny}, Case{true, true, true, engine::Vec3::One()},
                        Case{false, true, true, engine::Vec3::One()}, Case{false, false, false, untouched}}) {
    // Each row gets a node of its own, so no scale or active state carries over.
    engine::Node* n = canvas->CreateChild("n");
    n->SetActive(c.activeBefore);
    n->localScale = untouched;
    UIHelper::instance().SetActive(n, c.ask);
    EXPECT_EQ(n->activeSelf(), c.activeAfter) << c.activeBefore << " " << c.ask;
    EXPECT_EQ(n->localScale, c.scaleAfter) << c.activeBefore << " " << c.ask;
  }
  UIHelper::instance().SetActive(nullptr, true);  // nothing to do, and no crash
}

TEST_F(WindowFrameworkTest, FindAnswersFromItsCacheBeforeSearchingTheView) {
  windows().ShowWindow(WindowType::SettingWindow);
  Frames(2);
  Window* w = windows().GetWindow(WindowType::SettingWindow);
  engine::Node* view = w->m_gameObject;
  engine::Node* box = view->Find("box");
  // The view has two nodes named "a", one inside box and one at the top. The test depends on their
  // being different nodes.
  engine::Node* inner = view->Find("box/a");
  engine::Node* outer = view->Find("a");
  ASSERT_NE(inner, outer);

  // This search fills the cache under the path "a" alone, without the parent it was searched from.
  EXPECT_EQ(w->Find(box, "a"), inner);
  // "a" was found under box once, so that is the answer, though the view has its own "a".
  EXPECT_EQ(w->Find("a"), inner);
  EXPECT_EQ(w->Find<engine::Text>("a"), inner->GetComponent<engine::Text>());
  EXPECT_EQ(w->Find("box", "a"), inner);
  // The whole path is what is looked up, so the cached "a" does not redirect a path that begins
  // with it.
  EXPECT_EQ(w->Find("a/leaf"), view->Find("a/leaf"));
  // An empty path, a null parent, an unknown parent and a missing component each give null.
  EXPECT_EQ(w->Find(""), nullptr);
  EXPECT_EQ(w->Find(nullptr, "a"), nullptr);
  EXPECT_EQ(w->Find("nowhere", "a"), nullptr);
  EXPECT_EQ(w->Find<engine::Text>("box"), nullptr);

  // A cached node that was destroyed is looked for again.
  engine::Node::Destroy(inner);
  // Lets the destruction finish. The cached entry is then dead, and the new search from the view
  // finds the top "a".
  Frames(1);
  EXPECT_EQ(w->Find("a"), outer);
}

TEST_F(WindowFrameworkTest, InitCreatesTheFloatWindowHiddenAndResolvesOnceItHasLoaded) {
  // The fixture's folder has only the Setting and Pause views, so the assets directory is changed
  // before the float window is asked for.
  engine::Paths::SetAssetsDir("");
  engine::Resources::Reset();
  int resolved = 0;
  windows().Init([&] { ++resolved; });
  // Init returns before the window has loaded; the callback comes during the frames that follow.
  EXPECT_EQ(resolved, 0);
  Frames(2);
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(windows().m_PreLoadWindow, std::vector<WindowType>{WindowType::FloatWindow});
  Window* w = windows().GetWindow(WindowType::FloatWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsLoad());
  // Preloading leaves the window loaded and registered but hidden, ready for a later show.
  EXPECT_FALSE(w->IsShow());
  EXPECT_EQ(w->m_gameObject->name, "FloatPanel");
  EXPECT_EQ(w->m_panel->sortingOrder, 50);

  // A second Init starts over with a fresh registry and still resolves.
  windows().Init([&] { ++resolved; });
  Frames(2);
  EXPECT_EQ(resolved, 2);
  // Still one entry: the second Init rebuilt the list and did not add to it.
  EXPECT_EQ(windows().m_PreLoadWindow.size(), 1u);
}

TEST_F(WindowFrameworkTest, RegainingFocusClosesTheRatingWindowAndRefreshesTheMenu) {
  assets->Write("Prefab/View/Vote.json", test::ProbeView("Vote"));
  assets->Write("Prefab/View/Menu.json", test::ProbeView("Menu"));
  // Install puts the same two probe classes in the places of other window types, with the bundle
  // names that match the views just written.
  ProbeA::Install(WindowType::VoteWindow, probes, "Vote", 7);
  ProbeB::Install(WindowType::MenuWindow, probes, "Menu", 1);
  engine::Node* start = app->root()->CreateChild("Start");
  start->AddComponent<Main>();
  // Gives Main time to start before the test opens its own windows.
  Frames(4);
  windows().ShowWindow(WindowType::VoteWindow);
  windows().ShowWindow(WindowType::MenuWindow);
  Frames(2);
  int refreshes = 0;
  windows()
      .GetWindow(WindowType::MenuWindow)
      ->RegistEvent(UIEventType::RefreshLeftTime, [&](const EventParam&) { ++refreshes; });

  // Losing focus does nothing; the work is done when it comes back.
  app->NotifyFocus(false);
  EXPECT_TRUE(windows().isShow(WindowType::VoteWindow));
  EXPECT_EQ(refreshes, 0);
  app->NotifyFocus(true);
  // The rating window is closed and not just hidden, so it is gone from the registry.
  EXPECT_EQ(windows().GetWindow(WindowType::VoteWindow), nullptr);
  EXPECT_EQ(refreshes, 1);
  // With the menu hidden there is nothing to refresh.
  windows().HideWindow(WindowType::MenuWindow);
  // Hiding the menu also dropped its registrations, so the count stays at 1 in any case.
  app->NotifyFocus(true);
  EXPECT_EQ(refreshes, 1);
}

// Each "_pad" is removed, not just the last, so "a_pad_pad" gives "aPanel". The case of the name
// is kept.
TEST(PanelName, DropsPadAndAddsPanel) {
  EXPECT_EQ(PanelManager::PanelName("setting"), "settingPanel");
  EXPECT_EQ(PanelManager::PanelName("Game_pad"), "GamePanel");
  EXPECT_EQ(PanelManager::PanelName("a_pad_pad"), "aPanel");
}

}  // namespace
}  // namespace bm
