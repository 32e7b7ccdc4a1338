#pragma once
#include <string>
#include <string_view>

namespace bm {

// A command-line argument as it may appear in a log line or an error message:
// in double quotes, control characters, quotes and backslashes escaped (\n,
// \r, \t, \", \\, \xNN; bytes that are not UTF-8 too), cut after
// kEchoedCharacters characters with "..." behind the closing quote. A newline
// in an argument can then never start a line of its own.
std::string EchoArgument(std::string_view argument);

// Characters of an argument shown before it is cut.
inline constexpr int kEchoedCharacters = 80;

}  // namespace bm
