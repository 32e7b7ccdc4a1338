/*
 * Exercises the event bus, which carries two kinds of events: UI events registered for a window
 * and delivered only while it is shown, and manager events registered under a numeric owner.
 * Handlers append to local lists or counters, and the tests compare these after each raise. Much
 * of the work goes into handlers that add, remove, raise or throw while a raise is under way. The
 * last tests cover EventParam, the typed list of values that a raise hands to its handlers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/window/Window.h"

using namespace bm;

namespace {

// The bus is a singleton shared by all tests, so it is reset on both sides of each one. Without
// that, a test could inherit registrations, or leave handlers behind that refer to its dead
// locals.
class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override { Singletons::ResetAll(); }
  void TearDown() override { Singletons::ResetAll(); }
  EventManager& bus() { return EventManager::instance(); }
};

// Sets the shown flag directly, so a test can show or hide a window without opening it.
struct TestWindow : Window {
  explicit TestWindow(bool shown) { m_isShow = shown; }
};

TEST_F(EventBusTest, UIEventReachesOnlyShownWindowsInRegistrationOrder) {
  TestWindow a(true), b(true);
  std::vector<std::string> calls;
  a.RegistEvent(UIEventType::DoMerge, [&](const EventParam&) { calls.push_back("a"); });
  b.RegistEvent(UIEventType::DoMerge, [&](const EventParam&) { calls.push_back("b"); });
  a.RegistEvent(UIEventType::ScoreUp, [&](const EventParam&) { calls.push_back("a-score"); });

  bus().NotifyUIEvent(UIEventType::DoMerge);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

  calls.clear();
  // Only the flag changes. The registrations stay on the bus, which is why "a" can hear events
  // again later without registering anew.
  a.m_isShow = false;
  bus().NotifyUIEvent(UIEventType::DoMerge);
  bus().NotifyUIEvent(UIEventType::ScoreUp);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"})) << "a hidden window's handlers are passed over";

  calls.clear();
  a.m_isShow = true;
  bus().NotifyUIEvent(UIEventType::ScoreUp);
  EXPECT_EQ(calls, (std::vector<std::string>{"a-score"})) << "shown again, it hears the next raise";

  bus().NotifyUIEvent(UIEventType::Restart);  // nobody registered: nothing happens
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventBusTest, SameRegistrationTwiceRunsTwiceAndEveryHandlerSeesTheSamePayload) {
  TestWindow w(true);
  std::vector<int> seen;
  auto handler = [&](const EventParam& p) { seen.push_back(Param::Get<int>(p, 0)); };
  // Nothing is merged: the same window, type and handler make two registrations. Both calls must
  // read 40, so the first may not use up the payload.
  bus().RegistEvent(UIEventType::ScoreUp, &w, handler);
  bus().RegistEvent(UIEventType::ScoreUp, &w, handler);
  bus().NotifyUIEvent(UIEventType::ScoreUp, Param::Make(40));
  EXPECT_EQ(seen, (std::vector<int>{40, 40}));
}

TEST_F(EventBusTest, ManagerEventsIgnoreWindowsAndRemoveOnlyTheGivenOwner) {
  std::vector<int> calls;
  // The last argument is the owner. Handlers record the owner's number, or 70 for owner 7's second
  // event, so `calls` shows both who ran and for which event.
  bus().RegistEvent(
      MgrEventType::RefreshGold, [&](const EventParam&) { calls.push_back(7); }, 7);
  bus().RegistEvent(
      MgrEventType::RefreshGold, [&](const EventParam&) { calls.push_back(8); }, 8);
  bus().RegistEvent(
      MgrEventType::AddGold, [&](const EventParam&) { calls.push_back(70); }, 7);

  bus().NotifyEvent(MgrEventType::RefreshGold);
  EXPECT_EQ(calls, (std::vector<int>{7, 8}));

  bus().RemoveEvent(MgrEventType::RefreshGold, 7);
  calls.clear();
  bus().NotifyEvent(MgrEventType::RefreshGold);
  bus().NotifyEvent(MgrEventType::AddGold);
  EXPECT_EQ(calls, (std::vector<int>{8, 70})) << "owner 7 keeps its other event; owner 8 keeps this one";
}

TEST_F(EventBusTest, RemovalByTypeByWindowAndWindowDestruction) {
  TestWindow a(true);
  auto b = std::make_unique<TestWindow>(true);
  int aMerge = 0, bMerge = 0, aScore = 0, bScore = 0;
  a.RegistEvent(UIEventType::DoMerge, [&](const EventParam&) { ++aMerge; });
  a.RegistEvent(UIEventType::ScoreUp, [&](const EventParam&) { ++aScore; });
  b->RegistEvent(UIEventType::DoMerge, [&](const EventParam&) { ++bMerge; });
  b->RegistEvent(UIEventType::ScoreUp, [&](const EventParam&) { ++bScore; });

  // A window's RemoveEvent(type) takes that type off the bus for every window.
  a.RemoveEvent(UIEventType::DoMerge);
  bus().NotifyUIEvent(UIEventType::DoMerge);
  EXPECT_EQ(aMerge + bMerge, 0);
  EXPECT_EQ(bus().CountUIEvents(UIEventType::DoMerge), 0);

  // RemoveEvents() takes only its own.
  a.RemoveEvents();
  // The window keeps a list of its registrations besides the bus, and both have to be emptied
  // together.
  EXPECT_TRUE(a.m_eventList.empty());
  bus().NotifyUIEvent(UIEventType::ScoreUp);
  EXPECT_EQ(aScore, 0);
  EXPECT_EQ(bScore, 1);

  // A destroyed window leaves nothing behind that points at it.
  b.reset();
  // The entry of "a" went with RemoveEvents, so the one left was b's; destroying the window takes
  // the count from 1 to 0.
  EXPECT_EQ(bus().CountUIEvents(UIEventType::ScoreUp), 0);
  bus().NotifyUIEvent(UIEventType::ScoreUp);
  EXPECT_EQ(bScore, 1);
}

// Handlers that change the list while a raise walks it. Registrations are A, B, C of
// one manager event (owners 1, 2, 3); A's handler does `change` on its first call.
// A raise walks the registrations that existed when it began: none is skipped,
// a removed one is not called afterwards, an added one waits for the next raise.
TEST_F(EventBusTest, HandlersChangingTheListDuringARaise) {
  struct Case {
    const char* name;
    int changer;  // owner whose handler makes the change
    // Gets the bus and the current log, so that a change can register a handler that writes to the
    // same log.
    std::function<void(EventManager&, std::vector<std::string>&)> change;
    std::vector<std::string> firstRaise;
    std::vector<std::string> secondRaise;
  };
  const MgrEventType ev = MgrEventType::RefreshGold;
  // The name is copied into the handler, which outlives this call; the log is held by reference
  // and must outlive the registration.
  auto handlerFor = [](std::string name, std::vector<std::string>& log) {
    return [name, &log](const EventParam&) { log.push_back(name); };
  };
  std::vector<Case> cases = {
      {"removes itself",
       1,
       [&](EventManager& b, auto&) { b.RemoveEvent(ev, 1); },
       {"A", "B", "C"},
       {"B", "C"}},
      {"removes the next one",
       1,
       [&](EventManager& b, auto&) { b.RemoveEvent(ev, 2); },
       {"A", "C"},
       {"A", "C"}},
      {"removes an earlier one",
       2,
       [&](EventManager& b, auto&) { b.RemoveEvent(ev, 1); },
       {"A", "B", "C"},
       {"B", "C"}},
      {"removes every owner",
       1,
       [&](EventManager& b, auto&) {
         // A is already running and finishes, but B and C are gone before the walk gets to them.
         // The first raise therefore logs only A, and the second logs nothing.
         for (int id : {1, 2, 3}) b.RemoveEvent(ev, id);
       },
       {"A"},
       {}},
      {"adds one",
       2,
       [&](EventManager& b, std::vector<std::string>& log) { b.RegistEvent(ev, handlerFor("D", log), 4); },
       {"A", "B", "C"},
       {"A", "B", "C", "D"}},
      {"raises again and removes the next one",
       1,
       [&](EventManager& b, auto&) {
         // The outer raise logs A and the inner one logs A and C, then the outer walk goes on to
         // C: A, A, C, C. B is removed before the inner raise, so neither walk may call it.
         b.RemoveEvent(ev, 2);
         b.NotifyEvent(ev);  // the inner raise must not see B either
       },
       {"A", "A", "C", "C"},
       {"A", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Handlers of the previous case refer to its `log` and `changed`, which no longer exist, so
    // the bus is emptied before anything is raised again.
    Singletons::ResetAll();
    EventManager& b = bus();
    std::vector<std::string> log;
    bool changed = false;
    const char* names[] = {"A", "B", "C"};
    for (int id = 1; id <= 3; ++id) {
      std::string name = names[id - 1];
      // `name` and `id` are copied because they end with each pass of this loop, while the handler
      // runs after it. The other captures live until the end of the case.
      b.RegistEvent(
          ev,
          [&, name, id](const EventParam&) {
            log.push_back(name);
            if (id == c.changer && !changed) {
              // Set before the change runs. In the last case the change raises the event again and
              // A is called a second time; with the flag still false it would make the change
              // again and recurse without end.
              changed = true;
              c.change(b, log);
            }
          },
          id);
    }
    b.NotifyEvent(ev);
    EXPECT_EQ(log, c.firstRaise);
    log.clear();
    // The change is not repeated, so this raise shows the list it left behind: a handler added
    // during the first raise is now called, and removed ones stay away.
    b.NotifyEvent(ev);
    EXPECT_EQ(log, c.secondRaise);
  }
}

TEST_F(EventBusTest, WindowRemovingItsEventsDuringARaiseDoesNotHideTheNextWindow) {
  TestWindow a(true), b(true);
  std::vector<std::string> calls;
  a.RegistEvent(UIEventType::Relive, [&](const EventParam&) {
    calls.push_back("a");
    // Clears the window's registrations while its own handler runs. The walk must still reach "b"
    // in this raise, and the second raise finds only "b", which gives a, b, b.
    a.RemoveEvents();
  });
  b.RegistEvent(UIEventType::Relive, [&](const EventParam&) { calls.push_back("b"); });
  bus().NotifyUIEvent(UIEventType::Relive);
  bus().NotifyUIEvent(UIEventType::Relive);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(EventBusTest, AThrowingHandlerReachesTheRaiserAndLeavesTheBusUsable) {
  std::vector<int> calls;
  bus().RegistEvent(
      MgrEventType::AddGold,
      [&](const EventParam&) {
        calls.push_back(1);
        // Removes itself before throwing, so the test can tell whether a change made during a
        // broken-off raise is kept.
        bus().RemoveEvent(MgrEventType::AddGold, 1);
        throw std::runtime_error("boom");
      },
      1);
  bus().RegistEvent(
      MgrEventType::AddGold, [&](const EventParam&) { calls.push_back(2); }, 2);
  EXPECT_THROW(bus().NotifyEvent(MgrEventType::AddGold), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<int>{1})) << "the failure ends the walk";
  EXPECT_EQ(bus().CountMgrEvents(MgrEventType::AddGold), 1) << "the removal made before the throw holds";
  // A raise after the exception has to work like any other: handler 1 is gone, and handler 2,
  // which the failed walk never reached, now runs.
  bus().NotifyEvent(MgrEventType::AddGold);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(EventBusTest, RegistrationsWithoutWindowOrHandlerAreRefused) {
  engine::LogCapture logs;
  TestWindow w(true);
  // Each of these three calls lacks one thing: the window, the UI handler, the manager handler.
  // Each is refused with one error, hence the count of 3.
  bus().RegistEvent(UIEventType::DoMerge, nullptr, [](const EventParam&) {});
  bus().RegistEvent(UIEventType::DoMerge, &w, EventManager::VoidHandle{});
  bus().RegistEvent(MgrEventType::AddGold, EventManager::VoidHandle{}, 1);
  EXPECT_EQ(bus().CountUIEvents(UIEventType::DoMerge), 0);
  EXPECT_EQ(bus().CountMgrEvents(MgrEventType::AddGold), 0);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error, "RegistEvent"), 3);
  bus().NotifyUIEvent(UIEventType::DoMerge);  // and raising is still harmless
}

TEST_F(EventBusTest, EnumValuesAreTheStoredIntegers) {
  // Pins the numbers behind a few enumerators. Inserting or reordering entries ahead of them would
  // shift the values and fail here.
  EXPECT_EQ(static_cast<int>(UIEventType::ShowFloatMsg), 1);
  EXPECT_EQ(static_cast<int>(UIEventType::GoldShortgaeHide), 27);
  EXPECT_EQ(static_cast<int>(UIEventType::GameOverAnima), 38);
  EXPECT_EQ(static_cast<int>(MgrEventType::AddGoldOnArea), 3);
}

TEST(EventParam, MakeAndGetRoundTripTypedValues) {
  int fired = 0;
  EventParam p = Param::Make(12, 2.5f, "coins", engine::Vec3(1, 2, 3), [&] { ++fired; });
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(Param::Get<int>(p, 0), 12);
  EXPECT_FLOAT_EQ(Param::Get<float>(p, 1), 2.5f);
  EXPECT_EQ(Param::Get<std::string>(p, 2), "coins") << "literals are stored as std::string";
  EXPECT_EQ(Param::Get<engine::Vec3>(p, 3), engine::Vec3(1, 2, 3));
  EXPECT_TRUE(Param::Is<std::function<void()>>(p, 4)) << "lambdas are stored as std::function<void()>";
  Param::Get<std::function<void()>>(p, 4)();
  EXPECT_EQ(fired, 1);
  // Valid indexes are 0 to 4; asking for the type of an entry past the end answers false.
  EXPECT_FALSE(Param::Is<int>(p, 5));
}

TEST(EventParam, WrongTypeOrMissingEntryLogsAndGivesTheFallback) {
  engine::LogCapture logs;
  EventParam p = Param::Make(12);
  // This entry holds a const char*, not the std::string that Make would have stored, and
  // Get<std::string> has to accept both.
  p.push_back(std::any("raw"));  // built by hand: still readable as a text
  EXPECT_EQ(Param::Get<std::string>(p, 1), "raw");
  // Numbers are not converted: the stored int 12 asked for as a float gives the fallback -1, not
  // 12.
  EXPECT_FLOAT_EQ(Param::Get<float>(p, 0, -1.0f), -1.0f);
  EXPECT_EQ(Param::Get<int>(p, 9, 5), 5);
  // With no fallback given, a missing int reads as 0.
  EXPECT_EQ(Param::Get<int>(EventParam{}, 0), 0);
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "event param 0 holds int, wanted float"), 1);
  // The 2 counts the entry pushed by hand as well as the one from Make.
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "event param 9 missing (2 given)"), 1);
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "event param 0 missing (0 given)"), 1);
}

}  // namespace
