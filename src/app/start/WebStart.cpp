#include "app/start/WebStart.h"

#include "app/start/PauseWhenHidden.h"
#include "engine/core/Component.h"
#include "frame/Main.h"
#include "frame/window/WindowManager.h"
#include "web/WebPage.h"

namespace bm {
namespace {

// Marks the page once a frame with the menu on it has been drawn: the frame
// after the one that showed it has begun.
class MenuShownMark : public engine::Component {
 public:
  void Update(float) override {
    if (done_) return;
    if (seen_) {
      done_ = true;
      engine::WebPage::MarkMenuShown();
      return;
    }
    seen_ = WindowManager::instance().isShow(WindowType::MenuWindow);
  }

 private:
  bool seen_ = false;
  bool done_ = false;
};

}  // namespace

void StartInPage(engine::App& app) {
  engine::WebPage::Attach();
  engine::WebPage::onHidden = [] { PauseWhenHidden(); };
  engine::WebPage::onSavesRefused = [] { Main::TellProgressNotKept(); };
  app.root()->AddComponent<MenuShownMark>();
}

}  // namespace bm
