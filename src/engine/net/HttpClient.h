#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpRequest {
  std::string url;
  // Empty for a GET; a POST otherwise, sent as a urlencoded form.
  std::string formBody;
  bool post = false;
  // The whole transfer, connection included, fails after this long.
  long timeoutMs = 15000;
  // A certificate authority file to trust instead of the system's; empty for the system's.
  std::string caFile;
};

struct HttpResult {
  // False on a network error, a refused certificate, a time-out or an HTTP error status.
  bool ok = false;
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
