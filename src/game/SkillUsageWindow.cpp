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

// A close button, or the error that leaves its popup without a way out.
engine::Node* CloseButton(Window& window, const char* name) {
  engine::Node* close = window.Find("close");
  if (!close) engine::Log::Error(std::string(name) + ": the view lacks its close button");
  return close;
}
}  // namespace

void SkillUsageWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = CloseButton(*this, "SkillUsageWindow");
  Window::OnInit();
}

void SkillUsageWindow::RegistEvents() {
  if (closeBtn)
    Register(closeBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) { OnClickClose(); };
  Window::RegistEvents();
}

void SkillUsageWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  PopIn(Find("content"));
  Storage::instance().SetStarGuide();
}

void SkillUsageWindow::OnClickClose() {
  if (!IsShow()) return;
  WindowManager::instance().CloseWindow(WindowType::SkillUsageWindow);
  EventManager::instance().NotifyUIEvent(UIEventType::StopStarGuide);
}

void CutPropGuideWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = CloseButton(*this, "CutPropGuideWindow");
  light = Find("content/light");
  Window::OnInit();
}

void CutPropGuideWindow::RegistEvents() {
  if (closeBtn)
    Register(closeBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) { OnClickClose(); };
  Window::RegistEvents();
}

void CutPropGuideWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  PopIn(Find("content"));
  Storage::instance().SetCutGuide();
}

void CutPropGuideWindow::OnUpdate() {
  Window::OnUpdate();
  if (light) light->localRotation += kLightTurn * FrameDelta();
}

void CutPropGuideWindow::OnClickClose() {
  if (!IsShow()) return;
  WindowManager::instance().CloseWindow(WindowType::CutPropGuideWindow);
  LogicMgr::instance().ResumeGame();
}

}  // namespace bm
