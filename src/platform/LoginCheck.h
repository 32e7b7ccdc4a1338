#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/net/HttpForm.h"

namespace bm {

// The check of the SDK's login token with the publisher's server: a form of
// the user id, the app id, the time, the token and an MD5 signature over them
// and the shared key, answered by JSON whose integer "code" 0 accepts.
// Without a login host the game is offline and the login is accepted locally.
class LoginCheck {
 public:
  static constexpr int kAppId = 1028;
  static constexpr const char* kPath = "/fusion/cp/user/checkToken";
  // Told to the player when the server does not accept the login.
  static constexpr const char* kRefusedMsg = "服务器拒绝了登录";
  // Told when the settings leave no sound check to send (a host or key that cannot be used).
  static constexpr const char* kUnsetMsg = "登录验证失败";

  // The form in the order the server reads it: ukey, appId, time, token, sign.
  static engine::HttpForm BuildForm(const std::string& userId, const std::string& token, int32_t time,
                                    const std::string& key);
  // MD5 of "appId=..&time=..&token=..&ukey=..&key=..".
  static std::string Sign(const std::string& userId, const std::string& token, int32_t time,
                          const std::string& key);
  // The reply's "code" when it is a JSON object with an integer "code", else none and why.
  static std::optional<int64_t> ReadCode(const std::string& reply, std::string& why);
  // A short digest for log lines about a secret or a reply, never the text itself.
  static std::string Fingerprint(const std::string& text);

  // Checks the SDK's user id and token with the server (a routine on Main::Mono);
  // `accepted` runs only on code 0, `refused` on every other outcome.
  static void Run(const std::string& userId, const std::string& token, std::function<void()> accepted,
                  std::function<void()> refused = nullptr);
};

}  // namespace bm
