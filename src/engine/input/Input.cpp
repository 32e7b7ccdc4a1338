/*
 * Turns SDL mouse, finger, key and text events into calls on the pointer handlers of scene nodes
 * and on the Back and text listeners. An event first goes through SyncApp and, if it is a pointer
 * event, CheckPressedAlive; then Press, Move or Release finds the topmost node with Raycast and
 * climbs to the nearest handler node. Presses and hover are kept as node instance ids and resolved
 * again when needed, because handlers may change the scene. Update runs after the events of a
 * frame, refreshes the mouse hover and hands out the Back presses gathered since the last one.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The rectangle of `size` centred on the node, through its rotation and scale.
bool RectContains(const Node& node, const Vec2& size, const Vec3& point) {
  Affine m = node.WorldMatrix();
  // A node scaled to nothing has no inverse matrix, so it counts as not hit.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
  // In the node's own space the rectangle is upright around the origin: a size of 100 x 40 takes x
  // from -50 to 50 and y from -20 to 20, edges included.
  Vec3 local = m.Inverse().Apply(point);
  return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

// The search begins at `from` itself, so a caller that wants the next mask up has to pass the
// parent.
Node* NextMask(Node* from) {
  for (Node* n = from; n; n = n->parent())
    if (auto* mask = n->GetComponent<Mask>(); mask && mask->enabled) return n;
  return nullptr;
}

// A point clipped away by any mask above the item does not touch it.
bool InsideMasks(Node* clip, const Vec3& point) {
  // The point must lie in the rectangles of all masks up the chain, as nested masks clip to their
  // overlap. A mask node with neither an enabled image nor an enabled text has no rectangle and
  // clips nothing here.
  for (Node* m = clip; m; m = NextMask(m->parent())) {
    if (auto* img = m->GetComponent<Image>(); img && img->enabled) {
      if (!RectContains(*m, img->size, point)) return false;
    } else if (auto* txt = m->GetComponent<Text>(); txt && txt->enabled) {
      if (!RectContains(*m, txt->size, point)) return false;
    }
  }
  return true;
}

bool HasHandler(const Node& n) {
  for (auto& c : n.components())
    if (!c->isDestroyed() && c->enabled && dynamic_cast<IPointerHandler*>(c.get())) return true;
  return false;
}

// Calls `call` on every live handler of the node. A cancel also reaches
// handlers of a node that has just gone inactive: they are the ones losing the press.
template <class F>
void Send(Node* target, bool evenInactive, F&& call) {
  if (!target || target->isDestroyed()) return;
  if (!evenInactive && !target->activeInHierarchy()) return;
  // The handlers are gathered before the first call, so a handler that adds a component does not
  // disturb the walk over the component list.
  std::vector<IPointerHandler*> handlers;
  for (auto& c : target->components())
    if (!c->isDestroyed() && c->enabled)
      if (auto* h = dynamic_cast<IPointerHandler*>(c.get())) handlers.push_back(h);
  for (IPointerHandler* h : handlers) call(*h);
}

// 0 stands for "no node" in the stored ids; Resolve turns it back into null.
int IdOf(const Node* n) { return n ? n->instanceId() : 0; }

PointerButton ButtonOf(int pointerId) {
  switch (pointerId) {
    case PointerEventData::kMouseRight:
      return PointerButton::Right;
    case PointerEventData::kMouseMiddle:
      return PointerButton::Middle;
    default:
      return PointerButton::Left;
  }
}

}  // namespace

Input& Input::Instance() {
  static Input i;
  return i;
}

// nextListener_ keeps counting, so a handle given out before the reset cannot remove a listener
// added after it.
void Input::Reset() {
  pointers_.clear();
  clicks_.clear();
  viewport_ = Viewport{};
  viewportFixed_ = false;
  mouseInside_ = false;
  mouseHover_ = 0;
  backPending_ = 0;
  backThisFrame_ = false;
  backListeners_.clear();
  textListeners_.clear();
  textField_.reset();
  multiTouchEnabled = true;
  dragThreshold = 10;
  multiClickTime = 0.3f;
  app_ = App::Current();
}

// False when there is no App. Presses of the old scene are dropped without OnCancel, while
// listeners and the viewport carry over to the new one.
bool Input::SyncApp() {
  App* cur = App::Current();
  if (cur != app_) {
    // A new scene: the old presses belong to nodes that are gone.
    pointers_.clear();
    clicks_.clear();
    mouseHover_ = 0;
    mouseInside_ = false;
    backPending_ = 0;
    backThisFrame_ = false;
    app_ = cur;
  }
  return app_ != nullptr;
}

void Input::SetViewport(const Viewport& viewport) {
  viewport_ = viewport;
  viewportFixed_ = true;
}

void Input::ClearViewport() { viewportFixed_ = false; }

// A fixed viewport wins, then the event's window, then the window the App renders to. Without a
// window, or with a size of zero, the last mapping stays in use.
void Input::TakeWindowSize(Uint32 windowId) {
  if (viewportFixed_) return;
  SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  if (!w && app_ && app_->renderer()) w = app_->renderer()->window();
  if (!w) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  if (width > 0 && height > 0) viewport_ = Viewport{width, height};
}

// Back and text listeners draw their handles from the same counter, so a handle is unique across
// both lists.
int Input::AddBackListener(std::function<void()> listener) {
  int handle = nextListener_++;
  backListeners_.emplace_back(handle, std::move(listener));
  return handle;
}

void Input::RemoveBackListener(int handle) {
  std::erase_if(backListeners_, [handle](auto& l) { return l.first == handle; });
}

Node* Input::Raycast(const Vec3& designPoint) const {
  App* app = App::Current();
  if (!app) return nullptr;
  std::vector<DrawItem> items;
  CollectDrawOrder(*app->root(), items);
  // Later items are drawn on top, so the walk goes from the last to the first and stops at the
  // first hit.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->blocksRaycasts) continue;
    Vec2 size;
    if (it->image) {
      if (!it->image->raycastTarget) continue;
      size = it->image->size;
    } else {
      if (!it->text->raycastTarget) continue;
      size = it->text->size;
    }
    // A point in the clipped-away part of an item does not stop the search: it goes on to what
    // lies beneath.
    if (RectContains(*it->node, size, designPoint) && InsideMasks(it->clip, designPoint)) return it->node;
  }
  return nullptr;
}

// A node whose handlers are all disabled or destroyed is passed over, and the event goes to an
// ancestor instead.
Node* Input::FindHandlerNode(Node* node) {
  for (Node* n = node; n; n = n->parent())
    if (HasHandler(*n)) return n;
  return nullptr;
}

// Callers must expect null: the node may have been freed since its id was stored.
Node* Input::Resolve(int instanceId) const {
  if (!instanceId || !app_) return nullptr;
  return app_->root()->FindByInstanceId(instanceId);
}

// The result points into pointers_ and is good only until that list changes. Code that has called
// handlers in between must look the pointer up again.
Input::Pointer* Input::FindPointer(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

// Gives the lowest free number: with fingers 0 and 2 down, the next one gets 1. Mouse ids are
// negative, so the two kinds cannot clash.
int Input::FreeTouchId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(pointers_.begin(), pointers_.end(), [id](auto& p) { return p.id == id; });
    if (!used) return id;
  }
}

// A Pointer holds window pixels with y down, while handlers get y up. In a window 720 high, y =
// 100 becomes 620, and a move of dy = -5 becomes a delta of +5.
PointerEventData Input::MakeData(const Pointer& p, float dx, float dy) const {
  PointerEventData d;
  float h = static_cast<float>(viewport_.windowHeight);
  d.pointerId = p.id;
  d.isTouch = p.isTouch;
  d.button = p.button;
  d.position = {p.x, h - p.y};
  d.delta = {dx, -dy};
  d.pressPosition = {p.pressX, h - p.pressY};
  d.designPosition = viewport_.ScreenToDesign(p.x, p.y);
  // Both ends of the motion are mapped and then subtracted, so a constant offset in the mapping
  // drops out.
  d.designDelta = d.designPosition - viewport_.ScreenToDesign(p.x - dx, p.y - dy);
  d.pressDesignPosition = viewport_.ScreenToDesign(p.pressX, p.pressY);
  d.clickCount = p.clickCount;
  d.dragging = p.dragging;
  d.viewport = viewport_;
  return d;
}

// Resolves the stored ids afresh for this one event. hitNode is left to the caller, who has the
// raycast result.
void Input::FillNodes(PointerEventData& d, const Pointer& p) const {
  auto live = [this](int id) -> Node* {
    Node* n = Resolve(id);
    return n && !n->isDestroyed() ? n : nullptr;
  };
  d.pressedNode = live(p.pressTarget);
  d.dragNode = live(p.dragTarget);
  // A finger has a hover of its own; the mouse buttons share one.
  d.hoveredNode = live(p.isTouch ? p.hoverTarget : mouseHover_);
}

void Input::UpdateHover(int& hover, const PointerEventData& base, Node* newTarget) {
  int newId = IdOf(newTarget);
  if (newId == hover) return;
  Node* old = Resolve(hover);
  // Stored before the handlers run, so a nested call for the same node finds nothing to do and
  // does not send Enter twice.
  hover = newId;
  PointerEventData d = base;
  // Both calls carry the new node, so a handler being left can see where the pointer went. A null
  // newTarget gives an Exit without an Enter.
  d.hoveredNode = newTarget;
  Send(old, false, [&](IPointerHandler& h) { h.OnPointerExit(d); });
  Send(newTarget, false, [&](IPointerHandler& h) { h.OnPointerEnter(d); });
}

void Input::Press(Pointer p) {
  Vec3 design = viewport_.ScreenToDesign(p.x, p.y);
  Node* hit = Raycast(design);
  Node* target = FindHandlerNode(hit);
  p.pressX = p.x;
  p.pressY = p.y;
  p.pressTarget = IdOf(target);
  p.dragTarget = 0;
  p.dragging = false;
  p.threshold = dragThreshold;
  // One handler that wants no threshold decides for the whole press. With 0, the distance test in
  // Move lets the first motion through.
  Send(target, false, [&](IPointerHandler& h) {
    if (!h.UseDragThreshold()) p.threshold = 0;
  });
  double now = app_ ? app_->unscaledTime() : 0;
  auto mem = clicks_.find(p.id);
  // The time runs from the last click's release to this press. With 0.3 s allowed, a click at 1.0
  // and a press at 1.2 give count 2; if that click ends at 1.2, a press at 1.6 starts again at 1.
  // Clicks are remembered per pointer id, so left and right buttons count apart.
  bool series = mem != clicks_.end() && mem->second.target == p.pressTarget && p.pressTarget != 0 &&
                now - mem->second.time <= multiClickTime;
  p.clickCount = series ? mem->second.count + 1 : 1;

  PointerEventData d = MakeData(p, 0, 0);
  d.hitNode = hit;
  if (p.isTouch) {
    // A finger hovers nothing before it lands, so a press on a handler node brings Enter first and
    // Down after it.
    int hover = 0;
    UpdateHover(hover, d, target);
    p.hoverTarget = hover;
  } else {
    UpdateHover(mouseHover_, d, target);
  }
  // Stored before OnPointerDown goes out, so a handler that calls CancelAll there reaches this
  // press too.
  pointers_.push_back(p);
  FillNodes(d, p);
  Send(target, false, [&](IPointerHandler& h) { h.OnPointerDown(d); });
}

// An id that is not pressed is ignored, which lets OnMouseMotion call this for all three buttons
// without checking.
void Input::Move(int id, float x, float y) {
  Pointer* p = FindPointer(id);
  if (!p) return;
  float dx = x - p->x, dy = y - p->y;
  // Release comes through here as well, often at an unchanged position; that must not produce an
  // empty drag step.
  if (dx == 0 && dy == 0) return;
  p->x = x;
  p->y = y;
  Node* hit = Raycast(viewport_.ScreenToDesign(x, y));
  if (p->isTouch) {
    PointerEventData d = MakeData(*p, dx, dy);
    d.hitNode = hit;
    // Worked on in a copy, because the Enter and Exit handlers may cancel presses and so change
    // pointers_. The pointer is then looked up again, and the move ends if it is gone.
    int hover = p->hoverTarget;
    UpdateHover(hover, d, FindHandlerNode(hit));
    p = FindPointer(id);
    if (!p) return;
    p->hoverTarget = hover;
  }
  // A press that hit no handler has target 0 and cannot become a drag.
  if (!p->dragging && p->pressTarget) {
    float mx = x - p->pressX, my = y - p->pressY;
    // Measured from the press and not per event, so slow motion adds up. With a threshold of 10, a
    // move of (6, 8) is exactly 10 and starts the drag; (6, 7) is about 9.2 and does not.
    if (std::sqrt(mx * mx + my * my) < p->threshold) return;
    p->dragging = true;
    // The drag belongs to the pressed node from here on, wherever the pointer goes.
    p->dragTarget = p->pressTarget;
    Node* target = Resolve(p->dragTarget);
    PointerEventData d = MakeData(*p, 0, 0);
    d.hitNode = hit;
    FillNodes(d, *p);
    Send(target, false, [&](IPointerHandler& h) { h.OnBeginDrag(d); });
    // OnBeginDrag may have cancelled the press; then no OnDrag follows.
    p = FindPointer(id);
    if (!p) return;
    // The first drag step carries the motion since the press, so nothing is lost
    // to the threshold.
    d = MakeData(*p, mx, my);
    d.hitNode = hit;
    FillNodes(d, *p);
    Send(target, false, [&](IPointerHandler& h) { h.OnDrag(d); });
  } else if (p->dragging) {
    PointerEventData d = MakeData(*p, dx, dy);
    d.hitNode = hit;
    FillNodes(d, *p);
    Send(Resolve(p->dragTarget), false, [&](IPointerHandler& h) { h.OnDrag(d); });
  }
}

void Input::Release(int id, float x, float y) {
  // The last stretch is played as a move first, so the drag and hover are up to date before the
  // press ends. Its handlers may cancel the press, hence the lookup after it.
  Move(id, x, y);
  Pointer* found = FindPointer(id);
  if (!found) return;
  Pointer p = *found;
  // Taken off the list before the handlers run, so a CancelAll from one of them does not cancel a
  // press that is already ending.
  std::erase_if(pointers_, [id](auto& q) { return q.id == id; });

  Node* hit = Raycast(viewport_.ScreenToDesign(x, y));
  Node* upTarget = FindHandlerNode(hit);
  Node* press = Resolve(p.pressTarget);
  PointerEventData d = MakeData(p, 0, 0);
  d.hitNode = hit;
  FillNodes(d, p);
  // The up goes to the pressed node even when the pointer is now over another.
  Send(press, false, [&](IPointerHandler& h) { h.OnPointerUp(d); });
  // Handler nodes are compared, not hit nodes: pressing a button's label and releasing on its
  // image is still a click if both lead to the same handler.
  if (!p.dragging && press && upTarget == press) {
    double now = app_ ? app_->unscaledTime() : 0;
    clicks_[p.id] = {p.pressTarget, now, p.clickCount};
    Send(press, false, [&](IPointerHandler& h) { h.OnPointerClick(d); });
  }
  if (p.dragging) {
    // The drop comes before the end of the drag, so the receiving node can act while the dragged
    // one still holds its drag state.
    Send(upTarget, false, [&](IPointerHandler& h) { h.OnDrop(d); });
    Send(Resolve(p.dragTarget), false, [&](IPointerHandler& h) { h.OnEndDrag(d); });
  }
  // A lifted finger is over nothing any more, while the mouse stays where it is and keeps its
  // hover.
  if (p.isTouch) {
    int hover = p.hoverTarget;
    UpdateHover(hover, d, nullptr);
  }
}

void Input::Cancel(int id) {
  Pointer* found = FindPointer(id);
  if (!found) return;
  Pointer p = *found;
  std::erase_if(pointers_, [id](auto& q) { return q.id == id; });

  Node* press = Resolve(p.pressTarget);
  Node* drag = Resolve(p.dragTarget);
  PointerEventData d = MakeData(p, 0, 0);
  FillNodes(d, p);
  Send(press, true, [&](IPointerHandler& h) { h.OnCancel(d); });
  // Without a drag, `drag` is null and Send does nothing.
  if (drag != press) Send(drag, true, [&](IPointerHandler& h) { h.OnCancel(d); });
  // Whoever is still there sees the press end, so drag state is never left behind.
  Send(press, false, [&](IPointerHandler& h) { h.OnPointerUp(d); });
  if (p.dragging) Send(drag, false, [&](IPointerHandler& h) { h.OnEndDrag(d); });
  if (p.isTouch) {
    int hover = p.hoverTarget;
    UpdateHover(hover, d, nullptr);
  }
}

void Input::CancelAll() {
  // Goes first so that presses left from an earlier scene are dropped instead of being cancelled
  // on the new one. The loop then takes the front entry anew each time, as a handler may have
  // removed others.
  SyncApp();
  while (!pointers_.empty()) Cancel(pointers_.front().id);
}

void Input::CheckPressedAlive() {
  // Ids are gathered first because Cancel erases from pointers_. One that a handler has cancelled
  // meanwhile is simply not found.
  std::vector<int> gone;
  for (auto& p : pointers_) {
    for (int target : {p.pressTarget, p.dragTarget}) {
      // A press on empty space has no node to lose and stays.
      if (!target) continue;
      Node* n = Resolve(target);
      if (!n || !n->activeInHierarchy()) {
        gone.push_back(p.id);
        break;
      }
    }
  }
  for (int id : gone) Cancel(id);
}

void Input::OnMouseButton(const SDL_MouseButtonEvent& e, bool down) {
  if (e.which == SDL_TOUCH_MOUSEID) return;  // fingers come as touch events
  // The back button is counted on the way down and does not become a pointer.
  if (e.button == SDL_BUTTON_X1) {
    if (down) ++backPending_;
    return;
  }
  int id = 0;
  switch (e.button) {
    case SDL_BUTTON_LEFT:
      id = PointerEventData::kMouseLeft;
      break;
    case SDL_BUTTON_RIGHT:
      id = PointerEventData::kMouseRight;
      break;
    case SDL_BUTTON_MIDDLE:
      id = PointerEventData::kMouseMiddle;
      break;
    default:
      return;
  }
  TakeWindowSize(e.windowID);
  float x = static_cast<float>(e.x), y = static_cast<float>(e.y);
  mouseX_ = x;
  mouseY_ = y;
  mouseInside_ = true;
  if (down) {
    if (FindPointer(id)) Cancel(id);  // the release was never seen
    Pointer p;
    p.id = id;
    p.button = ButtonOf(id);
    p.x = x;
    p.y = y;
    Press(p);
  } else {
    Release(id, x, y);
  }
}

void Input::OnMouseMotion(const SDL_MouseMotionEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  TakeWindowSize(e.windowID);
  float x = static_cast<float>(e.x), y = static_cast<float>(e.y);
  float dx = x - mouseX_, dy = y - mouseY_;
  mouseX_ = x;
  mouseY_ = y;
  mouseInside_ = true;
  // A stand-alone pointer that just carries the position; it does not enter pointers_, so hovering
  // does not count as a press.
  Pointer hoverProbe;
  hoverProbe.x = x;
  hoverProbe.y = y;
  PointerEventData d = MakeData(hoverProbe, dx, dy);
  d.hitNode = Raycast(d.designPosition);
  UpdateHover(mouseHover_, d, FindHandlerNode(d.hitNode));
  for (int id : {PointerEventData::kMouseLeft, PointerEventData::kMouseRight, PointerEventData::kMouseMiddle})
    Move(id, x, y);
}

void Input::OnFinger(const SDL_TouchFingerEvent& e) {
  if (e.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse comes as mouse events
  TakeWindowSize(e.windowID);
  // SDL gives finger positions as fractions of the window: 0.25 in a window 1280 wide is pixel
  // 320.
  float x = e.x * static_cast<float>(viewport_.windowWidth);
  float y = e.y * static_cast<float>(viewport_.windowHeight);
  Pointer* p = nullptr;
  for (auto& q : pointers_)
    if (q.isTouch && q.touchId == e.touchId && q.fingerId == e.fingerId) p = &q;
  if (e.type == SDL_FINGERDOWN) {
    // A second down for a known finger means its up was missed. The old press is cancelled, which
    // also frees its id.
    if (p) Cancel(p->id);
    bool fingerDown = std::any_of(pointers_.begin(), pointers_.end(), [](auto& q) { return q.isTouch; });
    // The extra finger gets no Pointer, so its later motion and up events find nothing and are
    // ignored.
    if (!multiTouchEnabled && fingerDown) return;
    Pointer np;
    np.id = FreeTouchId();
    np.isTouch = true;
    np.touchId = e.touchId;
    np.fingerId = e.fingerId;
    np.x = x;
    np.y = y;
    Press(np);
  } else if (p && e.type == SDL_FINGERMOTION) {
    Move(p->id, x, y);
  } else if (p && e.type == SDL_FINGERUP) {
    Release(p->id, x, y);
  }
}

void Input::HandleEvent(const SDL_Event& e) {
  if (!SyncApp()) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Runs before the event is handled, so a press whose node has gone ends with OnCancel and
      // not with a click or drop.
      CheckPressedAlive();
      OnMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEMOTION:
      CheckPressedAlive();
      OnMouseMotion(e.motion);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      CheckPressedAlive();
      OnFinger(e.tfinger);
      break;
    case SDL_KEYDOWN:
      // Holding the key counts as one Back press, as with Enter below; Backspace does act on
      // repeats, so holding it goes on deleting.
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        ++backPending_;
      if (e.key.keysym.sym == SDLK_BACKSPACE) SendText({.text = {}, .backspace = true});
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
        SendText({.text = {}, .backspace = false, .enter = true});
      break;
    case SDL_TEXTINPUT:
      SendText({.text = e.text.text});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The release may go to another window and not be seen here, so the presses end now.
        CancelAll();
      } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
        // Keeps Update from bringing the hover back at the last known position.
        mouseInside_ = false;
        Pointer probe;
        probe.x = mouseX_;
        probe.y = mouseY_;
        UpdateHover(mouseHover_, MakeData(probe, 0, 0), nullptr);
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        TakeWindowSize(e.window.windowID);
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      CancelAll();
      break;
    default:
      break;
  }
}

void Input::Update(const FrameTime&) {
  if (!SyncApp()) return;
  CheckPressedAlive();
  if (mouseInside_) {
    // The scene may have moved under a resting mouse.
    Pointer probe;
    probe.x = mouseX_;
    probe.y = mouseY_;
    PointerEventData d = MakeData(probe, 0, 0);
    d.hitNode = Raycast(d.designPosition);
    UpdateHover(mouseHover_, d, FindHandlerNode(d.hitNode));
  }
  backThisFrame_ = backPending_ > 0;
  // The count is taken and cleared before the listeners run. Two presses in one frame call each
  // listener twice, though BackPressedThisFrame is simply true.
  int presses = backPending_;
  backPending_ = 0;
  for (int i = 0; i < presses; ++i) {
    // Copied anew for each press, so a listener that removed itself during the first is not called
    // for the second.
    auto listeners = backListeners_;  // a listener may remove itself
    for (auto& l : listeners)
      if (l.second) l.second();
  }
}

int Input::AddTextListener(std::function<void(const TextInput&)> listener) {
  const int handle = nextListener_++;
  textListeners_.emplace_back(handle, std::move(listener));
  return handle;
}

void Input::RemoveTextListener(int handle) {
  std::erase_if(textListeners_, [handle](const auto& l) { return l.first == handle; });
}

void Input::BeginTextEntry(const Vec3& centre, const Vec3& size) {
  textField_ = std::make_pair(centre, size);
  // There is no event to name a window, so 0 makes it use the App's.
  if (SyncApp()) TakeWindowSize(0);
  // Where an input method puts its candidates, under the field.
  const Vec3 topLeft = viewport_.DesignToScreen({centre.x - size.x / 2, centre.y + size.y / 2, 0});
  // Design space has y up, so the top edge is centre plus half the height: a 200 x 40 field at (0,
  // 100) has corners (-100, 120) and (100, 80). On screen y runs down, which makes the height
  // below positive.
  const Vec3 bottomRight = viewport_.DesignToScreen({centre.x + size.x / 2, centre.y - size.y / 2, 0});
  SDL_Rect box{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
               static_cast<int>(bottomRight.x - topLeft.x), static_cast<int>(bottomRight.y - topLeft.y)};
  SDL_SetTextInputRect(&box);
  SDL_StartTextInput();
  if (onTextEntry) onTextEntry(true);
}

void Input::EndTextEntry() {
  // Ending twice is harmless, and onTextEntry hears false once for a field that was open.
  if (!textField_) return;
  textField_.reset();
  SDL_StopTextInput();
  if (onTextEntry) onTextEntry(false);
}

// Tests against the box given to BeginTextEntry, edges included; a field that moves has to begin
// again to be found.
bool Input::TextEntryAt(float x, float y) {
  if (!textField_) return false;
  if (SyncApp()) TakeWindowSize(0);  // asked between frames, after a resize maybe
  const auto& [centre, size] = *textField_;
  const Vec3 d = viewport_.ScreenToDesign(x, y);
  return std::fabs(d.x - centre.x) <= size.x / 2 && std::fabs(d.y - centre.y) <= size.y / 2;
}

// A listener added during this call gets its first input with the next one.
void Input::SendText(const TextInput& input) {
  // A copy: a listener may remove itself (a field that closes on Enter).
  auto listeners = textListeners_;
  for (auto& [handle, listener] : listeners)
    if (listener) listener(input);
}

}  // namespace engine
