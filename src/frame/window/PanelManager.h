#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "frame/Param.h"
#include "frame/Singleton.h"
#include "frame/window/WindowFactory.h"

namespace engine {
class Node;
}

namespace bm {

class Window;

// Loads window views and puts them under the top-level "Canvas" node.
class PanelManager : public Singleton<PanelManager> {
 public:
  // The "Canvas" node, found on first use (made if the scene has none).
  engine::Node* Parent();

  // Loads the view `name` on Main::Mono; when it arrives replaces any old copy
  // under "Canvas", registers the window, runs its OnLoad, shows or hides it
  // and then calls `func`. A missing view ends the creation with nothing
  // registered, and `failed` is called instead.
  void CreatePanel(std::shared_ptr<Window> win, const std::string& name, WindowFactory::VoidHandle func,
                   bool isShow, const EventParam& param, WindowFactory::VoidHandle failed = nullptr);

  // The view node's name for a bundle: "_pad" removed, "Panel" appended.
  static std::string PanelName(const std::string& bundle);

 private:
  engine::Node* parent = nullptr;
  std::weak_ptr<void> parentLife_;
  void OnViewLoaded(const std::shared_ptr<Window>& win, const std::string& name,
                    const std::shared_ptr<const nlohmann::ordered_json>& view,
                    const WindowFactory::VoidHandle& func, bool isShow, const EventParam& param,
                    const WindowFactory::VoidHandle& failed);
};

}  // namespace bm
