#include "engine/resource/ViewLoader.h"
#include "frame/ui/ViewComponents.h"
#include "frame/window/WindowFactory.h"
#include "meta/GoldShortageWindow.h"
#include "meta/GoldWindow.h"
#include "meta/MenuWindow.h"

namespace bm {

void AddMetaWindowClasses(WindowFactory& factory) {
  factory.SetConstructor(WindowType::MenuWindow, [] { return std::make_shared<MenuWindow>(); });
  factory.SetConstructor(WindowType::GoldShortageWindow,
                         [] { return std::make_shared<GoldShortageWindow>(); });
}

void RegisterMetaViewComponents() {
  engine::ViewLoader::RegisterComponent("goldWindow", GoldWindow::ReadJson);
}

}  // namespace bm
