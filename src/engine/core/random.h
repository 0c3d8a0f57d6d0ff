// The one seeded generator every random choice of the game draws from.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed) { Engine().seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
  }
  static float Value01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Engine()); }
  static std::mt19937_64& Engine() {
    static std::mt19937_64 engine{12345};
    return engine;
  }
};

}  // namespace engine
