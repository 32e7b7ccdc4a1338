/*
 * Collects the platform settings from a file and then the environment into one shared object. Load
 * fills a local copy through ReadFile and the Take helpers, which keep the earlier value when a
 * new one is unusable, and publishes it only at the end. Later sources overwrite earlier ones, so
 * the order of the steps in Load sets the precedence.
 */
#include "platform/PlatformSettings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace bm {
namespace {

constexpr float kMaxTimeout = 300;

// Checks length and characters only, not whether the host exists or is well formed. Slashes,
// spaces, "@" and "?" are refused, so the value cannot bring a path or query into the address
// built from it.
bool IsHost(const std::string& s) {
  return !s.empty() && s.size() <= 253 &&
         s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
             std::string::npos;
}

void TakeHost(PlatformSettings& s, std::string value, const std::string& from) {
  // The scheme is always https; a host given with it is taken without it.
  if (value.rfind("https://", 0) == 0) value = value.substr(8);
  while (!value.empty() && value.back() == '/') value.pop_back();
  // An empty value is accepted and turns the login check off, even if an earlier source gave a
  // host. Trailing slashes are already gone, so "host:8443//" is stored as "host:8443".
  if (value.empty() || IsHost(value)) {
    s.loginHost = value;
  } else {
    engine::Log::Error("[settings] " + from +
                       ": the login host must be a host name or address with an optional port; "
                       "the login check stays " +
                       (s.loginHost.empty() ? "off" : "on the earlier host"));
  }
}

void TakeTimeout(PlatformSettings& s, double seconds, const std::string& from) {
  // Written as a test for the good range so that NaN, for which both comparisons are false, is
  // refused too. 300 passes; 0 does not.
  if (seconds > 0 && seconds <= kMaxTimeout)
    s.httpTimeoutSeconds = static_cast<float>(seconds);
  else
    engine::Log::Error("[settings] " + from +
                       ": the HTTP time-out must be above 0 and at most 300 seconds; keeping " +
                       std::to_string(s.httpTimeoutSeconds));
}

void ReadFile(PlatformSettings& s, const std::string& path) {
  std::string text;
  if (!engine::Paths::ReadFile(path, text)) return;  // no file: the defaults
  const auto json = nlohmann::json::parse(text, nullptr, false);
  // Covers malformed text as well, since a discarded parse result is not an object.
  if (!json.is_object()) {
    engine::Log::Error("[settings] " + path + " is not a JSON object; it is ignored");
    return;
  }
  const std::string from = "settings.json";
  // Leaves out untouched when it returns false, so v may still hold the previous setting's text
  // and must be used only after true.
  auto text_of = [&](const char* name, std::string& out) {
    if (!json.contains(name)) return false;
    if (!json[name].is_string()) {
      engine::Log::Error("[settings] " + from + ": \"" + name + "\" must be a text; it is ignored");
      return false;
    }
    out = json[name].get<std::string>();
    return true;
  };
  std::string v;
  if (text_of("loginHost", v)) TakeHost(s, v, from);
  if (text_of("sharedKey", v)) s.sharedKey = v;
  if (text_of("caFile", v)) s.caFile = v;
  if (json.contains("httpTimeoutSeconds")) {
    if (json["httpTimeoutSeconds"].is_number())
      TakeTimeout(s, json["httpTimeoutSeconds"].get<double>(), from);
    else
      engine::Log::Error("[settings] " + from + ": \"httpTimeoutSeconds\" must be a number; it is ignored");
  }
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to an empty text counts as unset, so it leaves the file's value in place.
  return v && *v ? v : nullptr;
}

}  // namespace

PlatformSettings& PlatformSettings::Current() {
  static PlatformSettings current;
  return current;
}

bool PlatformSettings::KeyIsSound() const {
  // Upper-case digits fail as well. LoginCheck::Run asks this before signing.
  return sharedKey.size() == 32 && sharedKey.find_first_not_of("0123456789abcdef") == std::string::npos;
}

void PlatformSettings::Load(const std::string& dataDir) {
  PlatformSettings s;
  ReadFile(s, dataDir + "/" + kFileName);
  if (const char* v = Env("BM_LOGIN_HOST")) TakeHost(s, v, "BM_LOGIN_HOST");
  if (const char* v = Env("BM_LOGIN_KEY")) s.sharedKey = v;
  if (const char* v = Env("BM_LOGIN_CA_FILE")) s.caFile = v;
  if (const char* v = Env("BM_HTTP_TIMEOUT")) {
    char* end = nullptr;
    const double seconds = std::strtod(v, &end);
    // The whole text must be a number: "2.5" passes, while "10s" stops at the "s" and is refused.
    if (end && *end == '\0')
      TakeTimeout(s, seconds, "BM_HTTP_TIMEOUT");
    else
      engine::Log::Error("[settings] BM_HTTP_TIMEOUT must be a number of seconds; keeping " +
                         std::to_string(s.httpTimeoutSeconds));
  }
  // Only reports the problem; the unusable key is still stored, and the refusal happens in
  // LoginCheck::Run.
  if (s.Online() && !s.KeyIsSound())
    engine::Log::Error("[settings] the shared key is not 32 lower-case hex digits (" +
                       std::to_string(s.sharedKey.size()) +
                       " characters): every login check will be refused");
  if (!s.Online())
    engine::Log::Info("[settings] no login host: the game plays offline, logins are accepted locally");
  // Assigns into the existing object, so references obtained from Current stay valid and see the
  // new values.
  Current() = s;
}

}  // namespace bm
