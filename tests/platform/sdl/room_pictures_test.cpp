// The room pictures on wide screens: a phone of 20:9 or 21:9 shows a margin each side of the
// 1920-wide room, and there the wall, its trim and the floor must carry on as they are inside,
// with no seam where the room's own middle ends.
#if TR_HAVE_SDL
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/sdl/svg_raster.h"
#include "scenes/asset_paths.h"

namespace engine {
namespace {

// The pictures are 2600 × 1300 units with the room's 1920 × 1080 in the middle; made here at
// half size. A 21:9 screen shows about 2430 of the 2600 units across and the middle 1040 down.
constexpr int kUnitsWide = 2600, kUnitsHigh = 1300;
constexpr int kScale = 2;
constexpr int kMiddleLeft = 340, kMiddleRight = 2260;
constexpr int kTop = 150, kBottom = 1150;
constexpr int kWallBottom = 720;  // above every room's floor
constexpr int kMarginColumns[] = {120, 2480};  // near the edges of a 21:9 screen

struct Rgb {
  int r, g, b;
};

Rgb At(const SDL_Surface* s, int unitX, int unitY) {
  const int x = unitX / kScale, y = unitY / kScale;
  const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];  // ARGB8888
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

int Difference(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// How many times the colour changes going down a column of the wall: a flat fill does not; a wall
// with its trim, a cornice or a dado changes at each of them.
int ChangesDownTheWall(const SDL_Surface* s, int unitX) {
  int changes = 0;
  for (int y = kTop; y + kScale <= kWallBottom; y += kScale)
    if (Difference(At(s, unitX, y), At(s, unitX, y + kScale)) > 12) ++changes;
  return changes;
}

// The mean colour difference between two columns, over the rows a wide screen shows.
double ColumnDifference(const SDL_Surface* s, int a, int b) {
  double sum = 0;
  int n = 0;
  for (int y = kTop; y < kBottom; y += kScale, ++n) sum += Difference(At(s, a, y), At(s, b, y));
  return sum / n;
}

// Rooms 3, 4, 7 and 8 are drawn across the whole picture; these four were drawn 1920 wide in its
// middle, their margins added around them.
class RoomPictureTest : public ::testing::TestWithParam<int> {};

TEST_P(RoomPictureTest, WallTrimAndFloorCarryOnIntoTheWideScreenMarginsWithoutASeam) {
  const std::string file = (scenes::DataDir() / "art" / ("room" + std::to_string(GetParam())) / "BG.svg").string();
  std::string text, error;
  ASSERT_TRUE(ReadPictureFile(file, text, error)) << error;
  SDL_Surface* s = RasteriseSvg(text, kUnitsWide / kScale, kUnitsHigh / kScale, error);
  ASSERT_NE(s, nullptr) << error;
  for (int x : kMarginColumns) EXPECT_GE(ChangesDownTheWall(s, x), 3) << "the wall at " << x << " is flat fill";
  // Across the middle's edge the picture changes no more than it does between two columns as far
  // apart inside the room.
  constexpr int kApart = 16;
  const double inside = std::max(ColumnDifference(s, kMiddleLeft + 40, kMiddleLeft + 40 + kApart),
                                 ColumnDifference(s, kMiddleRight - 40 - kApart, kMiddleRight - 40));
  EXPECT_LE(ColumnDifference(s, kMiddleLeft - kApart / 2, kMiddleLeft + kApart / 2), 2 * inside + 3) << "a seam on the left";
  EXPECT_LE(ColumnDifference(s, kMiddleRight - kApart / 2, kMiddleRight + kApart / 2), 2 * inside + 3) << "a seam on the right";
  SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomPictureTest, ::testing::Values(1, 2, 5, 6),
                         [](const ::testing::TestParamInfo<int>& info) { return "Room" + std::to_string(info.param); });

}  // namespace
}  // namespace engine
#endif
