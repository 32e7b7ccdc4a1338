#pragma once
#include <string>

namespace engine {

// The shortest text that reads back to the same value, in std::to_chars's
// form ("0.2", "1e+20", "100"). The WebAssembly toolchain's library has no
// to_chars or from_chars for floating point; the stand-ins below serve there.
std::string ShortestText(float v);
std::string ShortestText(double v);
// Reads a float from [first, last); false (and `out` untouched) when the
// text is no number or is past the float range.
bool FloatFromText(const char* first, const char* last, float& out);

namespace detail {
// The same through printf and strtof, where to_chars and from_chars are missing.
std::string ShortestTextByPrintf(float v);
std::string ShortestTextByPrintf(double v);
bool FloatFromTextByStrtof(const char* first, const char* last, float& out);
}  // namespace detail

}  // namespace engine
