#include "engine/core/App.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Collider.h"

namespace engine {

App* App::current_ = nullptr;

App::App(const AppOptions& options) : options_(options), root_(std::make_unique<Node>("")) {
  current_ = this;
}

App::~App() {
  // Components may reach App::Current while they are freed.
  TweenManager::Instance().Clear();
  root_.reset();
  renderer_.reset();
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (current_ == this) current_ = nullptr;
}

bool App::Init() {
  if (options_.headless) return true;
  if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SDL video init failed: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  renderer_ = std::make_unique<Renderer>();
  if (!renderer_->Init(options_)) {
    renderer_.reset();
    return false;
  }
  return true;
}

void App::RunPendingStarts() {
  // Starting a component may add more; loop until none are left.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : batch) {
      if (c->destroyed_ || c->started_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void App::CollectActive(Node& n, std::vector<Component*>& out) {
  if (!n.active_ || n.destroyed_) return;
  for (auto& c : n.components_)
    if (c->enabled && !c->destroyed_ && c->started_) out.push_back(c.get());
  for (auto& ch : n.children_) CollectActive(*ch, out);
}

void App::CollectReachable(Node& n) {
  if (!n.active_ || n.destroyed_) return;
  for (auto& c : n.components_)
    if (!c->destroyed_) reachable_.push_back(c.get());
  for (auto& ch : n.children_) CollectReachable(*ch);
}

void App::Step(float dt) {
  Update(dt);
  if (renderer_) renderer_->Draw(*root_);
}

void App::Update(float dt) {
  if (dt < 0) dt = 0;
  current_ = this;
  frameTime_.unscaledDeltaTime = dt;
  frameTime_.deltaTime = dt * timeScale;
  fixedAccumulator_ += frameTime_.deltaTime;
  frameTime_.fixedSteps = 0;
  while (fixedAccumulator_ >= fixedDeltaTime && fixedDeltaTime > 0) {
    fixedAccumulator_ -= fixedDeltaTime;
    ++frameTime_.fixedSteps;
  }
  time_ += frameTime_.deltaTime;
  unscaledTime_ += dt;
  ++frameCount_;
  Clock::AdvanceSeconds(dt);

  PumpEvents();
  Input::Instance().Update(frameTime_);
  Resources::Instance().Pump();
  RunPendingStarts();

  // Snapshot: components added during the walk start next frame; destroyed
  // ones are only flagged, so the pointers stay valid until the flush below.
  // One walk of the tree a frame: what an Update hid or disabled gets no
  // LateUpdate; what it showed starts taking part next frame.
  if (reachableAt_ != Node::treeChangeCount()) {
    reachable_.clear();
    CollectReachable(*root_);
    reachableAt_ = Node::treeChangeCount();
  }
  active_.clear();
  for (Component* c : reachable_)
    if (c->enabled && !c->destroyed_ && c->started_) active_.push_back(c);
  const uint64_t hidden = Node::hiddenOrMovedCount();
  for (Component* c : active_)
    if (!c->destroyed_ && c->enabled) c->Update(frameTime_.deltaTime);
  const bool recheck = Node::hiddenOrMovedCount() != hidden;
  for (Component* c : active_)
    if (!c->destroyed_ && c->enabled && (!recheck || c->node_->activeInHierarchy()))
      c->LateUpdate(frameTime_.deltaTime);
  active_.clear();
  Collider::StepAll();

  TweenManager::Instance().Step(frameTime_.deltaTime, frameTime_.unscaledDeltaTime);
  SkeletonAnimation::StepAll(frameTime_);
  RoutineRunner::StepAll(frameTime_);

  root_->FlushDestroyed();
}

namespace {
bool IsPlayerInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return true;
    default:
      return false;
  }
}
}  // namespace

void App::PumpEvents() {
  auto hand = [this](const SDL_Event& e) {
    if (IsPlayerInput(e)) {
      lastInputTime_ = unscaledTime_;
      if (onInputEvent) onInputEvent(e);
    }
    Input::Instance().HandleEvent(e);
  };
  if (feedEvents) {
    std::vector<SDL_Event> fed;
    feedEvents(fed);
    for (const SDL_Event& e : fed) hand(e);
  }
  if (!sdlStarted_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      quit_ = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      const bool focus =
          e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
      // A repeatable run (autoplay, record, replay) must not pause or cancel on what happens to the window.
      if (focus && ignoreWindowInput) continue;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        NotifyFocus(true);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        NotifyFocus(false);
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED)
        redrawNeeded_ = true;  // the window system lost what was shown
    }
    if (ignoreWindowInput && IsPlayerInput(e)) continue;
    hand(e);
  }
}

