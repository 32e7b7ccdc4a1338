/*
 * Checks the login form and the reading of its reply without a game or a running server. The form
 * is built and signed by LoginCheck, and the expected sign is computed apart from it with the test
 * server's Md5Hex. Escaping is held against libcurl's, byte by byte, and replies go straight into
 * ReadCode as text.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/HttpForm.h"
#include "platform/LoginCheck.h"
#include "platform/LoginServer.h"

namespace bm {
namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef";

TEST(LoginForm, FieldsComeInTheServersOrderWithTheSignOverThemAndTheKey) {
  const engine::HttpForm form = LoginCheck::BuildForm("u42", "tok", 1700000000, kKey);
  std::vector<std::string> names;
  for (const auto& f : form.fields()) names.push_back(f.first);
  EXPECT_EQ(names, (std::vector<std::string>{"ukey", "appId", "time", "token", "sign"}));
  EXPECT_EQ(form.fields()[0].second, "u42");
  EXPECT_EQ(form.fields()[1].second, std::to_string(LoginCheck::kAppId));
  EXPECT_EQ(form.fields()[2].second, "1700000000");
  EXPECT_EQ(form.fields()[3].second, "tok");
  // The signed text is not in sending order: the names are sorted, so ukey comes after token, and
  // the key goes last. The app id is written out, so a change of kAppId fails here.
  EXPECT_EQ(form.fields()[4].second,
            test::Md5Hex("appId=1028&time=1700000000&token=tok&ukey=u42&key=" + kKey));
}

TEST(LoginForm, TheSignChangesWithTheTimeAndTheKey) {
  const std::string a = LoginCheck::Sign("u", "t", 1700000000, kKey);
  EXPECT_NE(a, LoginCheck::Sign("u", "t", 1700000001, kKey));
  EXPECT_NE(a, LoginCheck::Sign("u", "t", 1700000000, "ffffffffffffffffffffffffffffffff"));
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << "lower-case hex";
}

TEST(LoginForm, ValuesAreEscapedSoNoneCanAddAField) {
  engine::HttpForm form;
  // Left unescaped, this value would split at its & and bring a second sign field into the body.
  form.AddField("token", "a&sign=forged b+c=%");
  form.AddField("ukey", "名");
  const std::string body = form.Encode();
  EXPECT_EQ(body.find("&sign="), std::string::npos) << body;
  EXPECT_EQ(body.find(' '), std::string::npos) << body;
  // Searching backwards from position 0 can match only at the start, which makes this a
  // starts-with check.
  EXPECT_EQ(body.rfind("token=", 0), 0u) << body;
  EXPECT_NE(body.find("&ukey=%E5%90%8D"), std::string::npos) << body;
}

// The form reads the same wherever it is sent from: every byte is escaped as libcurl escapes it.
TEST(LoginForm, EveryByteIsEscapedAsLibcurlEscapesIt) {
  CURL* easy = curl_easy_init();
  ASSERT_NE(easy, nullptr);
  for (int byte = 0; byte < 256; ++byte) {
    // The letters on both sides put the byte in mid-value, and the explicit length carries a zero
    // byte through instead of ending the text there.
    const std::string value = std::string("a") + static_cast<char>(byte) + "z";
    char* escaped = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
    ASSERT_NE(escaped, nullptr);
    engine::HttpForm form;
    // Used as name and value at once, so both sides of the = are compared.
    form.AddField(value, value);
    EXPECT_EQ(form.Encode(), std::string(escaped) + "=" + escaped) << "byte " << byte;
    curl_free(escaped);
  }
  curl_easy_cleanup(easy);
}

TEST(LoginForm, OnlyAnIntegerCodeIsReadEverythingElseIsARefusal) {
  struct Case {
    const char* reply;
    bool read;
    int64_t code;
  };
  // A code in quotes, a fraction, null, a missing code, a bare number and JSON cut short must all
  // give no value and a reason, never a 0 that would read as success.
  const Case cases[] = {
      {R"({"code":0})", true, 0},
      {R"({"code":1,"msg":"bad"})", true, 1},
      {R"({"msg":"ok","code":-7})", true, -7},
      {R"({"code":"0"})", false, 0},
      {R"({"code":0.5})", false, 0},
      {R"({"code":null})", false, 0},
      {R"({"msg":"ok"})", false, 0},
      {R"([0])", false, 0},
      {R"(0)", false, 0},
      {"<html>502</html>", false, 0},
      {"", false, 0},
      {R"({"code":0)", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    std::string why;
    const auto code = LoginCheck::ReadCode(c.reply, why);
    ASSERT_EQ(code.has_value(), c.read) << why;
    if (c.read)
      EXPECT_EQ(*code, c.code);
    else
      EXPECT_FALSE(why.empty());
  }
}

TEST(LoginForm, AFingerprintNamesTheLengthButNotTheText) {
  const std::string secret = "{\"code\":0,\"token\":\"s3cr3t\"}";
  const std::string fp = LoginCheck::Fingerprint(secret);
  EXPECT_EQ(fp.find("s3cr3t"), std::string::npos);
  // The text is 27 characters long, so 27 must appear in the fingerprint.
  EXPECT_NE(fp.find(std::to_string(secret.size())), std::string::npos);
  EXPECT_NE(fp, LoginCheck::Fingerprint(secret + " "));
}

}  // namespace
}  // namespace bm
