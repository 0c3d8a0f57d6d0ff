// The game's own mappings from a generator to a range: the values the desktop's standard library
// gave, draw for draw, so that every seed keeps its room and the browser's build gives the same.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Span {
  int low, high;
};
// One value, small rooms' counts, counts whose rejection stretch is wide, and the widest span.
constexpr Span kSpans[] = {{0, 0}, {0, 1}, {0, 2}, {0, 5}, {3, 9}, {-7, 7}, {0, 1 << 30}, {0, (1 << 30) + 12345},
                           {-2147483647 - 1, 2147483647}, {0, 2147483647}, {-5, -1}};

#if defined(__GLIBCXX__)
// Against the library the desktop build has always used: the same values, and the generator left
// in the same place (so that the draws after them match too).
template <typename Generator>
void ExpectTheLibrarysIntegers(uint64_t seed) {
  for (const Span& s : kSpans) {
    SCOPED_TRACE(std::to_string(s.low) + ".." + std::to_string(s.high) + " seed " + std::to_string(seed));
    Generator ours(seed), theirs(seed);
    std::uniform_int_distribution<int> d(s.low, s.high);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(engine::UniformInt(ours, s.low, s.high), d(theirs)) << "draw " << i;
    EXPECT_EQ(ours(), theirs());
  }
}

TEST(RandomTest, IntegersAreTheDesktopLibrarysForEverySpanAndBothGenerators) {
  for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{7}, uint64_t{12345}, ~uint64_t{0}}) {
    ExpectTheLibrarysIntegers<std::mt19937_64>(seed);
    ExpectTheLibrarysIntegers<std::mt19937>(seed);
  }
}

TEST(RandomTest, FloatsAreTheDesktopLibrarys) {
  struct Range {
    float low, high;
  };
  for (Range r : {Range{0, 1}, Range{-0.5f, 0.5f}, Range{-180, 180}, Range{3, 3.25f}}) {
    std::mt19937 ours(99), theirs(99);
    std::uniform_real_distribution<float> d(r.low, r.high);
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(engine::UniformFloat(ours, r.low, r.high), d(theirs)) << r.low << ".." << r.high << " draw " << i;
  }
}
#endif

TEST(RandomTest, AWordThatRoundsUpToOneStaysBelowIt) {
  // The largest words round to 2^32 as floats; the unit value must still be below 1.
  struct Top {
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    result_type operator()() { return 0xFFFFFFFFu; }
  } top;
  const float v = engine::UniformUnitFloat(top);
  EXPECT_LT(v, 1.0f);
  EXPECT_GT(v, 0.99999f);
}

TEST(RandomTest, RangeIsEmptyOrUniformOverItsValues) {
  engine::Random::Seed(5);
  EXPECT_EQ(engine::Random::Range(4, 4), 4);
  EXPECT_EQ(engine::Random::Range(4, 2), 4);
  std::vector<int> seen(3);
  for (int i = 0; i < 3000; ++i) {
    const int v = engine::Random::Range(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 1);
    ++seen[static_cast<size_t>(v + 1)];
  }
  for (int n : seen) EXPECT_NEAR(n, 1000, 120);
}

}  // namespace
