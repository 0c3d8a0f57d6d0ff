// The one seeded generator every random choice of the game draws from, and the mappings from a
// generator's raw bits to a range.
//
// The generators themselves (std::mt19937, std::mt19937_64) give the same bits from the same seed
// with every standard library, but the library's distributions do not: each library maps those bits
// to a range its own way, so the same seed placed items differently on the desktop and in the
// browser. The mappings here are ours and the same everywhere. They reproduce, value for value and
// draw for draw, what the desktop's library (GCC's) gives, so that every seed keeps the room it
// always had: an integer range by the multiply-and-shift method with rejection of the biased low
// products, a float by one draw scaled by 2^-bits.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace engine {

namespace random_detail {

struct Wide {
  uint64_t high, low;
};

// The full 128-bit product, written out so that it needs no 128-bit type (not every target has one).
constexpr Wide Multiply(uint64_t a, uint64_t b) {
  const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
  const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
}

}  // namespace random_detail

// A uniform value in [0, count) from a generator of full 64-bit or 32-bit words; 1 <= count <= 2^32
// for a 32-bit one. The
// product of a draw and count, kept when its low word is not in the short biased stretch; its high
// word is the value. Draws as many words as GCC's std::uniform_int_distribution does.
template <typename Generator>
uint64_t UniformBelow(Generator& g, uint64_t count) {
  using Word = typename Generator::result_type;
  static_assert(Generator::min() == 0 && (Generator::max() == std::numeric_limits<uint64_t>::max() ||
                                          Generator::max() == std::numeric_limits<uint32_t>::max()),
                "a generator of full 64-bit or 32-bit words");
  if constexpr (Generator::max() == std::numeric_limits<uint64_t>::max()) {
    random_detail::Wide p = random_detail::Multiply(static_cast<uint64_t>(g()), count);
    if (p.low < count) {
      const uint64_t threshold = (0 - count) % count;
      while (p.low < threshold) p = random_detail::Multiply(static_cast<uint64_t>(g()), count);
    }
    return p.high;
  } else {
    if (count > std::numeric_limits<uint32_t>::max()) return static_cast<uint32_t>(g());  // every word is a value
    const auto count32 = static_cast<uint32_t>(count);
    uint64_t p = static_cast<uint64_t>(static_cast<Word>(g())) * count32;
    if (static_cast<uint32_t>(p) < count32) {
      const uint32_t threshold = (0u - count32) % count32;
      while (static_cast<uint32_t>(p) < threshold) p = static_cast<uint64_t>(static_cast<Word>(g())) * count32;
    }
    return p >> 32;
  }
}

// A uniform integer in [low, high], low <= high, as std::uniform_int_distribution<int>(low, high).
template <typename Generator>
int UniformInt(Generator& g, int low, int high) {
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - static_cast<int64_t>(low)) + 1;
  return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(UniformBelow(g, span)));
}

// A uniform float in [0, 1) from one 32-bit word, as std::generate_canonical<float, 24>: the word
// rounded to a float and scaled, the rare result that rounds up to 1 pulled back below it.
template <typename Generator>
float UniformUnitFloat(Generator& g) {
  static_assert(Generator::min() == 0 && Generator::max() == std::numeric_limits<uint32_t>::max(), "a 32-bit generator");
  float v = static_cast<float>(static_cast<uint32_t>(g())) / 4294967296.0f;
  if (v >= 1.0f) v = std::nextafter(1.0f, 0.0f);
  return v;
}

// A uniform float in [low, high), as std::uniform_real_distribution<float>(low, high).
template <typename Generator>
float UniformFloat(Generator& g, float low, float high) {
  const float unit = UniformUnitFloat(g);
  return unit * (high - low) + low;
}

class Random {
 public:
  static void Seed(uint64_t seed) { Engine().seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return UniformInt(Engine(), minInclusive, maxExclusive - 1);
  }
  static std::mt19937_64& Engine() {
    static std::mt19937_64 engine{12345};
    return engine;
  }
};

}  // namespace engine
