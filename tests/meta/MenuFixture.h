#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/Util.h"
#include "frame/window/UIEventListener.h"
#include "game/RoundWindowsFixture.h"
#include "meta/MenuWindow.h"

namespace bm::test {

// An activity window of a later part of the game, standing in on the quit
// window's view: it notes its opening and, on "continue", closes and runs the
// action it was opened with.
class ActivityStandIn : public Window {
 public:
  struct Opening {
    WindowType type;
    bool withContinuation;
  };
  static inline std::vector<Opening> openings;

  explicit ActivityStandIn(WindowType type) : type_(type) {}
  std::string bundle() const override { return "Quit"; }
  void OnInit() override {
    m_sortingOrder = 8;
    Window::OnInit();
  }
  void RegistEvents() override {
    if (engine::Node* go = Find("panel/continue"))
      Register(go)->OnClick = [this](engine::Node*, const engine::PointerEventData*) {
        std::function<void()> run = std::move(next_);
        next_ = nullptr;
        WindowManager::instance().CloseWindow(type_);
        if (run) run();
      };
    Window::RegistEvents();
  }
  void OnShow(const EventParam& param) override {
    const bool given = Param::Is<std::function<void()>>(param, 0);
    next_ = given ? Param::Get<std::function<void()>>(param, 0) : nullptr;
    openings.push_back({type_, given});
    Window::OnShow(param);
  }

 private:
  WindowType type_;
  std::function<void()> next_;
};

// The game from its start on the menu, driven through the real input path.
class MenuTest : public RoundWindowsTest {
 protected:
  static constexpr WindowType kActivities[] = {WindowType::SignWindow, WindowType::ChallengeWindow,
                                               WindowType::TaskWindow, WindowType::DrawWindow};

  void SetUp() override {
    ActivityStandIn::openings.clear();
    RoundWindowsTest::SetUp();
    AwaitMenu();
  }

  static MenuWindow& Menu() { return *MenuWindow::instance(); }
  // The menu's view arrives a frame or two after start-up.
  void AwaitMenu() {
    for (int i = 0; i < 30 && !IsShown(WindowType::MenuWindow); ++i) Frame();
    Frames(0.2f);
  }
  // Each activity gets a stand-in window, as if it were in the game.
  static void StandInActivities() {
    for (WindowType type : kActivities)
      WindowFactory::instance().SetConstructor(type,
                                               [type] { return std::make_shared<ActivityStandIn>(type); });
  }
  // A new process on the same data folder: the saves stay, everything else starts over.
  void Restart(const std::function<void()>& beforeStart = nullptr) {
    app_.reset();
    ResetWorld(true);
    StartApp(beforeStart);
    AwaitMenu();
  }
  void TapStart() {
    TapNode(Menu().startBtn);
    Frames(0.3f);
  }
  static std::vector<WindowType> Opened() {
    std::vector<WindowType> types;
    for (const auto& o : ActivityStandIn::openings) types.push_back(o.type);
    return types;
  }
  // Taps "continue" on the activity window shown on top, if any.
  void CloseActivity(WindowType type) {
    Window* w = WindowManager::instance().GetWindow(type);
    ASSERT_NE(w, nullptr);
    TapNode(w->Find("panel/continue"));
    Frames(0.3f);
  }
  static bool RedShown(engine::Node* button) { return Shown(button->Find("red")); }
};

}  // namespace bm::test
