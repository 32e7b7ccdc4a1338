/*
 * Runs HTTP requests as routines that end once the reply has been handled. Get and Post fill a
 * request and hand it to Send, which adds the time-out and certificate file from PlatformSettings,
 * starts it on the client and waits until the client's callback marks a shared Outcome as done.
 * Update steps that client, so waiting routines depend on this component being updated.
 */
#include "platform/WebManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "frame/Main.h"
#include "frame/Param.h"
#include "platform/PlatformSettings.h"

namespace bm {
namespace {

// The url as logged: no query, which may carry values of the caller's.
std::string Printable(const std::string& url) { return url.substr(0, url.find('?')); }

// Shared by the waiting routine and the client's callback, so it stays alive for whichever of them
// lasts longer.
struct Outcome {
  bool done = false;
  engine::HttpResult result;
};

}  // namespace

WebManager* WebManager::Find() { return dynamic_cast<WebManager*>(Main::WebMgr); }

void WebManager::Update(float) { client_.Step(); }

// Parameters are taken by value because the coroutine outlives the call; references to the
// caller's strings could dangle across the waits.
engine::Routine WebManager::Get(std::string url, TextCall func, std::function<void()> error) {
  co_await engine::WaitFixedUpdate();
  engine::HttpRequest request;
  request.url = std::move(url);
  // Named, not a temporary of the co_await: g++ 12 mishandles those in coroutines.
  engine::Routine send = Send(std::move(request), std::move(func), std::move(error));
  co_await std::move(send);
}

engine::Routine WebManager::Post(std::string url, std::map<std::string, std::string> param, TextCall call,
                                 std::function<void()> error) {
  // A map sorts by name and holds each name once; a form that needs its own order, like the login
  // check's, uses the other overload.
  engine::HttpForm form;
  for (const auto& [name, value] : param) form.AddField(name, value);
  return Post(std::move(url), std::move(form), std::move(call), std::move(error));
}

engine::Routine WebManager::Post(std::string url, engine::HttpForm form, TextCall call,
                                 std::function<void()> error) {
  engine::HttpRequest request;
  request.url = std::move(url);
  request.post = true;
  request.formBody = form.Encode();
  return Send(std::move(request), std::move(call), std::move(error));
}

engine::Routine WebManager::Send(engine::HttpRequest request, TextCall call, std::function<void()> error) {
  const PlatformSettings& settings = PlatformSettings::Current();
  request.timeoutMs = settings.TimeoutMs();
  request.caFile = settings.caFile;
  const std::string url = request.url;
  auto outcome = std::make_shared<Outcome>();
  client_.Start(request, [outcome](const engine::HttpResult& r) {
    outcome->result = r;
    // Set after the result is stored, as it is what releases the waiting routine.
    outcome->done = true;
  });
  engine::RoutineWaitAwaiter replied = engine::WaitUntil([outcome] { return outcome->done; });
  // If the callback already ran inside Start, there is nothing left to wait for.
  if (!outcome->done) co_await replied;
  if (!outcome->result.ok) {
    // The player is told before `error` runs, so handlers need not report the failure again.
    Fail(url, outcome->result);
    if (error) error();
    co_return;
  }
  if (call) call(outcome->result.body);
}

const char* WebManager::Told(engine::HttpFailure failure) {
  switch (failure) {
    case engine::HttpFailure::Insecure:
      return kInsecure;
    case engine::HttpFailure::Refused:
      return kRefused;
    default:
      return kUnreachable;
  }
}

void WebManager::Fail(const std::string& url, const engine::HttpResult& result) {
  // The library's words are for the log; the player gets a sentence in the game's language.
  engine::Log::Error("[WebManager] " + Printable(url) + ": " + result.error);
  EventManager::instance().NotifyUIEvent(UIEventType::ShowFloatMsg,
                                         Param::Make(std::string(Told(result.failure))));
}

}  // namespace bm
