/*
 * Holds two ways of writing a number as text, and two ways of reading one, against each other.
 * Hand-picked edge values are compared first, then random bit patterns for the writers; the
 * readers get texts in range, out of range and malformed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/FloatText.h"

using namespace engine;

namespace {

// Copies sizeof(F) bytes out of bits, so Bits must be at least as wide as F.
template <class F, class Bits>
F FromBits(Bits bits) {
  F v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The stand-in the browser build uses writes what to_chars writes: the same
// digits and the same choice between the plain and the exponent form.
TEST(FloatText, ThePrintfStandInWritesWhatToCharsWrites) {
  const float floats[] = {0.2f,      0.1f,    1.0f,          100.0f,      1e6f,           1e7f,
                          123456.7f, 1e20f,   3.4028235e38f, 1e-5f,       1e-45f,         -0.0f,
                          -2.5f,     0.0001f, 0.00012345f,   16777216.0f, 1.17549435e-38f};
  for (float f : floats) EXPECT_EQ(detail::ShortestTextByPrintf(f), ShortestText(f)) << ShortestText(f);
  const double doubles[] = {0.2, 0.1, 1e22, 1e23, 5e-324, 1.7976931348623157e308, 123456789012.5, 1e-7, -0.0};
  for (double d : doubles) EXPECT_EQ(detail::ShortestTextByPrintf(d), ShortestText(d)) << ShortestText(d);
  // A fixed seed gives the same bit patterns on each run, so a failure can be repeated.
  std::mt19937_64 bits(20240612);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const float f = FromBits<float>(static_cast<uint32_t>(bits()));
    const double d = FromBits<double>(static_cast<uint64_t>(bits()));
    if (!std::isnan(f)) {
      ASSERT_EQ(detail::ShortestTextByPrintf(f), ShortestText(f));
      ++checked;
    }
    if (!std::isnan(d)) {
      ASSERT_EQ(detail::ShortestTextByPrintf(d), ShortestText(d));
      ++checked;
    }
  }
  // NaNs are skipped: about 1 in 256 random floats and 1 in 2048 doubles, so some 39,900 of the
  // 40,000 values remain.
  EXPECT_GT(checked, 39000);
}

TEST(FloatText, ReadingAFloatFailsPastItsRangeAsFromCharsDoes) {
  const char* texts[] = {"0.5", "-2", "3.4028235e38", "3.5e38", "1e400", "-1e400", "1e-40", "1e-400", "0",
                         "x",   "",   "2.5e-3",       "1e38"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    // Both start at 7, so if just one reader writes to its output on a failed read, the comparison
    // below shows it.
    float a = 7, b = 7;
    const bool read = FloatFromText(t, t + std::strlen(t), a);
    EXPECT_EQ(detail::FloatFromTextByStrtof(t, t + std::strlen(t), b), read);
    EXPECT_EQ(a, b) << "untouched alike when unread";
  }
  float f = 0;
  const std::string past = "1e400";
  EXPECT_FALSE(FloatFromText(past.data(), past.data() + past.size(), f));
}

}  // namespace
