/*
 * Runs two explanation popups through one shared template that finds the close button, pops the
 * content in and records the explanation as seen. The subclasses supply what differs: MarkSeen
 * picks the stored flag, and OnClickClose closes the right window and then tells the game to go
 * on, by an event for the star guide or by resuming the round for the scissors.
 */
#include "game/SkillUsageWindow.h"

#include "core/LogicMgr.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "frame/EventManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "game/RoundExit.h"

namespace bm {
namespace {
constexpr int kOrder = 50;
}  // namespace

template <class T>
void ExplanationWindow<T>::OnInit() {
  this->m_sortingOrder = kOrder;
  closeBtn = this->Find("close");
  this->backBtn = closeBtn;
  if (!closeBtn) engine::Log::Error(this->m_name + ": the view lacks its close button");
  Window::OnInit();
}

template <class T>
void ExplanationWindow<T>::RegistEvents() {
  if (closeBtn)
    this->Register(closeBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) {
      // A click that arrives when the window is no longer shown is dropped, so the game is not
      // told to go on twice.
      if (this->IsShow()) OnClickClose();
    };
  Window::RegistEvents();
}

template <class T>
void ExplanationWindow<T>::OnShow(const EventParam& param) {
  Window::OnShow(param);
  PopIn(this->Find("content"));
  MarkSeen();
}

// The template's methods are defined in this source file, so each subclass needs its instantiation
// here. A new explanation window without one would fail to link.
template class ExplanationWindow<SkillUsageWindow>;
template class ExplanationWindow<CutPropGuideWindow>;

void SkillUsageWindow::MarkSeen() { Storage::instance().SetStarGuide(); }

void SkillUsageWindow::OnClickClose() {
  WindowManager::instance().CloseWindow(WindowType::SkillUsageWindow);
  EventManager::instance().NotifyUIEvent(UIEventType::StopStarGuide);
}

void CutPropGuideWindow::OnInit() {
  light = Find("content/light");
  ExplanationWindow::OnInit();
}

void CutPropGuideWindow::MarkSeen() { Storage::instance().SetCutGuide(); }

void CutPropGuideWindow::OnUpdate() {
  Window::OnUpdate();
  // Scaled by the frame's time to keep the speed independent of the frame rate: a 0.02 second
  // frame turns it by -0.6 degrees, a full turn takes 12 seconds.
  if (light) light->localRotation += kLightTurn * FrameDelta();
}

void CutPropGuideWindow::OnClickClose() {
  WindowManager::instance().CloseWindow(WindowType::CutPropGuideWindow);
  LogicMgr::instance().ResumeGame();
}

}  // namespace bm
