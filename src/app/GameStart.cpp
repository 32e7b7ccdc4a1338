#include "app/GameStart.h"

#include "frame/Main.h"

namespace bm {

engine::Node* StartGame(engine::App& app) {
  engine::Node* start = app.root()->CreateChild("Start");
  start->AddComponent<Main>();
  return start;
}

}  // namespace bm
