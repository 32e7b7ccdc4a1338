#include "web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace engine {

void WebPage::Attach() {
  // Every commit is written out by the page (Module.bmSaves in pre.js).
  // Beside whoever listens already (the save report of a test run).
  KeyValueStore::onCommit = [before = KeyValueStore::onCommit](const std::string& path) {
    if (before) before(path);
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
