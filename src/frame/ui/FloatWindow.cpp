/*
 * Shows a short message that stands still, then rises and fades out. One tween sequence, built by
 * the first message, serves the later ones while it stays active.
 */
#include "frame/ui/FloatWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/window/WindowManager.h"

namespace bm {

void FloatWindow::OnInit() {
  m_sortingOrder = 50;
  floatGo = Find("bg");
  text = Find<engine::Text>("bg/Text");
  if (engine::Node* view = View()) {
    canvasGroup = view->GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = view->AddComponent<engine::CanvasGroup>();
  }
  if (!floatGo || !text) engine::Log::Error("FloatWindow: the view lacks \"bg\" or \"bg/Text\"");
  Window::OnInit();
}

void FloatWindow::RegistEvents() {
  // The handler goes through WindowManager, not straight to this window's own ShowFloatMsg.
  EventManager::instance().RegistEventWhileHidden(
      UIEventType::ShowFloatMsg, this, [](const EventParam& param) {
        WindowManager::instance().ShowFloatMsg(Param::Get<std::string>(param, 0));
      });
  Window::RegistEvents();
}

void FloatWindow::ShowFloatMsg(const std::string& message) {
  if (!floatGo || !text || !canvasGroup) return;
  text->text = engine::Texts::Show(message);
  // The previous run may have left the node raised and transparent, so both are reset before the
  // animation starts again.
  floatGo->localPosition = engine::Vec3::Zero();
  canvasGroup->alpha = 1;
  if (floatAnima && floatAnima.IsActive()) {
    floatAnima.Restart();
    return;
  }
  floatAnima = engine::Sequence::Create();
  // Without auto-kill the finished sequence remains for Restart. Both tweens start at kHold, so
  // the message rises and fades together.
  floatAnima.SetId("float")
      .SetAutoKill(false)
      .Insert(kHold, engine::Tween::LocalMoveY(floatGo, kRise, kDuration))
      .Insert(kHold, engine::Tween::Fade(canvasGroup, 0, kDuration));
}

}  // namespace bm
