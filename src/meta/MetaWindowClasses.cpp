/*
 * Connects the window types and view component names of this folder to the classes behind them.
 * One function hands the window factory a maker for each type, the other hands the view loader a
 * reader for each component name.
 */
#include "engine/resource/ViewLoader.h"
#include "frame/ui/ViewComponents.h"
#include "frame/window/WindowFactory.h"
#include "meta/ChallengeWindow.h"
#include "meta/CheckVipTip.h"
#include "meta/DrawWindow.h"
#include "meta/GoldShortageWindow.h"
#include "meta/GoldWindow.h"
#include "meta/HappyDrawWindow.h"
#include "meta/MenuWindow.h"
#include "meta/SettingWindow.h"
#include "meta/SignWindow.h"
#include "meta/TaskWindow.h"
#include "meta/VoteWindow.h"

namespace bm {

// No window is built here: each lambda makes a new shared instance when it is called. A further
// window class of this group needs its own line.
void AddMetaWindowClasses(WindowFactory& factory) {
  factory.SetConstructor(WindowType::MenuWindow, [] { return std::make_shared<MenuWindow>(); });
  factory.SetConstructor(WindowType::GoldShortageWindow,
                         [] { return std::make_shared<GoldShortageWindow>(); });
  factory.SetConstructor(WindowType::SettingWindow, [] { return std::make_shared<SettingWindow>(); });
  factory.SetConstructor(WindowType::VoteWindow, [] { return std::make_shared<VoteWindow>(); });
  factory.SetConstructor(WindowType::TaskWindow, [] { return std::make_shared<TaskWindow>(); });
  factory.SetConstructor(WindowType::DrawWindow, [] { return std::make_shared<DrawWindow>(); });
  factory.SetConstructor(WindowType::HappyDrawWindow, [] { return std::make_shared<HappyDrawWindow>(); });
  factory.SetConstructor(WindowType::SignWindow, [] { return std::make_shared<SignWindow>(); });
  factory.SetConstructor(WindowType::ChallengeWindow, [] { return std::make_shared<ChallengeWindow>(); });
}

// GoldWindow is registered as a component of views and, despite its name, has no constructor
// above.
void RegisterMetaViewComponents() {
  engine::ViewLoader::RegisterComponent("goldWindow", GoldWindow::ReadJson);
  engine::ViewLoader::RegisterComponent("checkVipTip", CheckVipTip::ReadJson);
}

}  // namespace bm
