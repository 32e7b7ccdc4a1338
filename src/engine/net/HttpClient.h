#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

// What went wrong, in the terms a player is told about.
enum class HttpFailure {
  None,
  Unreachable,  // no connection, no reply in time, or the transfer broke off
  Insecure,     // the certificate or the secure connection was refused
  Refused,      // the server answered with an error status or an oversized reply
};

struct HttpRequest {
  std::string url;
  // Empty for a GET; a POST otherwise, sent as a urlencoded form.
  std::string formBody;
  bool post = false;
  // The whole transfer, connection included, fails after this long; raised to
  // kMinTimeoutMs, since libcurl reads 0 as no limit at all.
  long timeoutMs = 15000;
  static constexpr long kMinTimeoutMs = 1000;
  // A certificate authority file to trust instead of the system's; empty for the system's.
  std::string caFile;
};

struct HttpResult {
  // False on a network error, a refused certificate, a time-out or an HTTP error status.
  bool ok = false;
  HttpFailure failure = HttpFailure::None;
  long status = 0;
  std::string body;
  // Why it failed, in a few words; never holds the request or the reply body.
  std::string error;
};

// HTTP(S) over one libcurl multi handle. Start never blocks; Step moves every
// transfer on without waiting and calls the callbacks of those that ended, on
// the caller's thread. Certificates and host names are always verified.
class HttpClient {
 public:
  using Done = std::function<void(const HttpResult&)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the transfer; `done` runs from a later Step (or at once when it cannot start).
  void Start(const HttpRequest& request, Done done);
  // Called once per frame.
  void Step();
  // Transfers still running.
  int Pending() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
