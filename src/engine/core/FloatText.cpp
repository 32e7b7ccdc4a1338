/*
 * Turns floating-point numbers into their shortest round-trip text and reads floats back, by one
 * of two routes picked at compile time. Outside Emscripten the work goes to to_chars and
 * from_chars; under it, a printf search and strtof do the same job. The detail functions expose
 * the second route in every build, so both can be compared on one platform.
 */
#include "engine/core/FloatText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

template <class F>
F Parse(const char* text) {
  // Reading float text straight to float rounds once; going through double could round twice and
  // misjudge the round trip.
  if constexpr (sizeof(F) == sizeof(float))
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

// The fewest significant digits that read back, then the shorter of the
// plain and the exponent form, the plain one on a tie, as to_chars chooses.
template <class F>
std::string ByPrintf(F v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  constexpr int kMaxDigits = sizeof(F) == sizeof(float) ? 9 : 17;
  char sci[64];
  for (int digits = 1; digits <= kMaxDigits; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
    // At the digit limit no match is asked for: 9 digits for float and 17 for double are enough
    // for any finite value.
    if (Parse<F>(sci) != v && digits < kMaxDigits) continue;
    const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
    char plain[400];
    // 0.2f stops at one digit, "2e-01": exponent -1 gives one decimal, and "0.2" is shorter. 100
    // stops at "1e+02", gets no decimals, and becomes "100".
    std::snprintf(plain, sizeof plain, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(v));
    const std::string fixed = plain, scientific = sci;
    return fixed.size() <= scientific.size() ? fixed : scientific;
  }
  return sci;
}

#if !defined(__EMSCRIPTEN__)
template <class F>
std::string ByToChars(F v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}
#endif

}  // namespace

namespace detail {

std::string ShortestTextByPrintf(float v) { return ByPrintf(v); }
std::string ShortestTextByPrintf(double v) { return ByPrintf(v); }

bool FloatFromTextByStrtof(const char* first, const char* last, float& out) {
  // strtof needs a terminating null, which the range may lack.
  const std::string text(first, last);
  if (text.empty()) return false;
  char* end = nullptr;
  // strtof leaves errno alone on success, so an old ERANGE would be taken for this call's.
  errno = 0;
  const float f = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return false;
  // Past the range, or so small that nothing but a zero is left; a subnormal reads.
  if (errno == ERANGE && (std::isinf(f) || f == 0)) return false;
  out = f;
  return true;
}

}  // namespace detail

#if defined(__EMSCRIPTEN__)
std::string ShortestText(float v) { return ByPrintf(v); }
std::string ShortestText(double v) { return ByPrintf(v); }
bool FloatFromText(const char* first, const char* last, float& out) {
  return detail::FloatFromTextByStrtof(first, last, out);
}
#else
std::string ShortestText(float v) { return ByToChars(v); }
std::string ShortestText(double v) { return ByToChars(v); }
bool FloatFromText(const char* first, const char* last, float& out) {
  float f = 0;
  if (std::from_chars(first, last, f).ec != std::errc()) return false;
  out = f;
  return true;
}
#endif

}  // namespace engine
