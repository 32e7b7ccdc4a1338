/*
 * Turns a window object into a visible screen. CreatePanel starts an asynchronous load whose
 * callback passes the view description to OnViewLoaded, which builds the nodes, clears older
 * copies from the canvas, and then attaches, registers, loads and shows or hides the window. The
 * window's type stays marked as being created in WindowFactory during the load, so the failure
 * exits clear that mark before they call the failure handler.
 */
#include "frame/window/PanelManager.h"

#include <exception>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resource/ViewLoader.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/ui/Canvas.h"
#include "frame/Util.h"
#include "frame/resource/ResourceManager.h"
#include "frame/window/Window.h"
#include "frame/window/WindowManager.h"

namespace bm {

std::string PanelManager::PanelName(const std::string& bundle) {
  std::string name = bundle;
  // The search restarts from the beginning after each cut, so a "_pad" formed by the joined halves
  // goes too: "a_p_padad" becomes "a_pad", then "a".
  for (size_t at = name.find("_pad"); at != std::string::npos; at = name.find("_pad")) name.erase(at, 4);
  return name + "Panel";
}

engine::Node* PanelManager::Parent() {
  // The lifetime token is tested before the pointer is followed, since a freed node cannot be
  // asked whether it is destroyed.
  if (parent && !parentLife_.expired() && !parent->isDestroyed()) return parent;
  parent = nullptr;
  engine::App* app = engine::App::Current();
  if (!app) return nullptr;
  parent = app->root()->Find("Canvas");
  if (!parent) {
    engine::Log::Warning("PanelManager: the scene has no \"Canvas\" node, one is made");
    parent = app->root()->CreateChild("Canvas");
    parent->AddComponent<engine::Canvas>();
  }
  parentLife_ = parent->lifetime();
  return parent;
}

void PanelManager::CreatePanel(std::shared_ptr<Window> win, const std::string& name,
                               WindowFactory::VoidHandle func, bool isShow, const EventParam& param,
                               WindowFactory::VoidHandle failed) {
  try {
    engine::Log::Info("CreatePanel::>>name-->" + name);
    // The callback shares ownership of the window, which is not registered with the window manager
    // until its view arrives.
    ResourceManager::Runner()->StartRoutine(ResourceManager::LoadView(
        name, [win, name, func, isShow, param, failed](std::shared_ptr<const nlohmann::ordered_json> view) {
          PanelManager::instance().OnViewLoaded(win, name, view, func, isShow, param, failed);
        }));
  } catch (const std::exception& e) {
    Util::LogError("CreatePanel", std::string(e.what()));
    WindowFactory::instance().OnStopLoad(win->m_winEnumType);
    if (failed) failed({});
  }
}

void PanelManager::OnViewLoaded(const std::shared_ptr<Window>& win, const std::string& name,
                                const std::shared_ptr<const nlohmann::ordered_json>& view,
                                const WindowFactory::VoidHandle& func, bool isShow, const EventParam& param,
                                const WindowFactory::VoidHandle& failed) {
  WindowFactory& factory = WindowFactory::instance();
  engine::Node* canvas = Parent();
  std::unique_ptr<engine::Node> copy;
  if (view && canvas) copy = engine::ViewLoader::Build(*view, "Prefab/View/" + Util::UpperFirstLetter(name));
  if (!copy) {
    engine::Log::Error("CreatePanel: no view for " + name);
    factory.OnStopLoad(win->m_winEnumType);
    if (failed) failed({});
    return;
  }
  const std::string objName = PanelName(name);
  for (const std::string& old : {name, objName}) {
    // Find may return a node deeper in the tree; the parent test limits the removal to direct
    // children of the canvas.
    if (engine::Node* stale = canvas->Find(old); stale && stale->parent() == canvas) {
      engine::Log::Info("CreatePanel: destroy the old " + old);
      engine::Node::Destroy(stale);
    }
  }
  engine::Vec3 anchored = copy->localPosition;
  copy->name = objName;
  copy->layer = 0;
  engine::Node* node = canvas->AddChild(std::move(copy));
  node->localScale = engine::Vec3::One();
  node->localPosition = engine::Vec3::Zero();
  node->localPosition = anchored;

  // OnLoad does nothing without an attached view, so attaching comes first. Registering before the
  // creation mark is cleared leaves no moment at which the factory would build a second window of
  // this type.
  win->AttachView(node);
  WindowManager::instance().InsertWindow(win);
  factory.OnCreateWindow(win.get());
  win->OnLoad();
  if (isShow)
    win->Show(param);
  else
    win->Hide();
  if (func) func({});
}

}  // namespace bm
