/*
 * Draws integers and floats from one shared Mersenne Twister, seeded from the system's random
 * device until Seed replaces that. The Range functions map a result of Below or Unit onto their
 * bounds. Draws advance the shared sequence, so a seed repeats its values only for the same calls
 * in the same order.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 g{std::random_device{}()};
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

uint64_t Random::Below(std::mt19937_64& g, uint64_t n) {
  if (n == 0) return 0;
  // Scaled by a 128-bit product, the few biased low parts drawn again.
  __extension__ using Wide = unsigned __int128;
  Wide product = static_cast<Wide>(g()) * n;
  auto low = static_cast<uint64_t>(product);
  if (low < n) {
    // This is 2^64 mod n: for n = 6 it is 4, so low parts 0 to 3 are drawn again, leaving each
    // result equally likely.
    const uint64_t threshold = -n % n;
    while (low < threshold) {
      product = static_cast<Wide>(g()) * n;
      low = static_cast<uint64_t>(product);
    }
  }
  return static_cast<uint64_t>(product >> 64);
}

float Random::Unit(std::mt19937_64& g) {
  // One draw over 2^64; rounding up to 1 is kept below it.
  const float u = static_cast<float>(g()) / 18446744073709551616.0f;
  return u >= 1.0f ? std::nextafter(1.0f, 0.0f) : u;
}

int Random::Range(int lo, int hi) {
  if (hi < lo) return lo;
  // Widened first: the full int range spans 2^32 values, which int cannot hold.
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int>(lo + static_cast<int64_t>(Below(Gen(), span)));
}

int Random::RangeExclusive(int lo, int hi) {
  // Returning here also keeps hi - 1 from overflowing.
  if (hi <= lo) return lo;
  return Range(lo, hi - 1);
}

float Random::Value() { return Unit(Gen()); }

float Random::Range(float lo, float hi) {
  if (hi <= lo) return lo;
  return Unit(Gen()) * (hi - lo) + lo;
}

std::mt19937_64& Random::Generator() { return Gen(); }

}  // namespace engine
