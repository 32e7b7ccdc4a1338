#include "web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

SDL_Window* pageWindow = nullptr;

// The browser window's size in CSS pixels; SDL makes the canvas that times
// the device's pixel ratio.
void FollowBrowserWindow() {
  if (!pageWindow) return;
  const int width = EM_ASM_INT({ return window.innerWidth; });
  const int height = EM_ASM_INT({ return window.innerHeight; });
  int now = 0, nowHeight = 0;
  SDL_GetWindowSize(pageWindow, &now, &nowHeight);
  if (width > 0 && height > 0 && (width != now || height != nowHeight))
    SDL_SetWindowSize(pageWindow, width, height);
}

EM_BOOL Resized(int, const EmscriptenUiEvent*, void*) {
  FollowBrowserWindow();
  return EM_FALSE;
}

}  // namespace

void WebPage::Attach(App& app) {
  pageWindow = app.renderer() ? app.renderer()->window() : nullptr;
  FollowBrowserWindow();
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, Resized);
  // Every commit is written out by the page (Module.bmSaves in pre.js).
  KeyValueStore::onCommit = [](const std::string& path) {
    EM_ASM({ Module.bmSaves.committed(UTF8ToString($0)); }, path.c_str());
  };
  // Storage refused before the start: the saves run as on a read-only disk.
  char* refused = reinterpret_cast<char*>(EM_ASM_INT({
    var why = Module.savesRefused || "";
    if (!why) return 0;
    var size = lengthBytesUTF8(why) + 1;
    var p = _malloc(size);
    stringToUTF8(why, p, size);
    return p;
  }));
  if (refused) {
    KeyValueStore::unkeptReason = std::string("the browser does not keep it: ") + refused;
    std::free(refused);
  }
}

void WebPage::MarkMenuShown() {
  EM_ASM({ Module.menuShown = true; });
}

}  // namespace engine

// Called by the page (pre.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void bm_web_page_hidden() {
  if (engine::WebPage::onHidden) engine::WebPage::onHidden();
}

EMSCRIPTEN_KEEPALIVE void bm_web_saves_refused(const char* why) {
  const std::string reason = std::string("the browser stopped keeping it: ") + (why ? why : "");
  engine::KeyValueStore::unkeptReason = reason;
  engine::KeyValueStore::Default().StopKeeping(reason);
  if (engine::WebPage::onSavesRefused) engine::WebPage::onSavesRefused();
}
}
