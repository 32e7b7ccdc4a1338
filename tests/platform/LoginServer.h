#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace bm::test {

// MD5 as 32 lower-case hex digits, by OpenSSL: the game's own digest is checked against it.
std::string Md5Hex(const std::string& text);

// The publisher's login check, played by a local HTTPS server on a loopback
// port chosen by the system, with a certificate made when it starts. It checks
// the field order and the signature of the form and answers as told.
class LoginServer {
 public:
  enum class Answer { Check, Status500, Garbage, NoCode, CodeNotInteger, Hang };
  using Fields = std::vector<std::pair<std::string, std::string>>;

  // `certHost` is the name the certificate is made out to ("127.0.0.1" is also
  // its address); `dir` receives the certificate as "ca.pem" for the client.
  LoginServer(const std::string& dir, const std::string& key, const std::string& validToken,
              const std::string& certHost = "127.0.0.1");
  ~LoginServer();

  // "127.0.0.1:port", or "" when it did not start.
  std::string host() const;
  std::string caFile() const { return caFile_; }
  void SetAnswer(Answer a) { answer_ = a; }
  // Lets a hanging answer go on as a check of the form.
  void Release();
  // Every form received, decoded, in the order its fields came.
  std::vector<Fields> Received() const;
  // Why the last form was refused ("" when it was sound).
  std::string LastComplaint() const;

 private:
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = -1;
  std::string caFile_;
  std::string key_, validToken_;
  std::atomic<Answer> answer_{Answer::Check};
  mutable std::mutex mutex_;
  std::condition_variable release_;
  bool stopping_ = false;
  bool released_ = false;
  std::vector<Fields> received_;
  std::string complaint_;

  std::string Handle(const std::string& body, int& status);
};

}  // namespace bm::test
