// The window's texture caches: what was used longest ago goes first once the cost bound is passed,
// and what was just added always stays.
#include "platform/sdl/lru_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(LruCacheTest, EvictsLeastRecentlyUsedBeyondTheBound) {
  LruCache<std::string, int> cache(10);
  cache.Insert("a", 1, 4);
  cache.Insert("b", 2, 4);
  ASSERT_NE(cache.Find("a"), nullptr);  // "a" is now the newest
  cache.Insert("c", 3, 4);              // 12 > 10: "b" goes
  EXPECT_EQ(cache.Find("b"), nullptr);
  ASSERT_NE(cache.Find("a"), nullptr);
  EXPECT_EQ(*cache.Find("a"), 1);
  EXPECT_EQ(cache.cost(), 8u);
  EXPECT_EQ(cache.evictions(), 1u);

  // One entry dearer than the whole bound is kept, alone.
  int& big = cache.Insert("huge", 4, 100);
  EXPECT_EQ(big, 4);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.cost(), 100u);

  // Replacing a key counts its cost once.
  cache.Insert("huge", 5, 3);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.cost(), 3u);
  EXPECT_EQ(*cache.Find("huge"), 5);
}

}  // namespace
}  // namespace engine
