// The user's language as the system names it, read from the locale environment.
#include <gtest/gtest.h>

#include "engine/core/SystemLocale.h"
#include "support/KeptEnvironment.h"

namespace {

TEST(SystemLocale, TheLanguageOfTheFirstPreferredLocaleInLowerCase) {
  bm::test::KeptEnvironment kept({"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"});
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(name);
  struct Case {
    const char* lang;
    const char* language;
  };
  const Case cases[] = {{"id_ID.UTF-8", "id"}, {"zh_CN.UTF-8", "zh"}, {"EN_us", "en"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lang);
    setenv("LANG", k.lang, 1);
    EXPECT_EQ(engine::SystemLanguage(), k.language);
  }
}

}  // namespace
