// HttpClient in a browser: the page's own request (emscripten's fetch, an
// XMLHttpRequest underneath), asynchronous, its certificate checks the browser's.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "engine/net/HttpClient.h"

namespace engine {
namespace {

// A reply larger than this is a failure, as on the desktop.
constexpr uint64_t kMaxReplyBytes = 1 << 20;

struct Transfer {
  HttpClient::Done done;
  std::string form;  // the body, kept until the request has ended
  // The client's list of ended transfers; null once the client is gone.
  std::deque<std::pair<std::unique_ptr<Transfer>, HttpResult>>* ended = nullptr;
  std::map<emscripten_fetch_t*, std::unique_ptr<Transfer>>* running = nullptr;
  // An answer from inside the start itself (a URL the browser refuses at once).
  bool endedEarly = false;
  HttpResult early;
};

HttpResult Read(emscripten_fetch_t* fetch, bool succeeded) {
  HttpResult r;
  r.status = fetch->status;
  if (r.status == 0) {
    // A browser tells no more: no connection, no reply in time, a refused
    // certificate or a host that does not allow the page all end here.
    r.failure = HttpFailure::Unreachable;
    r.error = "the request failed (no connection, no reply in time, or refused by the browser)";
    (fetch->statusText[0] ? std::string(": ") + fetch->statusText : "");
  } else if (r.status >= 400) {
    r.failure = HttpFailure::Refused;
    r.error = "HTTP status " + std::to_string(r.status);
  } else if (fetch->numBytes > kMaxReplyBytes) {
    r.failure = HttpFailure::Refused;
    r.error = "the reply is too large";
  } else if (!succeeded) {
    r.failure = HttpFailure::Unreachable;
    r.error = "the transfer broke off";
  } else {
    r.ok = true;
    if (fetch->data) r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  return r;
}

void Ended(emscripten_fetch_t* fetch, bool succeeded) {
  auto* t = static_cast<Transfer*>(fetch->userData);
  if (t && t->running) {
    auto it = t->running->find(fetch);
    if (it != t->running->end()) {
      std::unique_ptr<Transfer> owned = std::move(it->second);
      t->running->erase(it);
      // Delivered from the next Step, as the desktop's are.
      t->ended->emplace_back(std::move(owned), Read(fetch, succeeded));
    } else {
      t->endedEarly = true;
      t->early = Read(fetch, succeeded);
    }
  }
  emscripten_fetch_close(fetch);
}

}  // namespace

struct HttpClient::Impl {
  std::map<emscripten_fetch_t*, std::unique_ptr<Transfer>> running;
  std::deque<std::pair<std::unique_ptr<Transfer>, HttpResult>> ended;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  // The browser may still answer: nothing of this client may be reached then.
  for (auto& [fetch, t] : impl_->running) {
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
  }
}

int HttpClient::Pending() const { return static_cast<int>(impl_->running.size() + impl_->ended.size()); }

void HttpClient::Start(const HttpRequest& request, Done done) {
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->ended = &impl_->ended;
  t->running = &impl_->running;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, request.post ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(request.timeoutMs, HttpRequest::kMinTimeoutMs));
  attr.onsuccess = [](emscripten_fetch_t* f) { Ended(f, true); };
  attr.onerror = [](emscripten_fetch_t* f) { Ended(f, false); };
  attr.userData = t.get();
  static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
  if (request.post) {
    t->form = request.formBody;
    attr.requestHeaders = kFormHeaders;
    attr.requestData = t->form.data();
    attr.requestDataSize = t->form.size();
  }
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
  if (t->endedEarly || !fetch) {
    HttpResult r = t->early;
    if (!t->endedEarly) {
      r.failure = HttpFailure::Unreachable;
      r.error = "the request could not be started";
    }
    impl_->ended.emplace_back(std::move(t), r);
    return;
  }
  impl_->running.emplace(fetch, std::move(t));
}

void HttpClient::Step() {
  // Callbacks run with the lists consistent again: one may start a new request.
  while (!impl_->ended.empty()) {
    auto [t, r] = std::move(impl_->ended.front());
    impl_->ended.pop_front();
    if (t->done) t->done(r);
  }
}

}  // namespace engine
