#include "web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/input/Input.h"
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
  // A phone's keyboard comes up for a field of the page, which stands in for
  // the game's while it takes typing (Module.bmText in pre.js).
  Input::onTextEntry = [](bool typing) { EM_ASM({ Module.bmText.want($0); }, typing ? 1 : 0); };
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

// Whether the point (CSS pixels from the canvas's top left) is on the field
// that takes typing: a press there brings up the phone's keyboard.
EMSCRIPTEN_KEEPALIVE int bm_web_text_field_at(float x, float y) {
  return engine::Input::Instance().TextEntryAt(x, y) ? 1 : 0;
}

// Text typed into the page's field, as if typed on the canvas.
EMSCRIPTEN_KEEPALIVE void bm_web_text_typed(const char* text) {
  std::string rest = text ? text : "";
  while (!rest.empty()) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Whole characters only: a UTF-8 sequence is not cut between two events.
    size_t n = std::min(rest.size(), sizeof e.text.text - 1);
    while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) --n;
    if (n == 0) break;
    std::memcpy(e.text.text, rest.data(), n);
    SDL_PushEvent(&e);
    rest.erase(0, n);
  }
}

// An editing key pressed in the page's field: 0 backspace, 1 enter.
EMSCRIPTEN_KEEPALIVE void bm_web_text_key(int which) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = which == 1 ? SDLK_RETURN : SDLK_BACKSPACE;
  e.key.keysym.scancode = which == 1 ? SDL_SCANCODE_RETURN : SDL_SCANCODE_BACKSPACE;
  SDL_PushEvent(&e);
}

EMSCRIPTEN_KEEPALIVE void bm_web_saves_refused(const char* why) {
  const std::string reason = std::string("the browser stopped keeping it: ") + (why ? why : "");
  engine::KeyValueStore::unkeptReason = reason;
  engine::KeyValueStore::Default().StopKeeping(reason);
  if (engine::WebPage::onSavesRefused) engine::WebPage::onSavesRefused();
}
}
