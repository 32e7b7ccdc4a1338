/*
 * Builds the platform settings from a JSON file and then from environment variables, checking host
 * and time-out as they are taken. Load fills a fresh local object, first through ReadFile and then
 * from the BM_ variables, using the same TakeHost and TakeTimeout for both, and copies it over
 * Current at the end, so a second Load starts from the defaults again. A login host that is given
 * but unusable leaves hostProblem set, which keeps Online true and so has checks refused rather
 * than accepted locally.
 */
#include "platform/PlatformSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/HttpClient.h"

namespace bm {
namespace {

constexpr float kMaxTimeout = 300;

// Looks at length and characters only, not at structure. Brackets and colons are allowed so that
// an address such as "[::1]:8443" passes.
bool IsHost(const std::string& s) {
  return !s.empty() && s.size() <= 253 &&
         s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
             std::string::npos;
}

// Why a host setting, its "https://" and trailing slashes taken off, is no
// "host" or "host:port"; empty when it is one.
std::string HostProblem(const std::string& value) {
  if (value.empty()) return "it names no host";
  if (value.find("://") != std::string::npos) return "a scheme other than https";
  if (value.find('@') != std::string::npos) return "user info";
  if (value.find_first_of("?#") != std::string::npos) return "a query";
  if (value.find('/') != std::string::npos) return "a path";
  if (!IsHost(value)) return "characters no host name has";
  return "";
}

// The value is never logged: only why it cannot be used.
void TakeHost(PlatformSettings& s, const std::string& given, const std::string& from) {
  // Both fields are cleared first so that a later source fully replaces an earlier one: a good
  // BM_LOGIN_HOST also lifts a problem left by the file.
  s.loginHost.clear();
  s.hostProblem.clear();
  if (given.empty()) return;  // offline
  std::string value = given;
  // The scheme is always https; a host given with it is taken without it.
  if (value.rfind("https://", 0) == 0) value = value.substr(8);
  while (!value.empty() && value.back() == '/') value.pop_back();
  s.hostProblem = HostProblem(value);
  if (s.hostProblem.empty()) {
    s.loginHost = value;
    return;
  }
  // Playing offline instead would let every login in: the check fails closed.
  engine::Log::Error("[settings] " + from + ": the login host cannot be used (" + s.hostProblem +
                     "); it must be a host name or address with an optional port, so every login "
                     "check will be refused");
}

std::string SecondsText(double seconds) {
  std::ostringstream out;
  out << seconds;
  return out.str();
}

// Rounded to the nearest millisecond, not cut: 14.9996 gives 15000.
long WholeMs(double seconds) { return static_cast<long>(std::llround(seconds * 1000)); }

void TakeTimeout(PlatformSettings& s, double seconds, const std::string& from) {
  // NaN fails both comparisons and so lands in the else branch; strtod accepts "nan" and "inf", so
  // such values can get here. A short time-out is stored as given and raised only in TimeoutMs.
  if (seconds > 0 && seconds <= kMaxTimeout) {
    s.httpTimeoutSeconds = static_cast<float>(seconds);
    if (WholeMs(seconds) < engine::HttpRequest::kMinTimeoutMs)
      engine::Log::Warning("[settings] " + from + ": an HTTP time-out of " + SecondsText(seconds) +
                           " s is under a second; requests get " +
                           std::to_string(engine::HttpRequest::kMinTimeoutMs) + " ms");
  } else {
    engine::Log::Error("[settings] " + from +
                       ": the HTTP time-out must be above 0 and at most 300 seconds; keeping " +
                       SecondsText(s.httpTimeoutSeconds));
  }
}

// A settings file that is there but unreadable may have named a login host:
// playing offline on it would let every login in, so the check fails closed.
void RefuseUnread(PlatformSettings& s, const std::string& path, const std::string& why) {
  // This is not final: a BM_LOGIN_HOST read afterwards goes through TakeHost, which clears the
  // problem.
  s.hostProblem = why;
  engine::Log::Error("[settings] " + path + " " + why +
                     "; it may name a login host, so every login check will be refused");
}

void ReadFile(PlatformSettings& s, const std::string& path) {
  std::string text;
  if (!engine::Paths::ReadFile(path, text)) {
    std::error_code ec;
    // Only a clear "does not exist" counts as no file. If the lookup itself fails, `ec` is set and
    // the file is treated as unreadable.
    if (!std::filesystem::exists(path, ec) && !ec) return;  // no file: the defaults
    RefuseUnread(s, path, "cannot be read");
    return;
  }
  const auto json = nlohmann::json::parse(text, nullptr, false);
  // A parse error gives a discarded value, which is no object either, so broken JSON and a
  // top-level array both end here.
  if (!json.is_object()) {
    RefuseUnread(s, path, "is not a JSON object");
    return;
  }
  const std::string from = "settings.json";
  auto text_of = [&](const char* name, std::string& out) {
    // Indexing a const json by a missing name is undefined, so contains must come first. On false,
    // `out` is left untouched; callers may use it only after true.
    if (!json.contains(name)) return false;
    if (!json[name].is_string()) {
      engine::Log::Error("[settings] " + from + ": \"" + name + "\" must be a text; it is ignored");
      return false;
    }
    out = json[name].get<std::string>();
    return true;
  };
  std::string v;
  // Tested ahead of text_of, which merely ignores a value of the wrong kind; for the host that
  // would mean playing offline.
  if (json.contains("loginHost") && !json["loginHost"].is_string()) {
    s.hostProblem = "not a text";
    engine::Log::Error("[settings] " + from +
                       ": \"loginHost\" must be a text; every login check will be refused");
  } else if (text_of("loginHost", v)) {
    TakeHost(s, v, from);
  }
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
  // A variable set to nothing counts as unset, so it cannot blank a value from the file.
  return v && *v ? v : nullptr;
}

}  // namespace

PlatformSettings& PlatformSettings::Current() {
  // One object for the whole run: Load and Reset assign into it, so a reference held across them
  // sees the new values.
  static PlatformSettings current;
  return current;
}

long PlatformSettings::TimeoutMs() const {
  return std::max(WholeMs(httpTimeoutSeconds), engine::HttpRequest::kMinTimeoutMs);
}

bool PlatformSettings::KeyIsSound() const {
  // Upper-case digits fail too.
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
    // The whole text must be used up: "20" passes, while "20s" stops at the "s" and the earlier
    // time-out is kept.
    if (end && *end == '\0')
      TakeTimeout(s, seconds, "BM_HTTP_TIMEOUT");
    else
      engine::Log::Error("[settings] BM_HTTP_TIMEOUT must be a number of seconds; keeping " +
                         SecondsText(s.httpTimeoutSeconds));
  }
  // Checked only after both sources, since the host may come from one and the key from the other.
  if (!s.loginHost.empty() && !s.KeyIsSound())
    engine::Log::Error("[settings] the shared key is not 32 lower-case hex digits (" +
                       std::to_string(s.sharedKey.size()) +
                       " characters): every login check will be refused");
  if (!s.Online())
    engine::Log::Info("[settings] no login host: the game plays offline, logins are accepted locally");
  Current() = s;
}

}  // namespace bm
