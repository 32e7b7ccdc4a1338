/*
 * Runs HTTP requests side by side on curl's multi interface without blocking the caller. Start
 * sets up a transfer, and repeated calls to Step move the running ones on and report those that
 * ended. The running map owns each Transfer until then, because curl keeps raw pointers into it.
 * Done is called from Step, or from inside Start when the request cannot be set up; destroying the
 * client drops running transfers without calling it.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <vector>

namespace engine {
namespace {

HttpResult Failed(const std::string& why) {
  HttpResult r;
  r.failure = HttpFailure::Unreachable;
  r.error = why;
  return r;
}

// Sorts out the codes Step reports as Insecure, so that a certificate or TLS problem is told apart
// from a server that cannot be reached.
bool IsTlsFailure(CURLcode code) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

// A reply larger than this is cut off as a failure; no reply we read is near it.
constexpr size_t kMaxReplyBytes = 1 << 20;

// Must stay at one address while curl works on it: the write callback, the error buffer and the
// form body all point in here.
struct Transfer {
  CURL* easy = nullptr;
  std::string body;
  std::string form;
  char errorText[CURL_ERROR_SIZE] = {};
  bool tooLarge = false;
  HttpClient::Done done;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body stays within 1048576 bytes: with 1048000 held, a piece
  // of 1000 is turned away. The flag tells Step the cause, since curl itself just reports a write
  // error.
  if (t->body.size() + n > kMaxReplyBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

void GlobalInit() {
  // A static local is set up once, however many clients are made.
  static const bool once = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)once;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> running;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& [easy, t] : impl_->running) {
    // The easy handles have to leave the multi handle before either is cleaned up.
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
  }
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

int HttpClient::Pending() const { return static_cast<int>(impl_->running.size()); }

void HttpClient::Start(const HttpRequest& request, Done done) {
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->easy = curl_easy_init();
  if (!t->easy || !impl_->multi) {
    if (t->easy) curl_easy_cleanup(t->easy);
    if (t->done) t->done(Failed("the HTTP client could not be set up"));
    return;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for timeouts, which do not go well with threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The first option checks the certificate chain, the second that the certificate names the host
  // asked for.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str());
  // A shorter timeout is raised to the minimum. The same limit then covers connecting and the
  // transfer as a whole.
  const long timeoutMs = std::max(request.timeoutMs, HttpRequest::kMinTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  if (request.post) {
    t->form = request.formBody;  // curl reads the body from here until the transfer ends
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->form.c_str());
    // With the size given, curl does not look for a terminating zero, so a body may contain one.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->form.size()));
  }
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
    curl_easy_cleanup(e);
    if (t->done) t->done(Failed("the request could not be started"));
    return;
  }
  // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl stay
  // good.
  impl_->running.emplace(e, std::move(t));
}

void HttpClient::Step() {
  if (!impl_->multi || impl_->running.empty()) return;
  int still = 0;
  // Does what can be done at once and returns without waiting for the network.
  curl_multi_perform(impl_->multi, &still);
  std::vector<std::pair<std::unique_ptr<Transfer>, HttpResult>> ended;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    auto it = impl_->running.find(easy);
    if (it == impl_->running.end()) continue;
    std::unique_ptr<Transfer> t = std::move(it->second);
    // Out of the map before its callback runs, so Pending no longer counts it there.
    impl_->running.erase(it);
    HttpResult r;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Copied now, because the message is no longer valid once the handle is removed.
    const CURLcode code = msg->data.result;
    if (code != CURLE_OK) {
      // The size flag is asked first, as the curl code alone would make this look like an
      // unreachable server.
      r.failure = t->tooLarge          ? HttpFailure::Refused
                  : IsTlsFailure(code) ? HttpFailure::Insecure
                                       : HttpFailure::Unreachable;
      r.error = t->tooLarge ? std::string("the reply is too large")
                            : std::string(curl_easy_strerror(code)) +
                                  (t->errorText[0] ? std::string(": ") + t->errorText : "");
    } else if (r.status >= 400) {
      // curl counts any complete reply as a success, so a 404 arrives with CURLE_OK and is made a
      // failure here, without its body.
      r.failure = HttpFailure::Refused;
      r.error = "HTTP status " + std::to_string(r.status);
    } else {
      r.ok = true;
      r.body = std::move(t->body);
    }
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
    ended.emplace_back(std::move(t), std::move(r));
  }
  // Callbacks run after the multi handle is consistent again: one may start a new request.
  for (auto& [t, r] : ended)
    if (t->done) t->done(r);
}

}  // namespace engine
