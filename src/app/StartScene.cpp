/*
 * Puts the start view on the root's Canvas, creating that canvas first only when the root has none
 * by that name.
 */
#include "app/StartScene.h"

#include "engine/core/App.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"

namespace bm {

void BuildStartScene(engine::App& app) {
  engine::Node* canvas = app.root()->Find("Canvas");
  if (!canvas) {
    canvas = app.root()->CreateChild("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  engine::Resources::Instance().Instantiate("Prefab/View/Start", canvas);
}

}  // namespace bm
