/*
 * Checks how PlatformSettings::Load builds the current settings from settings.json in a folder and
 * from BM_ environment variables, which win over the file. Each test writes a file or leaves it
 * out, loads, and reads the result through Now(). Both the environment and the current settings
 * belong to the process, so the fixture clears the variables before and after each test and resets
 * the settings at the end.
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

class PlatformSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetWorld();
    dir = test::ScratchDir() + "/settings";
    std::filesystem::create_directories(dir);
    // A variable inherited from the shell would override the file and change the results.
    for (const char* name : kEnv) unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : kEnv) unsetenv(name);
    PlatformSettings::Reset();
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before Load reads it. An earlier file is replaced.
  void WriteFile(const std::string& text) { std::ofstream(dir + "/settings.json") << text; }
  static const PlatformSettings& Now() { return PlatformSettings::Current(); }

  // Must name each variable a test sets, or its value would leak into the next test.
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

  setenv("BM_LOGIN_HOST", "127.0.0.1:8443", 1);
  setenv("BM_LOGIN_KEY", "ffffffffffffffffffffffffffffffff", 1);
  setenv("BM_HTTP_TIMEOUT", "0.5", 1);
  PlatformSettings::Load(dir);
  EXPECT_EQ(Now().loginHost, "127.0.0.1:8443");
  EXPECT_EQ(Now().sharedKey, "ffffffffffffffffffffffffffffffff");
  EXPECT_EQ(Now().caFile, "/etc/ca.pem") << "a value the environment leaves alone stays the file's";
  EXPECT_FLOAT_EQ(Now().httpTimeoutSeconds, 0.5f);
}

TEST_F(PlatformSettingsTest, WithoutAFileOrAHostTheGameIsOfflineWithFifteenSeconds) {
  engine::LogCapture log;
  // Relies on `dir` holding no settings.json.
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
  // No case gives a usable host, so each ends offline. The time-outs 0 and 301 lie outside the
  // accepted range on either side, and "5" is refused because a text is not converted to a number.
  const Case cases[] = {
      {R"({"loginHost":"api.example.com/path?x"})", "login host"},
      {R"({"loginHost":42})", "\"loginHost\" must be a text"},
      {R"({"httpTimeoutSeconds":0})", "time-out"},
      {R"({"httpTimeoutSeconds":301})", "time-out"},
      {R"({"httpTimeoutSeconds":"5"})", "\"httpTimeoutSeconds\" must be a number"},
      {R"(["not","an","object"])", "not a JSON object"},
      {"{broken", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(c.file);
    engine::LogCapture log;
    PlatformSettings::Load(dir);
    EXPECT_GE(log.Count(engine::LogLevel::Error, c.named), 1);
    EXPECT_FALSE(Now().Online());
    EXPECT_FLOAT_EQ(Now().httpTimeoutSeconds, PlatformSettings::kDefaultTimeout);
  }
}

TEST_F(PlatformSettingsTest, AMalformedKeyIsReportedByItsLengthNeverItsText) {
  // The key has 25 characters where a sound one is 32 hex digits, so the length alone tells what
  // is wrong.
  WriteFile(R"({"loginHost":"api.example.com","sharedKey":"Secret-Key-Of-Wrong-Shape"})");
  engine::LogCapture log;
  PlatformSettings::Load(dir);
  EXPECT_FALSE(Now().KeyIsSound());
  EXPECT_GE(log.Count(engine::LogLevel::Error, "25 characters"), 1);
  // "Secret-Key" is just the start of the key, so a shortened copy in the log would fail as well.
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find("Secret-Key"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace bm
