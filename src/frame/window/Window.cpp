/*
 * Runs a window's life around a view node that it refers to but does not keep alive. AttachView
 * must come first, since OnLoad without a view returns with the window still unloaded; OnLoad then
 * prepares the canvas and runs OnInit, and Show and Hide switch the view from there on. The view
 * can die before the window, so the code reaches it through View(). Looked-up nodes are cached
 * with a lifetime token and checked again before reuse.
 */
#include "frame/window/Window.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "frame/emptyMono.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/UIHelper.h"

namespace bm {
namespace {
constexpr int kUILayer = 5;
}

Window::~Window() { EventManager::ForgetWindow(this); }

void Window::OnShow(const EventParam&) {}

void Window::OnInit() {
  // OnLoad sets the flag only after OnInit returns, so the first pass gets through and a later
  // call does not register the events twice.
  if (m_isInit) return;
  engine::Node* view = View();
  if (!view) return;
  auto* canvas = view->GetComponent<engine::Canvas>();
  if (!canvas) canvas = view->AddComponent<engine::Canvas>();
  m_panel = canvas;
  if (!m_mono) m_mono = view->GetComponent<emptyMono>();
  if (!m_mono) m_mono = view->AddComponent<emptyMono>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = m_sortingOrder;
  RegistEvents();
}

void Window::RegistEvents() {}
void Window::OnUpdate() {}
void Window::OnLateUpdate() {}
void Window::OnHide() { StopRoutines(); }

engine::Node* Window::View() const {
  // The token is tested before isDestroyed(), because a freed node must not be dereferenced.
  if (!m_gameObject || viewLife_.expired() || m_gameObject->isDestroyed()) return nullptr;
  return m_gameObject;
}

void Window::AttachView(engine::Node* view) {
  m_gameObject = view;
  viewLife_ = view ? view->lifetime() : std::weak_ptr<void>();
  // The cached nodes were found below the previous view.
  m_cache_go.clear();
}

void Window::StopRoutines() {
  if (m_mono && View() && !m_mono->isDestroyed()) m_mono->StopAllRoutines();
}

void Window::Show(const EventParam& param) {
  if (engine::Node* view = View()) view->SetActive(true);
  // Set before OnShow, so an override already sees the window as shown; Hide clears it before
  // OnHide in the same way.
  m_isShow = true;
  OnShow(param);
}

void Window::Hide() {
  try {
    StopRoutines();
    if (engine::Node* view = View()) view->SetActive(false);
    m_isShow = false;
    OnHide();
  } catch (const std::exception& e) {
    m_isLoad = false;
    m_isInit = false;
    m_isShow = false;
    engine::Log::Error(std::string("Hide ") + m_name + " failed: " + e.what());
    engine::Log::Error("  at Window.Hide of " + m_name);
  }
}

void Window::OnLoad() {
  // Must precede OnInit, whose RegistEvents adds registrations that this would wipe.
  RemoveEvents();
  engine::Node* view = View();
  if (!view) return;
  m_panel = view->GetComponent<engine::Canvas>();
  if (!m_panel) m_panel = view->AddComponent<engine::Canvas>();
  // Every canvas receives pointers here: the engine hit-tests the whole scene.
  m_panel->overrideSorting = true;
  // Provisional: if an OnInit override changes m_sortingOrder from 0 to 20, the base OnInit writes
  // 20 to the canvas.
  m_panel->sortingOrder = m_sortingOrder;
  view->localScale = engine::Vec3::One();
  view->localPosition = engine::Vec3::Zero();
  if (!m_isInit) {
    OnInit();
    m_isInit = true;
  }
  view->layer = kUILayer;
  m_isLoad = true;
}

UIEventListener* Window::Register(engine::Node* go) { return UIEventListener::Get(go); }

void Window::OnClick(engine::Node* go, std::function<void()> handle) {
  if (go)
    Register(go)->OnClick = [handle = std::move(handle)](engine::Node*, const engine::PointerEventData*) {
      handle();
    };
}

engine::Node* Window::Cached(int parentId, const std::string& goName) {
  auto parent = m_cache_go.find(parentId);
  if (parent == m_cache_go.end()) return nullptr;
  auto hit = parent->second.find(goName);
  if (hit == parent->second.end()) return nullptr;
  if (hit->second.life.expired() || hit->second.node->isDestroyed()) {
    // A destroyed node is as good as none; look again.
    parent->second.erase(hit);
    return nullptr;
  }
  return hit->second.node;
}

void Window::Remember(int parentId, const std::string& goName, engine::Node* node) {
  m_cache_go[parentId][goName] = CachedNode{node, node->lifetime()};
}

engine::Node* Window::Find(const std::string& goName) {
  if (goName.empty()) return nullptr;
  // Parents are tried in ascending id order, so a name cached under two of them gives the node of
  // the lower id. Cached may erase an entry, but only from the inner map, which leaves this loop's
  // iterator valid.
  for (auto& [parentId, names] : m_cache_go) {
    (void)names;
    if (engine::Node* hit = Cached(parentId, goName)) return hit;
  }
  engine::Node* found = UIHelper::instance().Find(View(), goName);
  // Filed under the found node's direct parent: for "a/b" that is the id of a, with the whole path
  // "a/b" as the name.
  if (found) Remember(found->parent() ? found->parent()->instanceId() : 0, goName, found);
  return found;
}

engine::Node* Window::Find(engine::Node* go, const std::string& goName) {
  if (!go || goName.empty()) return nullptr;
  if (engine::Node* hit = Cached(go->instanceId(), goName)) return hit;
  engine::Node* found = UIHelper::instance().Find(go, goName);
  if (found) Remember(go->instanceId(), goName, found);
  return found;
}

engine::Node* Window::Find(const std::string& parentName, const std::string& goName) {
  if (goName.empty()) return nullptr;
  engine::Node* parent = UIHelper::instance().Find(View(), parentName);
  return parent ? Find(parent, goName) : nullptr;
}

void Window::SetActive(engine::Node* go, bool isActive) { UIHelper::instance().SetActive(go, isActive); }

void Window::RegistEvent(UIEventType type, EventManager::VoidHandle handle) {
  EventManager::instance().RegistEvent(type, this, std::move(handle));
  m_eventList.push_back(type);
}

void Window::RemoveEvent(UIEventType type) {
  EventManager::instance().RemoveEvent(type);
  std::erase(m_eventList, type);
}

void Window::RemoveEvents() {
  EventManager::instance().RemoveEvent(this);
  m_eventList.clear();
}

bool Window::OnBack() {
  if (!backBtn || !backBtn->activeInHierarchy()) return true;
  UIEventListener* listener = UIEventListener::Get(backBtn);
  // Calls the handler directly, with no press effect, sound or delay. The event is null here, so a
  // handler on backBtn must not rely on it.
  if (listener && listener->OnClick) listener->OnClick(backBtn, nullptr);
  return true;
}

}  // namespace bm
