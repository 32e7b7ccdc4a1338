#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/App.h"
#include "engine/input/IPointerHandler.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Viewport.h"

namespace engine {

// Pointer input on nodes from SDL mouse and touch events, and the Back key.
// The App hands it every SDL event of a frame, then calls Update once.
class Input {
 public:
  static Input& Instance();
  // Called by the App for every SDL event of the frame.
  void HandleEvent(const SDL_Event& e);
  // Called by the App once per frame after the events.
  void Update(const FrameTime& ft);

  // Off: only the first finger down counts until it is lifted.
  bool multiTouchEnabled = true;
  // Screen pixels a pressed pointer must move before a drag begins.
  float dragThreshold = 10;
  // Seconds between clicks that still count as one series (clickCount).
  float multiClickTime = 0.3f;

  // The window-to-design mapping. Normally taken from the size of the event's
  // window; SetViewport fixes it (tests, or a platform without window ids).
  void SetViewport(const Viewport& viewport);
  void ClearViewport();
  const Viewport& viewport() const { return viewport_; }

  // The Back key (Escape, Android Back, the mouse's back button) went down in
  // this frame. Listeners are called from Update once per press.
  bool BackPressedThisFrame() const { return backThisFrame_; }
  int AddBackListener(std::function<void()> listener);
  void RemoveBackListener(int handle);

  // Typed text (SDL text input, UTF-8) and the editing keys, for a field that
  // takes a name. Listeners are called from HandleEvent, in the order added.
  struct TextInput {
    std::string text;  // what was typed; empty for an editing key
    bool backspace = false;
    bool enter = false;
  };
  int AddTextListener(std::function<void(const TextInput&)> listener);
  void RemoveTextListener(int handle);

  // A field takes typing from now on; its box (centre and size, design
  // space) is where a phone's on-screen keyboard is asked for when pressed.
  void BeginTextEntry(const Vec3& centre, const Vec3& size);
  void EndTextEntry();
  // Whether a field takes typing and the window pixel (y down) is on it.
  bool TextEntryAt(float x, float y);
  // Told when a field begins or ends taking typing (a page with an
  // on-screen keyboard to bring up or put away).
  static inline std::function<void(bool typing)> onTextEntry;

  // The node of the topmost touch-catching image or text at a design point, or null.
  Node* Raycast(const Vec3& designPoint) const;
  // The node itself or its nearest ancestor with an active pointer handler, or null.
  static Node* FindHandlerNode(Node* node);

  // Pointers currently pressed (mouse buttons and fingers).
  int PressedCount() const { return static_cast<int>(pointers_.size()); }
  // Cancels every press, as when the window loses focus.
  void CancelAll();
  // Forgets everything without telling anyone and restores the defaults.
  void Reset();

 private:
  struct Pointer {
    int id = 0;
    bool isTouch = false;
    SDL_TouchID touchId = 0;
    SDL_FingerID fingerId = 0;
    PointerButton button = PointerButton::Left;
    float x = 0, y = 0;  // window px, y down
    float pressX = 0, pressY = 0;
    int pressTarget = 0;  // node instance ids; nodes may be freed between events
    int dragTarget = 0;
    int hoverTarget = 0;
    bool dragging = false;
    float threshold = 10;
    int clickCount = 0;
  };
  struct ClickMemory {
    int target = 0;
    double time = -1;
    int count = 0;
  };

  App* app_ = nullptr;
  std::vector<Pointer> pointers_;
  std::map<int, ClickMemory> clicks_;
  Viewport viewport_;
  bool viewportFixed_ = false;
  bool mouseInside_ = false;
  float mouseX_ = 0, mouseY_ = 0;
  int mouseHover_ = 0;
  int backPending_ = 0;
  bool backThisFrame_ = false;
  int nextListener_ = 1;
  std::optional<std::pair<Vec3, Vec3>> textField_;  // centre and size
  std::vector<std::pair<int, std::function<void()>>> backListeners_;
  std::vector<std::pair<int, std::function<void(const TextInput&)>>> textListeners_;

  void SendText(const TextInput& input);

  bool SyncApp();
  void TakeWindowSize(Uint32 windowId);
  void OnMouseButton(const SDL_MouseButtonEvent& e, bool down);
  void OnMouseMotion(const SDL_MouseMotionEvent& e);
  void OnFinger(const SDL_TouchFingerEvent& e);

  void Press(Pointer p);
  void Move(int id, float x, float y);
  void Release(int id, float x, float y);
  void Cancel(int id);
  void CheckPressedAlive();
  void UpdateHover(int& hover, const PointerEventData& base, Node* newTarget);

  Pointer* FindPointer(int id);
  Node* Resolve(int instanceId) const;
  PointerEventData MakeData(const Pointer& p, float dx, float dy) const;
  void FillNodes(PointerEventData& d, const Pointer& p) const;
  int FreeTouchId() const;
};

}  // namespace engine
