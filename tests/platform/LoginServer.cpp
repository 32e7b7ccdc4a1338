/*
 * Plays the login-check server for the tests over HTTPS on a free loopback port. The constructor
 * makes a self-signed certificate, writes it out as the CA file for the client, binds the port and
 * starts a listening thread. Requests are handled on the server's threads while the test reads the
 * results, so the received forms, the complaint and the two wake-up flags are guarded by one
 * mutex. A held answer ends by Release, by the destructor or after the longest hang.
 */
#include "platform/LoginServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <sstream>

namespace bm::test {
namespace {

// Bounds a held answer, so a handler nobody releases still returns.
constexpr auto kLongestHang = std::chrono::seconds(20);

// Issuer and subject are the same certificate, as it signs itself. X509_add_ext stores a copy, so
// the extension is freed here.
void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
}

// A self-signed certificate for `host`, good for a day.
std::pair<X509*, EVP_PKEY*> MakeCertificate(const std::string& host) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  // Versions count from zero: 2 means X.509 v3, the first with extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starts a minute back, so a slight clock difference does not make it not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()),
                             -1, -1, 0);
  X509_set_issuer_name(cert, name);
  const bool isAddress = host.find_first_not_of("0123456789.") == std::string::npos;
  const std::string san = (isAddress ? "IP:" : "DNS:") + host;
  AddExtension(cert, NID_subject_alt_name, san.c_str());
  AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
  // Signed last, since the signature covers all that is set above. The caller frees both returned
  // objects.
  X509_sign(cert, key, EVP_sha256());
  return {cert, key};
}

// Splits before decoding, so an escaped & or = stays inside its value: a%26b becomes a&b. Order
// and duplicates are kept for the order check.
LoginServer::Fields ParseForm(const std::string& body) {
  LoginServer::Fields fields;
  std::stringstream in(body);
  std::string pair;
  while (std::getline(in, pair, '&')) {
    const size_t eq = pair.find('=');
    fields.emplace_back(
        httplib::detail::decode_url(pair.substr(0, eq), true),
        eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true));
  }
  return fields;
}

}  // namespace

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
  std::string hex;
  char byte[3];
  for (unsigned int i = 0; i < size; ++i) {
    // Two digits per byte keep the leading zero, 10 giving 0a, so 16 bytes make 32 characters.
    std::snprintf(byte, sizeof byte, "%02x", digest[i]);
    hex += byte;
  }
  return hex;
}

LoginServer::LoginServer(const std::string& dir, const std::string& key, const std::string& validToken,
                         const std::string& certHost)
    : caFile_(dir + "/ca.pem"), key_(key), validToken_(validToken) {
  auto [cert, pkey] = MakeCertificate(certHost);
  if (FILE* f = std::fopen(caFile_.c_str(), "w")) {
    PEM_write_X509(f, cert);
    std::fclose(f);
  }
  server_ = std::make_unique<httplib::SSLServer>(cert, pkey);
  // The server's TLS context holds its own references, so these can go.
  X509_free(cert);
  EVP_PKEY_free(pkey);
  server_->Post("/fusion/cp/user/checkToken", [this](const httplib::Request& req, httplib::Response& res) {
    int status = 200;
    const std::string reply = Handle(req.body, status);
    res.status = status;
    res.set_content(reply, "application/json");
    // No kept-alive connection: a server going away would otherwise wait out its read time-out.
    res.set_header("Connection", "close");
  });
  server_->Get("/hello",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  // Bound before the thread starts, so host() is right once the constructor returns. If binding
  // fails, no thread runs and host() is empty.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ > 0) {
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the listening starts would be lost and the join would wait for ever.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Wakes held handlers before stopping; otherwise the join could wait out the whole hang. The flag
// changes under the lock so that a handler about to wait cannot miss it.
LoginServer::~LoginServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  release_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoginServer::host() const { return port_ > 0 ? "127.0.0.1:" + std::to_string(port_) : ""; }

// The flag stays set, so later hanging requests go straight on to the check.
void LoginServer::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  release_.notify_all();
}

std::vector<LoginServer::Fields> LoginServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::string LoginServer::LastComplaint() const {
  std::lock_guard lock(mutex_);
  return complaint_;
}

std::string LoginServer::Handle(const std::string& body, int& status) {
  const Fields fields = ParseForm(body);
  std::unique_lock lock(mutex_);
  // Recorded before any hang, so a test can see the request while its answer is held.
  received_.push_back(fields);
  switch (answer_.load()) {
    // The body still says 0, so a client that ignored the status would let the player in.
    case Answer::Status500:
      status = 500;
      return "{\"code\":0}";
    case Answer::Garbage:
      return "<html>not json";
    case Answer::NoCode:
      return "{\"msg\":\"ok\"}";
    case Answer::CodeNotInteger:
      return "{\"code\":\"0\"}";
    case Answer::Hang:
      // Answers when the server goes away, long after the client gave up, or when released.
      release_.wait_for(lock, kLongestHang, [this] { return stopping_ || released_; });
      // Reached with no release, after a stop or the full hang; a release goes on to the check
      // below.
      if (!released_) return "{\"code\":0}";
      break;
    case Answer::Check:
      break;
  }
  static const std::vector<std::string> order = {"ukey", "appId", "time", "token", "sign"};
  std::vector<std::string> names;
  for (const auto& f : fields) names.push_back(f.first);
  complaint_.clear();
  // An exact match of all five names also makes the fixed indexes below valid.
  if (names != order) {
    complaint_ = "fields out of order";
    return "{\"code\":2}";
  }
  const std::string& ukey = fields[0].second;
  const std::string& appId = fields[1].second;
  const std::string& time = fields[2].second;
  const std::string& token = fields[3].second;
  const std::string expected =
      Md5Hex("appId=" + appId + "&time=" + time + "&token=" + token + "&ukey=" + ukey + "&key=" + key_);
  if (fields[4].second != expected) {
    complaint_ = "bad sign";
    return "{\"code\":3}";
  }
  return token == validToken_ ? "{\"code\":0,\"msg\":\"ok\"}" : "{\"code\":1,\"msg\":\"token invalid\"}";
}

}  // namespace bm::test
