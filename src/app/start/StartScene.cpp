#include "app/start/StartScene.h"

#include "engine/core/App.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "frame/ui/ViewComponents.h"

namespace bm {

void BuildStartScene(engine::App& app) {
  // The start view already carries the game's own components (its layout).
  RegisterViewComponents();
  engine::Node* canvas = app.root()->Find("Canvas");
  if (!canvas) {
    canvas = app.root()->CreateChild("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  engine::Resources::Instance().Instantiate("Prefab/View/Start", canvas);
}

}  // namespace bm
