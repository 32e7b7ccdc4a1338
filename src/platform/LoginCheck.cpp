/*
 * Asks the publisher's server whether an SDK login token is good and turns the answer into one of
 * two callbacks. Run first settles the cases in which no request is sent, then builds a signed
 * form, posts it through WebManager as a routine on Main::Mono and judges the reply with ReadCode.
 * Refusals decided here go through Refuse, which logs, tells the player and then calls the
 * caller's handler. The settings must be loaded before Run, which reads host and key at the call.
 */
#include "platform/LoginCheck.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "frame/Main.h"
#include "frame/Param.h"
#include "frame/Util.h"
#include "platform/PlatformSettings.h"
#include "platform/WebManager.h"

namespace bm {
namespace {

// `why` goes to the log only; the player sees `told`, which defaults to the server's refusal.
void Refuse(const std::string& why, const std::function<void()>& refused,
            const char* told = LoginCheck::kRefusedMsg) {
  engine::Log::Info("tokenError: " + why);
  EventManager::instance().NotifyUIEvent(UIEventType::ShowFloatMsg, Param::Make(std::string(told)));
  if (refused) refused();
}

}  // namespace

std::string LoginCheck::Sign(const std::string& userId, const std::string& token, int32_t time,
                             const std::string& key) {
  // Both sides must hash the same bytes, so names, order and separators are fixed: alphabetical
  // with the key last, unlike the form's own order. The values go in raw, not URL-encoded.
  return Util::MD5("appId=" + std::to_string(kAppId) + "&time=" + std::to_string(time) + "&token=" + token +
                   "&ukey=" + userId + "&key=" + key);
}

engine::HttpForm LoginCheck::BuildForm(const std::string& userId, const std::string& token, int32_t time,
                                       const std::string& key) {
  engine::HttpForm form;
  form.AddField("ukey", userId);
  form.AddField("appId", std::to_string(kAppId));
  form.AddField("time", std::to_string(time));
  form.AddField("token", token);
  form.AddField("sign", Sign(userId, token, time, key));
  return form;
}

std::optional<int64_t> LoginCheck::ReadCode(const std::string& reply, std::string& why) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
  const auto json = nlohmann::json::parse(reply, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    why = "the reply is not a JSON object";
    return std::nullopt;
  }
  auto it = json.find("code");
  if (it == json.end()) {
    why = "the reply has no \"code\"";
    return std::nullopt;
  }
  // A "code" of 0.0 or the text "0" is turned down here, so neither can pass for an accepting 0.
  if (!it->is_number_integer()) {
    why = "the reply's \"code\" is not an integer";
    return std::nullopt;
  }
  return it->get<int64_t>();
}

std::string LoginCheck::Fingerprint(const std::string& text) {
  return std::to_string(text.size()) + " bytes, md5 " + Util::MD5(text).substr(0, 8);
}

void LoginCheck::Run(const std::string& userId, const std::string& token, std::function<void()> accepted,
                     std::function<void()> refused) {
  const PlatformSettings& settings = PlatformSettings::Current();
  if (!settings.Online()) {
    engine::Log::Info("[LoginCheck] offline: the login is accepted locally");
    if (accepted) accepted();
    return;
  }
  // Online() is also true for a host that cannot be used, when loginHost is empty; this test keeps
  // such a url from being built.
  if (!settings.hostProblem.empty()) {
    Refuse("the login host setting cannot be used (" + settings.hostProblem + ")", refused, kUnsetMsg);
    return;
  }
  if (!settings.KeyIsSound()) {
    Refuse("the shared key setting is unusable, so the check cannot be signed", refused, kUnsetMsg);
    return;
  }
  WebManager* web = WebManager::Find();
  if (!web || !Main::Mono) {
    Refuse("there is no web manager to send the check", refused, kUnsetMsg);
    return;
  }
  // Taken once, because the form's time field and the signature must carry the same number.
  const auto time = static_cast<int32_t>(Util::Now());
  engine::HttpForm form = BuildForm(userId, token, time, settings.sharedKey);
  const std::string url = "https://" + settings.loginHost + kPath;
  Main::Mono->StartRoutine(web->Post(
      url, std::move(form),
      [accepted, refused](const std::string& reply) {
        engine::Log::Info("token: reply of " + Fingerprint(reply));
        std::string why;
        const std::optional<int64_t> code = ReadCode(reply, why);
        if (!code) {
          Refuse(why, refused);
          return;
        }
        if (*code != 0) {
          Refuse("code " + std::to_string(*code), refused);
          return;
        }
        if (accepted) accepted();
      },
      [refused] {
        // The failure itself was logged and told by the web manager.
        if (refused) refused();
      }));
}

}  // namespace bm
