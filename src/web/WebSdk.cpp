/*
 * Carries calls from the game to the page's SDK object and its answers back. Call runs a method of
 * the object by name; an answer enters through the function the constructor installs, passes
 * bm_web_sdk_answer and Deliver, and ends in the handler of the instance held in current. An
 * answer that finds no instance or no handler is dropped.
 */
#include "web/WebSdk.h"

#include <emscripten.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

WebSdk* current = nullptr;

}  // namespace

bool WebSdk::Present() {
  return EM_ASM_INT(
      { return typeof window.BlockmergeSdk == "object" && window.BlockmergeSdk != null ? 1 : 0; });
}

// Needs Present() to be true: the script assigns to the object without testing for it.
WebSdk::WebSdk() {
  current = this;
  // Answers may come at any later moment, from the page's own events.
  EM_ASM({
    window.BlockmergeSdk.answer = function(method, text) {
      Module.ccall("bm_web_sdk_answer", null, [ "string", "string" ],
                   [ String(method), text == null ? "" : String(text) ]);
    };
  });
}

WebSdk::~WebSdk() {
  if (current == this) current = nullptr;
}

void WebSdk::SetAnswer(Answer answer) { answer_ = std::move(answer); }

void WebSdk::Call(const std::string& method, const std::vector<std::string>& args) {
  const bool called = EM_ASM_INT(
      {
        var sdk = window.BlockmergeSdk;
        var method = UTF8ToString($0);
        if (!sdk || typeof sdk[method] != "function") return 0;
        try {
          if ($1)
            sdk[method](UTF8ToString($2));
          else
            sdk[method]();
        } catch (e) {
          // A method that throws still counts as called, so the warning below is left for missing
          // methods.
          console.error("Blockmerge: the SDK method " + method + " failed: " + e);
        }
        return 1;
      },
      method.c_str(), args.empty() ? 0 : 1, args.empty() ? "" : args[0].c_str());
  if (!called) Log::Warning("[web SDK] no method \"" + method + "\"");
}

void WebSdk::Deliver(const std::string& method, const std::string& text) {
  if (current && current->answer_) current->answer_(method, text);
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void bm_web_sdk_answer(const char* method, const char* text) {
  engine::WebSdk::Deliver(method ? method : "", text ? text : "");
}
