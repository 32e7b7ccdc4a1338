/*
 * Drives Input with synthetic SDL events and checks what the components under the pointer receive.
 * The tests place boxes on a canvas, push events into SDL's queue and step the app, which reads
 * the queue and calls the handlers. Each Recorder writes its calls into one log shared by the
 * fixture, so the order of events across several nodes can be compared as plain lines. Input is a
 * single instance used by every test, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Writes every pointer event it gets as "tag:event" into a shared log.
struct Recorder : Component, IPointerHandler {
  // Shared by all recorders of a test, which gives the order between nodes; the lists below belong
  // to this recorder alone.
  std::vector<std::string>* log;
  std::string tag;
  std::vector<PointerEventData> events;
  // Runs parallel to events: kinds[i] names the callback that delivered events[i]. Note appends to
  // both, and nothing may be added to one alone.
  std::vector<std::string> kinds;
  Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  // Every callback goes through here, so a line in the log always has its event data at hand in
  // the same recorder.
  void Note(const char* what, const PointerEventData& e) {
    log->push_back(tag + ":" + what);
    events.push_back(e);
    kinds.push_back(what);
  }
  // The events of one kind, in order.
  std::vector<PointerEventData> Of(const std::string& kind) const {
    std::vector<PointerEventData> out;
    for (size_t i = 0; i < events.size(); ++i)
      if (kinds[i] == kind) out.push_back(events[i]);
    return out;
  }
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
  void OnPointerEnter(const PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(const PointerEventData& e) override { Note("exit", e); }
  void OnBeginDrag(const PointerEventData& e) override { Note("begin", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Note("end", e); }
  void OnDrop(const PointerEventData& e) override { Note("drop", e); }
  void OnCancel(const PointerEventData& e) override { Note("cancel", e); }
};

class InputTest : public ::testing::Test {
 protected:
  std::unique_ptr<App> app;
  Node* canvas = nullptr;
  Uint32 windowId = 0;
  std::vector<std::string> log;

  void SetUp() override {
    app = std::make_unique<App>(AppOptions{.offscreen = true, .windowWidth = 450, .windowHeight = 1000});
    ASSERT_TRUE(app->Init());
    // Input outlives the app of the previous test, so a press or pointer left there would leak
    // into this one.
    Input::Instance().Reset();
    windowId = SDL_GetWindowID(app->renderer()->window());
    canvas = app->root()->CreateChild("Canvas");
    // SDL's queue is global and creating the window may fill it. Those events would otherwise be
    // handled in the first frame, ahead of what the test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // Done while the app and its nodes still exist, so Input is cleared before the nodes it worked
    // with are gone.
    Input::Instance().Reset();
    app.reset();
  }

  // A touch-catching rectangle, with a recorder when `tag` is given.
  Node* Box(Node* parent, const std::string& tag, Vec3 pos, Vec2 size = {100, 100}, bool raycast = true) {
    Node* n = parent->CreateChild(tag.empty() ? "box" : tag);
    n->localPosition = pos;
    auto* img = n->AddComponent<Image>();
    img->size = size;
    img->raycastTarget = raycast;
    if (!tag.empty()) n->AddComponent<Recorder>(&log, tag);
    return n;
  }
  Recorder* Rec(Node* n) { return n->GetComponent<Recorder>(); }

  // Window pixels of a design point in the 450 x 1000 window (scale 0.625, no bars).
  static SDL_Point Px(Vec3 d) {
    // The design's origin is the centre with y up, a window's is the top left corner with y down.
    // So {0, 0} becomes (225, 500), and {0, 300} gives y = 312.5, rounded to 313.
    return {int(std::lround((d.x + 360) * 0.625)), int(std::lround((800 - d.y) * 0.625))};
  }

  void PushButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.which = 0;
    e.button.button = button;
    // The state follows from the type, so a caller cannot push a press that claims to be released.
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  void PushFinger(Uint32 type, SDL_FingerID finger, Vec3 design) {
    // SDL reports fingers as fractions of the window. Going through Px first puts a finger on the
    // same whole pixel as a mouse event at that point: {-200, 0} is pixel (100, 500), sent as
    // 0.222 and 0.5.
    SDL_Point p = Px(design);
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = p.x / 450.0f;
    e.tfinger.y = p.y / 1000.0f;
    e.tfinger.windowID = windowId;
    SDL_PushEvent(&e);
  }
  void PushKey(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  // Pushed events wait in the queue until this runs. Several pushes before one Frame are handled
  // in that single frame, in the order they were pushed.
  void Frame() { app->Step(1.0f / 60); }
  // Press and release arrive in the same frame, so this also requires that a click that short is
  // not lost.
  void Click(Vec3 design, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Point p = Px(design);
    PushButton(SDL_MOUSEBUTTONDOWN, p.x, p.y, button);
    PushButton(SDL_MOUSEBUTTONUP, p.x, p.y, button);
    Frame();
  }
  // Only the press, release, click, drag and cancel lines (hover noise left out).
  std::vector<std::string> Presses() const {
    // A press also moves the pointer to its node, which makes enter and exit lines that most tests
    // do not want to list.
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.find(":enter") == std::string::npos && l.find(":exit") == std::string::npos) out.push_back(l);
    return out;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(InputTest, ClickReachesTheTopmostTargetAndBubblesToItsHandler) {
  Node* under = Box(canvas, "under", {0, 0}, {300, 300});
  // "under" covers x from -150 to 150 and "over" from 0 to 200, so a click at 120 lies on both and
  // the later sibling must win. The inner picture starts at 130.
  Node* over = Box(canvas, "over", {100, 0}, {200, 200});
  // A picture inside "over" without a handler of its own: its touches belong to "over".
  Box(over, "", {50, 0}, {40, 40});

  Click({120, 0});
  EXPECT_EQ(Presses(), (Lines{"over:down", "over:up", "over:click"}));
  ASSERT_FALSE(Rec(over)->events.empty());
  EXPECT_EQ(Rec(over)->events.back().button, PointerButton::Left);
  EXPECT_EQ(Rec(over)->events.back().pressedNode, over);

  log.clear();
  Click({150, 0});  // on the child picture
  EXPECT_EQ(Presses(), (Lines{"over:down", "over:up", "over:click"}));

  log.clear();
  Click({-120, 0}, SDL_BUTTON_RIGHT);  // only "under" is there
  EXPECT_EQ(Presses(), (Lines{"under:down", "under:up", "under:click"}));
  EXPECT_EQ(Rec(under)->events.back().button, PointerButton::Right);

  // A touch-catching picture with no handler anywhere above it still swallows the touch.
  log.clear();
  // This picture covers part of "under" but is its sibling, not its child. Touches bubble up
  // through parents only, so "under" gets nothing.
  Box(canvas, "", {-120, 0}, {50, 50});
  Click({-120, 0});
  EXPECT_TRUE(Presses().empty());
}

TEST_F(InputTest, TouchesPassThroughWhatDoesNotCatchThem) {
  struct Case {
    const char* name;
    std::function<void(Node* top)> setup;
    const char* expect;  // who gets the click at the centre
  };
  std::vector<Case> cases = {
      {"raycast image on top", [](Node*) {}, "top:click"},
      {"image not catching touches", [](Node* top) { top->GetComponent<Image>()->raycastTarget = false; },
       "bottom:click"},
      {"group that lets touches through",
       [](Node* top) { top->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "bottom:click"},
      {"group invisible but blocking", [](Node* top) { top->AddComponent<CanvasGroup>()->alpha = 0; },
       "top:click"},
      {"disabled image", [](Node* top) { top->GetComponent<Image>()->enabled = false; }, "bottom:click"},
      {"text catching touches",
       [](Node* top) {
         top->GetComponent<Image>()->raycastTarget = false;
         auto* t = top->AddComponent<Text>();
         t->size = {100, 100};
         t->raycastTarget = true;
       },
       "top:click"},
      {"bottom on a canvas sorted above",
       [](Node* top) {
         // Child 0 is "bottom", because the nodes of the previous case are gone and it is created
         // first. Its own sorted canvas lifts it above "top" in spite of the sibling order.
         auto* c = top->parent()->GetChild(0)->AddComponent<Canvas>();
         c->overrideSorting = true;
         c->sortingOrder = 10;
       },
       "bottom:click"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Destroy must leave the child list alone while this loop walks it; the nodes leave it in the
    // Frame that follows.
    for (auto& ch : canvas->children()) Node::Destroy(ch.get());
    Frame();
    Box(canvas, "bottom", {0, 0}, {200, 200});
    Node* top = Box(canvas, "top", {0, 0}, {100, 100});
    // Runs after both boxes exist and before the click, so the setup may reach "bottom" through
    // the parent of "top".
    c.setup(top);
    log.clear();
    Click({0, 0});
    std::vector<std::string> got = Presses();
    EXPECT_NE(std::find(got.begin(), got.end(), c.expect), got.end()) << testing::PrintToString(got);
    // Down, up and click of one box. More lines would mean that the touch reached both.
    EXPECT_EQ(got.size(), 3u) << testing::PrintToString(got);
  }
}

TEST_F(InputTest, HitTestFollowsRotationScaleAndMasks) {
  Input& in = Input::Instance();
  Node* bar = Box(canvas, "bar", {0, 0}, {200, 20});
  // The two points below would give the opposite answers without the rotation: y = 90 is far
  // outside a bar 20 high, and x = 90 is inside one 200 wide.
  bar->localRotation = 90;  // now 20 wide, 200 tall
  EXPECT_EQ(in.Raycast({0, 90}), bar);
  EXPECT_EQ(in.Raycast({90, 0}), nullptr);

  Node* scaled = Box(canvas, "scaled", {300, 0}, {20, 20});
  // Three times 20 is 60 wide, so x runs from 270 to 330 and 325 is a hit. The height stays 20, so
  // y = 15 is above the edge at 10.
  scaled->localScale = {3, 1, 1};
  EXPECT_EQ(in.Raycast({325, 0}), scaled);
  EXPECT_EQ(in.Raycast({300, 15}), nullptr);

  // A 100 x 100 window onto a 400 x 400 content: outside the window nothing is hit.
  Node* view = Box(canvas, "", {0, -400}, {100, 100}, false);
  view->AddComponent<Mask>();
  Node* content = Box(view, "content", {0, 0}, {400, 400});
  EXPECT_EQ(in.Raycast({40, -400}), content);
  // x = 120 is well inside the content, which reaches to 200, so only the mask can rule it out.
  EXPECT_EQ(in.Raycast({120, -400}), nullptr);
  // Masks nest: an inner mask cannot widen the outer one.
  Node* inner = Box(content, "", {0, 0}, {300, 300}, false);
  // The inner mask reaches to x = 150, so the point at 120 passes it and is stopped by the outer
  // one alone.
  inner->AddComponent<Mask>();
  Node* deep = Box(inner, "deep", {0, 0}, {400, 400});
  EXPECT_EQ(in.Raycast({40, -400}), deep);
  EXPECT_EQ(in.Raycast({120, -400}), nullptr);
}

TEST_F(InputTest, DragStartsPastTheThresholdAndEndsWithDropInsteadOfClick) {
  Node* block = Box(canvas, "block", {0, 0}, {100, 100});
  Node* target = Box(canvas, "target", {0, 300}, {100, 100});
  SDL_Point p = Px({0, 0});

  PushButton(SDL_MOUSEBUTTONDOWN, p.x, p.y);
  PushMotion(p.x + 6, p.y);  // under the 10 px threshold: no drag yet
  // Handles the small move in a frame of its own, which shows that the press waits without sending
  // a drag.
  Frame();
  EXPECT_EQ(Presses(), (Lines{"block:down"}));

  PushMotion(p.x + 6, p.y - 12);  // 13.4 px from the press: the drag begins
  PushMotion(p.x + 6, p.y - 200);
  Frame();
  // Both moves fall in one frame, yet each gives its own drag: moves are not merged. The begin
  // comes just before the first of them.
  EXPECT_EQ(Presses(), (Lines{"block:down", "block:begin", "block:drag", "block:drag"}));
  auto drags = Rec(block)->Of("drag");
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_TRUE(drags[0].dragging);
  // The first step carries the whole way from the press; up on screen is +y.
  EXPECT_FLOAT_EQ(drags[0].delta.x, 6);
  EXPECT_FLOAT_EQ(drags[0].delta.y, 12);
  EXPECT_FLOAT_EQ(drags[1].delta.x, 0);
  // Only the step since the previous drag: 200 - 12 = 188.
  EXPECT_FLOAT_EQ(drags[1].delta.y, 188);
  // The same step in design units, which the window scale of 0.625 turns into 300.8.
  EXPECT_NEAR(drags[1].designDelta.y, 188 / 0.625, 1e-3);
  // Measured from the press, so it holds the whole 200 px and not just the last step.
  EXPECT_FLOAT_EQ(drags[1].position.y - drags[1].pressPosition.y, 200);
  EXPECT_EQ(drags[1].viewport.windowWidth, 450);

  // Released over "target", which is not the pressed node.
  log.clear();
  // The last move ended at y = 300 and the button comes up at 313, so the release itself moves the
  // pointer. That is where the extra drag ahead of the up comes from.
  PushButton(SDL_MOUSEBUTTONUP, p.x + 6, Px({0, 300}).y);
  Frame();
  // The drop goes to the node under the pointer, the other events to the pressed one. The end
  // comes last, so a dragged node still counts as dragged while the target handles the drop.
  EXPECT_EQ(Presses(), (Lines{"block:drag", "block:up", "target:drop", "block:end"}));

  // Released back on itself after a drag: still no click.
  log.clear();
  PushButton(SDL_MOUSEBUTTONDOWN, p.x, p.y);
  PushMotion(p.x + 30, p.y);
  // Released away from the last move, which again adds a drag. The block is under the pointer, so
  // it receives its own drop.
  PushButton(SDL_MOUSEBUTTONUP, p.x, p.y);
  Frame();
  EXPECT_EQ(Presses(), (Lines{"block:down", "block:begin", "block:drag", "block:drag", "block:up",
                              "block:drop", "block:end"}));
  (void)target;

  // Wobbling within the threshold is still a click.
  log.clear();
  PushButton(SDL_MOUSEBUTTONDOWN, p.x, p.y);
  // About 7.1 px from the press, under the threshold of 10. The move leaves no line in the log at
  // all.
  PushMotion(p.x + 5, p.y + 5);
  PushButton(SDL_MOUSEBUTTONUP, p.x, p.y);
  Frame();
  EXPECT_EQ(Presses(), (Lines{"block:down", "block:up", "block:click"}));
}

TEST_F(InputTest, ClicksInQuickSuccessionCount) {
  Node* b = Box(canvas, "b", {0, 0});
  Click({0, 0});
  Click({0, 0});
  // The two clicks are one frame apart and at the same place, so the second continues the series.
  EXPECT_EQ(Rec(b)->events.back().clickCount, 2);
  for (int i = 0; i < 30; ++i) Frame();  // half a second later the series is over
  Click({0, 0});
  EXPECT_EQ(Rec(b)->events.back().clickCount, 1);
}

TEST_F(InputTest, HoverEntersAndExitsHandlerNodes) {
  Box(canvas, "a", {-200, 0});
  Box(canvas, "b", {200, 0});
  SDL_Point pa = Px({-200, 0}), pb = Px({200, 0}), none = Px({0, 500});
  PushMotion(pa.x, pa.y);
  // Still inside "a", so it must not send a second enter.
  PushMotion(pa.x + 3, pa.y);
  PushMotion(pb.x, pb.y);
  PushMotion(none.x, none.y);
  Frame();
  // Four moves in one frame are followed one by one, so "b" is entered although the pointer has
  // left it by the end of the frame. The old node's exit comes before the new node's enter.
  EXPECT_EQ(log, (Lines{"a:enter", "a:exit", "b:enter", "b:exit"}));
}

TEST_F(InputTest, PressIsCancelledWhenItsNodeGoesAwayOrFocusIsLost) {
  Node* a = Box(canvas, "a", {-200, 0});
  SDL_Point pa = Px({-200, 0});

  // Deactivated mid-press: the press is cancelled, the release does nothing.
  PushButton(SDL_MOUSEBUTTONDOWN, pa.x, pa.y);
  // The press has to be handled while the node is still active, otherwise there would be nothing
  // to cancel.
  Frame();
  a->SetActive(false);
  // The cancel must come from this frame without any new event; the release is pushed only
  // afterwards.
  Frame();
  PushButton(SDL_MOUSEBUTTONUP, pa.x, pa.y);
  Frame();
  EXPECT_EQ(Presses(), (Lines{"a:down", "a:cancel"}));
  // The cancel has to let go of the pointer too, not just tell the node.
  EXPECT_EQ(Input::Instance().PressedCount(), 0);

  // Destroyed mid-drag: nothing is sent to it any more, and nothing breaks.
  log.clear();
  Node* b = Box(canvas, "b", {200, 0});
  SDL_Point pb = Px({200, 0});
  PushButton(SDL_MOUSEBUTTONDOWN, pb.x, pb.y);
  PushMotion(pb.x, pb.y - 40);
  Frame();
  // Unlike a hidden node, a destroyed one gets no cancel either. The pushes that follow still
  // refer to the old press and must find no node to call.
  Node::Destroy(b);
  Frame();
  PushMotion(pb.x, pb.y - 80);
  PushButton(SDL_MOUSEBUTTONUP, pb.x, pb.y - 80);
  Frame();
  EXPECT_EQ(Presses(), (Lines{"b:down", "b:begin", "b:drag"}));

  // Focus lost mid-drag: cancel, then the press and drag end; no click, no drop.
  log.clear();
  Node* c = Box(canvas, "c", {0, 300});
  SDL_Point pc = Px({0, 300});
  PushButton(SDL_MOUSEBUTTONDOWN, pc.x, pc.y);
  PushMotion(pc.x + 20, pc.y);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = windowId;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Queued between the move and the release, so focus goes while the drag is running, all within
  // one frame.
  SDL_PushEvent(&focus);
  PushButton(SDL_MOUSEBUTTONUP, pc.x + 20, pc.y);
  Frame();
  // The single up belongs to the lost focus. The button's own release comes later, finds no press
  // and adds no line.
  EXPECT_EQ(Presses(), (Lines{"c:down", "c:begin", "c:drag", "c:cancel", "c:up", "c:end"}));
  (void)c;
}

TEST_F(InputTest, SecondFingerCountsOnlyWithMultiTouch) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-touch on" : "multi-touch off");
    for (auto& ch : canvas->children()) Node::Destroy(ch.get());
    // Removes the destroyed boxes before the log is cleared, so their last events cannot show up
    // in this pass and Find below meets only the new ones.
    Frame();
    log.clear();
    Input::Instance().multiTouchEnabled = multi;
    Box(canvas, "a", {-200, 0});
    Box(canvas, "b", {200, 0});
    PushFinger(SDL_FINGERDOWN, 1, {-200, 0});
    PushFinger(SDL_FINGERDOWN, 2, {200, 0});
    // The second finger lifts while the first is still down, so each press must be kept apart by
    // its finger.
    PushFinger(SDL_FINGERUP, 2, {200, 0});
    PushFinger(SDL_FINGERUP, 1, {-200, 0});
    Frame();
    // A finger has no hover of its own: the enter comes with its touch and the exit after its
    // release. With multi-touch off, the second finger leaves no trace, not even an enter.
    Lines expect = multi ? Lines{"a:enter", "a:down", "b:enter", "b:down",  "b:up",
                                 "b:click", "b:exit", "a:up",    "a:click", "a:exit"}
                         : Lines{"a:enter", "a:down", "a:up", "a:click", "a:exit"};
    EXPECT_EQ(log, expect);
  }
  // Touches carry their own pointer ids, counted from 0.
  EXPECT_TRUE(Rec(canvas->Find("a"))->events.back().isTouch);
  // These are the boxes of the last pass, with multi-touch on, so "b" has events to look at. SDL's
  // finger ids were 1 and 2, so the ids seen by handlers are not SDL's.
  EXPECT_EQ(Rec(canvas->Find("a"))->events.back().pointerId, 0);
  EXPECT_EQ(Rec(canvas->Find("b"))->events.back().pointerId, 1);
}

TEST_F(InputTest, EscapeAndTheMouseBackButtonAreBack) {
  int heard = 0;
  // The listener refers to a local variable and Input outlives this test, so it must be removed by
  // its handle before the function ends.
  int handle = Input::Instance().AddBackListener([&] { ++heard; });
  struct Case {
    const char* name;
    std::function<void()> push;
    // How often the listener should be called. Anything above 0 also means that the flag of the
    // frame is set.
    int presses;
  };
  std::vector<Case> cases = {
      {"Escape", [&] { PushKey(SDLK_ESCAPE); }, 1},
      {"Android Back", [&] { PushKey(SDLK_AC_BACK); }, 1},
      {"mouse back button", [&] { PushButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_X1); }, 1},
      {"a held key repeating", [&] { PushKey(SDLK_ESCAPE, true); }, 0},
      {"another key", [&] { PushKey(SDLK_SPACE); }, 0},
      {"forward button", [&] { PushButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_X2); }, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard = 0;
    c.push();
    Frame();
    EXPECT_EQ(Input::Instance().BackPressedThisFrame(), c.presses > 0);
    EXPECT_EQ(heard, c.presses);
    // A frame without input, in which the flag must fall back by itself.
    Frame();
    EXPECT_FALSE(Input::Instance().BackPressedThisFrame()) << "only in the frame of the press";
  }
  Input::Instance().RemoveBackListener(handle);
  heard = 0;
  PushKey(SDLK_ESCAPE);
  Frame();
  // The same key was heard in the first case, so silence here comes from the removal.
  EXPECT_EQ(heard, 0);
}

TEST_F(InputTest, LetterboxedWindowMapsToTheDesignPoint) {
  // Twice as wide as the design: scale 1000 / 1600, bars of 225 px left and right.
  SDL_SetWindowSize(app->renderer()->window(), 900, 1000);
  // No frame runs between the resize and the press, so the press must already be mapped with the
  // new window size.
  Node* b = Box(canvas, "b", {100, 200}, {40, 40});
  // Design (100, 200) is at 225 + 460 * 0.625 = 512.5, (800 - 200) * 0.625 = 375.
  PushButton(SDL_MOUSEBUTTONDOWN, 512, 375);
  PushButton(SDL_MOUSEBUTTONUP, 512, 375);
  Frame();
  ASSERT_EQ(Presses(), (Lines{"b:down", "b:up", "b:click"}));
  const PointerEventData& e = Rec(b)->events.back();
  // Whole pixels cut the half off: (512 - 225) / 0.625 - 360 = 99.2, not 100.
  EXPECT_NEAR(e.designPosition.x, 99.2, 0.01);
  EXPECT_NEAR(e.designPosition.y, 200, 0.01);
  // Positions given to handlers count y from the bottom of the window, so SDL's 375 from the top
  // becomes 625.
  EXPECT_FLOAT_EQ(e.position.y, 1000 - 375);
  EXPECT_EQ(e.viewport.windowWidth, 900);

  // A point in the left bar is left of the design space.
  log.clear();
  Input::Instance().SetViewport(Viewport{900, 1000});
  // Reaches from x = -400 to -360, all outside the design. Pixel 220 maps to (220 - 225) / 0.625 -
  // 360 = -368, so a touch in a bar is neither dropped nor moved to the edge of the design.
  Node* edge = Box(canvas, "edge", {-380, 0}, {40, 40});
  PushButton(SDL_MOUSEBUTTONDOWN, 220, 500);
  PushButton(SDL_MOUSEBUTTONUP, 220, 500);
  Frame();
  EXPECT_EQ(Presses(), (Lines{"edge:down", "edge:up", "edge:click"}));
  (void)edge;
}

}  // namespace
