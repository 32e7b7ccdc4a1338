#include <gtest/gtest.h>

#include <string>

#include "app/cli/EchoArgument.h"

namespace bm {
namespace {

struct EchoCase {
  std::string argument;
  std::string echoed;
};

// `times` copies of `piece`, in quotes, with "..." after when `cut`.
std::string Quoted(const std::string& piece, int times, bool cut) {
  std::string text = "\"";
  for (int i = 0; i < times; ++i) text += piece;
  text += '"';
  if (cut) text += "...";
  return text;
}

TEST(EchoArgument, QuotesEscapesAndCuts) {
  const EchoCase cases[] = {
      {"Normal_5", "\"Normal_5\""},
      {"", "\"\""},
      {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {"say \"hi\" C:\\x", "\"say \\\"hi\\\" C:\\\\x\""},
      {"\x1b[31mred", "\"\\x1b[31mred\""},
      {std::string("nul\0!", 5), "\"nul\\x00!\""},
      {"del\x7f", "\"del\\x7f\""},
      {"你好", "\"你好\""},
      // Bytes that are no UTF-8, a C1 control (U+009B, CSI) and a cut-off sequence.
      {"\xff\xfe", "\"\\xff\\xfe\""},
      {"\xc2\x9b", "\"\\xc2\\x9b\""},
      {"\xe4\xbd", "\"\\xe4\\xbd\""},
      {std::string(80, 'a'), Quoted("a", 80, false)},
      {std::string(81, 'a'), Quoted("a", 80, true)},
      // Cut by characters, never inside one; an escape counts as one.
      {Quoted("你", 81, false).substr(1, 81 * 3), Quoted("你", 80, true)},
      {std::string(81, '\n'), Quoted("\\n", 80, true)},
  };
  for (const EchoCase& c : cases) EXPECT_EQ(EchoArgument(c.argument), c.echoed) << c.echoed;
}

}  // namespace
}  // namespace bm
