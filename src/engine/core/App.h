#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

union SDL_Event;

namespace engine {

class Renderer;

// How the App is started.
struct AppOptions {
  // No video at all: no window, no renderer, nothing drawn (board tests, --headless).
  bool headless = false;
  // Real rendering into an invisible window (SDL's offscreen video driver).
  bool offscreen = false;
  int windowWidth = 450;
  int windowHeight = 1000;
  std::string title = "Blockmerge";
  // Prefer SDL's software renderer (the accelerated one is used when there is one).
  bool softwareRenderer = false;
};

// Frame timing of the current frame.
struct FrameTime {
  float deltaTime = 0;          // scaled by timeScale
  float unscaledDeltaTime = 0;  // wall time of the frame
  int fixedSteps = 0;           // fixed-rate steps that fell inside this frame
};

// The program's frame loop and scene. One App exists at a time (App::Current).
// Per frame: input, Start of new components, Update, LateUpdate, then tweens,
// skeletal animations and routines step, dead nodes are freed, and the scene is drawn.
class App {
 public:
  explicit App(const AppOptions& options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App* Current() { return current_; }

  // Opens the window (unless headless). False with a logged error on failure.
  bool Init();
  bool headless() const { return options_.headless; }
  const AppOptions& options() const { return options_; }

  // The scene root; the start node and the "Canvas" node hang under it.
  Node* root() const { return root_.get(); }

  // Advances one frame by hand with a frame time of dt seconds.
  void Step(float dt);
  // Step without the drawing at its end (the frame benchmark draws apart).
  void Update(float dt);
  // Runs frames in real time until Quit (or the window closes), paced to
  // targetFrameRate (by vsync where the display offers it, else by sleeping);
  // a frame that would show nothing new is not drawn. With maxFrames > 0
  // stops after that many frames (used with --screenshot), each frame
  // stepping exactly 1 / targetFrameRate of game time. In a browser it hands
  // the loop to the page's animation frames and does not return.
  int Run(int maxFrames = 0);
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Timing.
  float timeScale = 1.0f;
  int targetFrameRate = 120;
  float fixedDeltaTime = 0.02f;
  const FrameTime& frameTime() const { return frameTime_; }
  float deltaTime() const { return frameTime_.deltaTime; }
  float unscaledDeltaTime() const { return frameTime_.unscaledDeltaTime; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  // Unscaled seconds since the last pointer or key input (fed or the window's).
  double secondsSinceInput() const { return unscaledTime_ - lastInputTime_; }
  long frameCount() const { return frameCount_; }

  // Input that stands in for a finger (a bot, a replay): called each frame
  // before the window's own events, it appends the events of this frame.
  std::function<void(std::vector<SDL_Event>&)> feedEvents;
  // While set, the window's own pointer and key events are dropped (a replay
  // must see only what was recorded); window and quit events still count.
  bool ignoreWindowInput = false;
  // Sees every input event handed to Input, in order (a recorder).
  std::function<void(const SDL_Event&)> onInputEvent;

  // Focus notice to every component (the desktop window sends it too).
  void NotifyFocus(bool focus);

  // Drawing; null when headless.
  Renderer* renderer() const { return renderer_.get(); }
  // Draws the current scene and saves it as PNG. False when headless or on failure.
  bool SaveScreenshot(const std::string& path);
  // A window someone can see: not headless, not offscreen.
  bool onScreen() const;

  // Called by Node when a component is added.
  void ScheduleStart(Component* c) { pendingStart_.push_back(c); }
  void ForgetStart(Component* c) { std::erase(pendingStart_, c); }
  // Components waiting for their Start (made since the last frame began).
  size_t pendingStarts() const { return pendingStart_.size(); }
  // Starts pending components now (Step does it at the start of every frame).
  void RunPendingStarts();

 private:
  static App* current_;
  AppOptions options_;
  std::unique_ptr<Node> root_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> active_;  // this frame's live components, reused
  // Components of the nodes active in the tree, in walk order, kept until
  // the tree changes (Node::treeChangeCount); enabled and started are
  // checked each frame.
  std::vector<Component*> reachable_;
  uint64_t reachableAt_ = ~uint64_t{0};
  FrameTime frameTime_;
  double time_ = 0;
  double unscaledTime_ = 0;
  double lastInputTime_ = 0;
  double fixedAccumulator_ = 0;
  long frameCount_ = 0;
  bool quit_ = false;
  bool sdlStarted_ = false;
  bool redrawNeeded_ = false;  // the next frame is drawn even if it shows nothing new

  void PumpEvents();
  // One frame of the real-time loop, dt seconds after the last; true when it presented.
  bool Frame(double dt);
  void CollectActive(Node& n, std::vector<Component*>& out);
  void CollectReachable(Node& n);
};

}  // namespace engine
