#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one random generator of the program; seed it for repeatable rounds.
class Random {
 public:
  static void Seed(uint64_t seed);
  // Uniform integer in [lo, hi], both ends included; lo when hi < lo.
  static int Range(int lo, int hi);
  // Uniform integer in [lo, hi), high end excluded; lo when hi <= lo.
  static int RangeExclusive(int lo, int hi);
  // Uniform float in [0, 1).
  static float Value();
  static float Range(float lo, float hi);
  static std::mt19937_64& Generator();

  // The draws themselves, for any generator: the C++ libraries' own
  // distributions differ (a seed gave one round on the desktop and another in
  // the browser), so these are written out, drawing as the desktop's library
  // does. Uniform in [0, n), 0 when n is 0; uniform float in [0, 1).
  static uint64_t Below(std::mt19937_64& g, uint64_t n);
  static float Unit(std::mt19937_64& g);
};

}  // namespace engine