void App::NotifyFocus(bool focus) {
  std::vector<Component*> all;
  CollectActive(*root_, all);
  for (Component* c : all) c->OnApplicationFocus(focus);
}

bool App::Frame(double dt) {
  // A long stall (a dragged window, a debugger, a hidden tab) must not teleport the round.
  Update(static_cast<float>(std::min(dt, 0.1)));
  // An unchanged frame is not drawn again: an idle screen costs next to nothing.
  const bool presented = renderer_ && renderer_->DrawIfChanged(*root_, redrawNeeded_);
  redrawNeeded_ = false;
  return presented;
}

#ifdef __EMSCRIPTEN__
namespace {
struct BrowserLoop {
  App* app = nullptr;
  FramePacer pacer;
  FramePacer::Clock::time_point last;
  int maxFrames = 0;
  int frames = 0;
};
}  // namespace

int App::Run(int maxFrames) {
  // The page must never block: the browser calls one frame per animation frame
  // (the display's refresh, as vsync does on a desktop), the pacer drops the
  // calls of a display faster than the frame rate, and nothing sleeps.
  static BrowserLoop loop;
  loop.app = this;
  loop.pacer.SetRate(targetFrameRate);
  loop.last = loop.pacer.now();
  loop.maxFrames = maxFrames;
  loop.frames = 0;
  redrawNeeded_ = true;
  auto step = [](void* arg) {
    auto* l = static_cast<BrowserLoop*>(arg);
    App* app = l->app;
    if (app->quit_) {
      emscripten_cancel_main_loop();
      return;
    }
    l->pacer.SetRate(app->targetFrameRate);
    const FramePacer::Clock::time_point now = l->pacer.now();
    if (!l->pacer.FrameDue(now)) return;
    double dt = std::chrono::duration<double>(now - l->last).count();
    l->last = now;
    // A counted run steps one frame's worth of game time per frame, as on a
    // desktop, and stops with its last frame left on the canvas.
    if (l->maxFrames > 0) dt = 1.0 / std::max(app->targetFrameRate, 1);
    app->Frame(dt);
    if (l->maxFrames > 0 && ++l->frames >= l->maxFrames) {
      emscripten_cancel_main_loop();
      Log::Info("stopped after " + std::to_string(l->frames) + " frames");
    }
  };
  // 0 frames per second: requestAnimationFrame. The call does not return; the
  // caller's stack stays as it is for the frames that follow.
  emscripten_set_main_loop_arg(step, &loop, 0, 1);
  return 0;
}
#else
int App::Run(int maxFrames) {
  FramePacer pacer;
  pacer.SetRate(targetFrameRate);
  pacer.SetVsync(renderer_ && renderer_->vsync());
  FramePacer::Clock::time_point last = pacer.now();
  int frames = 0;
  redrawNeeded_ = true;
  while (!quit_) {
    FramePacer::Clock::time_point now = pacer.now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    // A counted run (screenshots, tools) steps one frame's worth of game time per
    // frame, so what it shows does not depend on how fast the machine is.
    if (maxFrames > 0) dt = 1.0 / std::max(targetFrameRate, 1);
    const bool presented = Frame(dt);
    if (maxFrames > 0 && ++frames >= maxFrames) break;
    pacer.SetRate(targetFrameRate);
    pacer.EndFrame(presented);
  }
  return 0;
}
#endif

bool App::SaveScreenshot(const std::string& path) {
  if (!renderer_) return false;
  renderer_->Draw(*root_);
  return renderer_->SaveScreenshot(path);
}

bool App::onScreen() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  // No one sees an offscreen window.
  return renderer_ && renderer_->window() && driver && std::string_view(driver) != "offscreen" &&
         std::string_view(driver) != "dummy";
}

}  // namespace engine
