/*
 * Decides what a request for a window type does: reuse the registered window, build a new one from
 * the constructor table, or fail. A type sits in m_winList from the request until OnCreateWindow
 * or OnStopLoad removes it, and repeated requests in that time are dropped. It also keeps per-type
 * lists of extra pictures and text makers.
 */
#include "frame/window/WindowFactory.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "frame/ui/FloatWindow.h"
#include "frame/window/UIHelper.h"
#include "frame/window/Window.h"
#include "frame/window/WindowManager.h"

namespace bm {
WindowFactory::WindowFactory() {
  // The framework's own window; the screens above it add theirs.
  SetConstructor(WindowType::FloatWindow, [] { return std::make_shared<FloatWindow>(); });
  // A later SetConstructor call for the same type overwrites the earlier entry, so the order of
  // these calls matters if a type is set twice.
  AddGameWindowClasses(*this);
  AddMetaWindowClasses(*this);
}

void WindowFactory::CreateWindow(WindowType winType, VoidHandle handle, bool isShow, const EventParam& param,
                                 VoidHandle failed) {
  if (IsCreating(winType)) return;
  Window* w = WindowManager::instance().GetWindow(winType);
  m_winList.push_back(winType);
  if (w) {
    // Nothing will be loaded, so the mark goes before Hide, the handler or Show run; code called
    // from them can then request this type again.
    OnStopLoad(winType);
    if (!w->IsLoad()) return;
    if (!isShow) {
      w->Hide();
      return;
    }
    if (handle) handle({});
    w->Show(param);
    return;
  }
  auto make = constructors_.find(winType);
  if (make == constructors_.end() || !make->second) {
    engine::Log::Error("CreateWindow: " + WindowManager::instance().GetWindowTypeName(winType) + " (" +
                       std::to_string(static_cast<int>(winType)) + ") has no window class yet");
    OnStopLoad(winType);
    if (failed) failed({});
    return;
  }
  // The constructor must return a window, as the result is used without a null test.
  std::shared_ptr<Window> win = make->second();
  win->m_winEnumType = winType;
  win->m_name = WindowTypeName(winType);
  // Assigned after construction, so a value set in the class's constructor is lost; a class that
  // needs another type has to set it later, for example in OnInit.
  win->m_wndType = winType::TypeNormal;
  UIHelper::instance().CreateWindow(std::move(win), std::move(handle), isShow, param, std::move(failed));
}

void WindowFactory::OnCreateWindow(Window* win) {
  if (win) OnStopLoad(win->m_winEnumType);
}

// Does nothing when the type is not marked, so ending a creation twice is harmless.
void WindowFactory::OnStopLoad(WindowType winType) { std::erase(m_winList, winType); }

bool WindowFactory::IsCreating(WindowType winType) const {
  return std::find(m_winList.begin(), m_winList.end(), winType) != m_winList.end();
}

void WindowFactory::SetConstructor(WindowType winType, Constructor make) {
  if (make)
    constructors_[winType] = std::move(make);
  else
    constructors_.erase(winType);
}

bool WindowFactory::HasConstructor(WindowType winType) const { return constructors_.count(winType) > 0; }

void WindowFactory::AddPictures(WindowType winType, const std::vector<std::string>& sprites,
                                engine::Vec2 size) {
  auto& list = pictures_[winType];
  // Entries are appended without a duplicate check: adding the same two sprites twice leaves four
  // pictures.
  for (const std::string& s : sprites) list.push_back({s, size});
}

void WindowFactory::AddTexts(WindowType winType, TextMaker make) {
  if (make) texts_[winType].push_back(std::move(make));
}

std::vector<engine::Text> WindowFactory::Texts(WindowType winType) const {
  std::vector<engine::Text> out;
  if (auto it = texts_.find(winType); it != texts_.end())
    for (const TextMaker& make : it->second)
      for (engine::Text& t : make()) out.push_back(std::move(t));
  return out;
}

const std::vector<WindowFactory::Picture>& WindowFactory::Pictures(WindowType winType) const {
  // Gives types without pictures an empty list that outlives the call, since the result is a
  // reference. Looking up with find also avoids adding an entry.
  static const std::vector<Picture> none;
  auto it = pictures_.find(winType);
  return it == pictures_.end() ? none : it->second;
}

}  // namespace bm
