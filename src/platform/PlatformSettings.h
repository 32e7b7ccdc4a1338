#pragma once
#include <string>

namespace bm {

// What a build or a user supplies for the platform services: the login-check
// host, the shared key that signs the check, an optional certificate authority
// file and the HTTP time-out. Read from "settings.json" in the data folder,
// then from the environment, which wins (BM_LOGIN_HOST, BM_LOGIN_KEY,
// BM_LOGIN_CA_FILE, BM_HTTP_TIMEOUT). No value is ever written to the log.
struct PlatformSettings {
  static constexpr const char* kFileName = "settings.json";
  static constexpr float kDefaultTimeout = 15;

  // "host" or "host:port" of the publisher's API, reached over HTTPS; empty: offline.
  std::string loginHost;
  // Why a login host that was given cannot be used; while set, every check is refused.
  std::string hostProblem;
  // 32 lower-case hex digits agreed with the publisher.
  std::string sharedKey;
  std::string caFile;
  float httpTimeoutSeconds = kDefaultTimeout;

  // The settings in force (defaults until Load).
  static PlatformSettings& Current();
  // Reads the file in `dataDir` and the environment into Current; each unusable
  // value is logged by name and left at its default, except a login host, which
  // then refuses every check (offline would let every login in).
  static void Load(const std::string& dataDir);
  static void Reset() { Current() = PlatformSettings{}; }

  // A check is wanted: a host is set, or one was given that cannot be used.
  bool Online() const { return !loginHost.empty() || !hostProblem.empty(); }
  // The time-out a request gets: whole milliseconds, never under a second.
  long TimeoutMs() const;
  bool KeyIsSound() const;
};

}  // namespace bm
