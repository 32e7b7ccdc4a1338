/*
 * Draws all its numbers from one Mersenne Twister, made on first use and seeded from the system's
 * random device until Seed replaces that state.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 g{std::random_device{}()};
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

int Random::Range(int lo, int hi) {
  if (hi < lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi)(Gen());
}

int Random::RangeExclusive(int lo, int hi) {
  if (hi <= lo) return lo;
  // The distribution includes both ends, hence hi - 1: (0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(lo, hi - 1)(Gen());
}

float Random::Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Gen()); }

float Random::Range(float lo, float hi) {
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(Gen());
}

std::mt19937_64& Random::Generator() { return Gen(); }

}  // namespace engine
