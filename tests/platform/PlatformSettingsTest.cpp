/*
 * Checks how PlatformSettings::Load combines settings.json from a scratch folder with the BM_
 * environment variables, and what it logs about values it cannot use. A test prepares the file and
 * the variables, calls Load and reads the result through Current, which is shared by the whole
 * process. A LogCapture has to exist before the Load it watches. The host has three outcomes:
 * usable, absent and therefore offline, or unusable, where the game counts as online but has no
 * host to send a check to.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "platform/PlatformSettings.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

// The environment and the current settings outlive a single test, so both are cleaned up here and
// no test depends on the one before.
class PlatformSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetWorld();
    dir = test::ScratchDir() + "/settings";
    std::filesystem::create_directories(dir);
    // The shell that starts the tests may have these set, and they would win over the file.
    for (const char* name : kEnv) unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : kEnv) unsetenv(name);
    PlatformSettings::Reset();
  }
  // The temporary stream replaces the old text and closes at the end of the statement, so the file
  // is complete before the next Load.
  void WriteFile(const std::string& text) { std::ofstream(dir + "/settings.json") << text; }
  static const PlatformSettings& Now() { return PlatformSettings::Current(); }

  // A variable that a test sets must be listed here, or it stays set for the tests that follow.
  static constexpr const char* kEnv[] = {"BM_LOGIN_HOST", "BM_LOGIN_KEY", "BM_LOGIN_CA_FILE",
                                         "BM_HTTP_TIMEOUT"};
  std::string dir;
};

TEST_F(PlatformSettingsTest, TheFileSetsEveryValueAndTheEnvironmentWins) {
  WriteFile(R"({"loginHost":"https://api.example.com/","sharedKey":"0123456789abcdef0123456789abcdef",
               "caFile":"/etc/ca.pem","httpTimeoutSeconds":4})");
  PlatformSettings::Load(dir);
  EXPECT_EQ(Now().loginHost, "api.example.com") << "the scheme and the slash are dropped";
  EXPECT_TRUE(Now().KeyIsSound());
  EXPECT_EQ(Now().caFile, "/etc/ca.pem");
  EXPECT_FLOAT_EQ(Now().httpTimeoutSeconds, 4);

  // BM_LOGIN_CA_FILE is left unset on purpose, to show that the environment wins value by value
  // and not as a whole.
  setenv("BM_LOGIN_HOST", "127.0.0.1:8443", 1);
  setenv("BM_LOGIN_KEY", "ffffffffffffffffffffffffffffffff", 1);
  setenv("BM_HTTP_TIMEOUT", "0.5", 1);
  PlatformSettings::Load(dir);
  EXPECT_EQ(Now().loginHost, "127.0.0.1:8443");
  EXPECT_EQ(Now().sharedKey, "ffffffffffffffffffffffffffffffff");
  EXPECT_EQ(Now().caFile, "/etc/ca.pem") << "a value the environment leaves alone stays the file's";
  // The setting keeps 0.5 as given; the floor of one second shows in TimeoutMs, which makes 1000
  // of it.
  EXPECT_FLOAT_EQ(Now().httpTimeoutSeconds, 0.5f);
}

TEST_F(PlatformSettingsTest, WithoutAFileOrAHostTheGameIsOfflineWithFifteenSeconds) {
  engine::LogCapture log;
  PlatformSettings::Load(dir);
  EXPECT_FALSE(Now().Online());
  EXPECT_FLOAT_EQ(Now().httpTimeoutSeconds, PlatformSettings::kDefaultTimeout);
  EXPECT_TRUE(log.Contains("offline"));
}

TEST_F(PlatformSettingsTest, AnUnusableValueIsNamedInTheLogAndLeftAtItsDefault) {
  struct Case {
    const char* file;
    const char* named;
  };
  // 0 and 301 lie just outside the accepted range, whose upper end of 300 passes in a later test;
  // "5" in quotes is a text, not a number.
  const Case cases[] = {
      {R"({"httpTimeoutSeconds":0})", "time-out"},
      {R"({"httpTimeoutSeconds":301})", "time-out"},
      {R"({"httpTimeoutSeconds":"5"})", "\"httpTimeoutSeconds\" must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(c.file);
    engine::LogCapture log;
    PlatformSettings::Load(dir);
    EXPECT_GE(log.Count(engine::LogLevel::Error, c.named), 1);
    // None of these files names a host, and a bad time-out does not count as a host problem, so
    // the game stays offline.
    EXPECT_FALSE(Now().Online());
    EXPECT_FLOAT_EQ(Now().httpTimeoutSeconds, PlatformSettings::kDefaultTimeout);
  }
}

// Offline would let every login in: a host given but unusable refuses instead.
TEST_F(PlatformSettingsTest, AnUnusableLoginHostFromEitherSourceRefusesEveryCheck) {
  struct Case {
    const char* file;  // settings.json
    const char* env;   // BM_LOGIN_HOST, null for unset
    const char* why;   // named in the log and kept as the problem
  };
  const Case cases[] = {
      {R"({"loginHost":"http://api.example.com"})", nullptr, "a scheme other than https"},
      {R"({"loginHost":"ftp://api.example.com"})", nullptr, "a scheme other than https"},
      {R"({"loginHost":"user:pw@api.example.com"})", nullptr, "user info"},
      {R"({"loginHost":"api.example.com?x=1"})", nullptr, "a query"},
      {R"({"loginHost":"api.example.com/fusion"})", nullptr, "a path"},
      {R"({"loginHost":"https://"})", nullptr, "no host"},
      {R"({"loginHost":"api example.com"})", nullptr, "characters"},
      {R"({"loginHost":42})", nullptr, "\"loginHost\" must be a text"},
      {R"({"loginHost":"api.example.com"})", "https://api.example.com/x?y", "a query"},
      {"{}", "http://127.0.0.1:8443", "a scheme other than https"},
      // The file could have named a host: unread, it is not taken as offline.
      {R"(["not","an","object"])", nullptr, "not a JSON object"},
      {"{broken", nullptr, "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + (c.env ? c.env : "-"));
    WriteFile(c.file);
    if (c.env)
      setenv("BM_LOGIN_HOST", c.env, 1);
    else
      unsetenv("BM_LOGIN_HOST");
    engine::LogCapture log;
    PlatformSettings::Load(dir);
    // Online with an empty host is the refusing state, so an empty loginHost alone does not mean
    // offline.
    EXPECT_TRUE(Now().Online()) << "a check is still wanted";
    EXPECT_TRUE(Now().loginHost.empty()) << "and none is sent anywhere";
    EXPECT_FALSE(Now().hostProblem.empty());
    EXPECT_GE(log.Count(engine::LogLevel::Error, c.why), 1);
    EXPECT_FALSE(log.Contains("offline"));
    for (const auto& line : log.Lines())
      EXPECT_EQ(line.text.find("example.com"), std::string::npos) << line.text;
  }
}

TEST_F(PlatformSettingsTest, OnlyAnAbsentOrEmptyHostIsOfflineAndTheEnvironmentReplacesABadOne) {
  struct Case {
    const char* file;
    const char* env;
    const char* host;  // "" offline
  };
  const Case cases[] = {
      {"{}", nullptr, ""},
      {R"({"loginHost":""})", nullptr, ""},
      {R"({"loginHost":"http://bad"})", "api.example.com:8443", "api.example.com:8443"},
      {R"({"loginHost":"https://api.example.com//"})", nullptr, "api.example.com"},
      {R"({"loginHost":"[::1]:8443"})", nullptr, "[::1]:8443"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(c.file);
    if (c.env)
      setenv("BM_LOGIN_HOST", c.env, 1);
    else
      unsetenv("BM_LOGIN_HOST");
    PlatformSettings::Load(dir);
    EXPECT_EQ(Now().loginHost, c.host);
    EXPECT_EQ(Now().hostProblem, "");
    // An empty literal begins with its terminator, so this expects offline for the "" rows and
    // online for the others.
    EXPECT_EQ(Now().Online(), c.host[0] != '\0');
  }
}

// libcurl reads a time-out of 0 as none at all: a request never waits less than a second.
TEST_F(PlatformSettingsTest, TheTimeOutUsedIsWholeMillisecondsOfAtLeastASecond) {
  struct Case {
    const char* seconds;
    long ms;
    bool raised;  // named in the log
  };
  // 0.0004 s is 0.4 ms and would round to 0, which means no limit; 0.9994 s gives 999. Both are
  // raised to 1000 and logged. 2.0006 s is 2000.6 ms and becomes 2001, so the value is rounded,
  // not cut.
  const Case cases[] = {
      {"0.0004", 1000, true},  {"0.5", 1000, true},  {"0.9994", 1000, true}, {"1", 1000, false},
      {"2.0006", 2001, false}, {"15", 15000, false}, {"300", 300000, false},
  };
  // The seconds are kept as text so that the same characters serve as an environment value and,
  // unquoted, as a JSON number.
  for (bool fromEnv : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.seconds) + (fromEnv ? " from the environment" : " from the file"));
      if (fromEnv) {
        WriteFile("{}");
        setenv("BM_HTTP_TIMEOUT", c.seconds, 1);
      } else {
        WriteFile(std::string(R"({"httpTimeoutSeconds":)") + c.seconds + "}");
        unsetenv("BM_HTTP_TIMEOUT");
      }
      engine::LogCapture log;
      PlatformSettings::Load(dir);
      EXPECT_EQ(Now().TimeoutMs(), c.ms);
      EXPECT_EQ(log.Contains(std::string("time-out of ") + c.seconds + " s is under a second"), c.raised);
    }
  }
}

TEST_F(PlatformSettingsTest, AMalformedKeyIsReportedByItsLengthNeverItsText) {
  WriteFile(R"({"loginHost":"api.example.com","sharedKey":"Secret-Key-Of-Wrong-Shape"})");
  engine::LogCapture log;
  PlatformSettings::Load(dir);
  EXPECT_FALSE(Now().KeyIsSound());
  EXPECT_GE(log.Count(engine::LogLevel::Error, "25 characters"), 1);
  // Looks for the first ten characters only, so a key printed in shortened form is caught as well.
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find("Secret-Key"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace bm
