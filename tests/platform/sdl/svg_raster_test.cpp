// Pictures to pixels with no renderer: the size an SVG gives itself, rasterising at an exact size
// whole and in bands (the bands put together are the picture made whole), the raster sizes of
// pictures at rest and animating, and which surfaces count as opaque.
#if TR_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/picture_cache.h"
#include "platform/sdl/svg_raster.h"

namespace engine {
namespace {

TEST(RasterSizeTest, AnimatedSizesFallInFewStepsThatHoldThePicture) {
  EXPECT_EQ(ExactRasterSize(40.4f, 39.6f), (RasterSize{40, 40}));
  EXPECT_EQ(ExactRasterSize(0.2f, 100000), (RasterSize{1, kMaxRasterSide}));
  int steps = 0;
  RasterSize last;
  for (float px = 16; px <= 1600; px += 1) {
    RasterSize r = AnimatedRasterSize(px, px / 2);
    EXPECT_GE(r.width, static_cast<int>(px)) << px;
    EXPECT_LE(r.width, px * 1.27f + 1) << px;
    EXPECT_NEAR(static_cast<float>(r.height) / static_cast<float>(r.width), 0.5f, 0.05f) << px;
    if (!(r == last)) ++steps;
    last = r;
  }
  EXPECT_LE(steps, 32) << "a picture growing 100-fold";
}

TEST(SvgSizeTest, SizeComesFromWidthAndHeightOrTheViewBox) {
  struct Case {
    const char* text;
    bool isSvg;
    float width, height;
  };
  const Case cases[] = {
      {"<svg xmlns='x' width='64' height='32'></svg>", true, 64, 32},
      {"<?xml version='1.0'?><!-- <svgx> --><svg viewBox='0 0 300,150'/>", true, 300, 150},
      {"<svg width=\"10px\" height=\"20px\" viewBox=\"0 0 1 1\">", true, 10, 20},
      {"<svg width='100%' height='100%' viewBox='0 0 8 4'>", true, 8, 4},
      {"<svg xmlns='http://www.w3.org/2000/svg'></svg>", true, 0, 0},
      {"<svg viewBox='0 0 0 10'>", true, 0, 0},
      {"<svg width='-5' height='5'>", true, 0, 0},
      {"<svgfoo width='5' height='5'>", false, 0, 0},
      {"plain text", false, 0, 0},
  };
  for (const Case& c : cases) {
    SvgSize s = ReadSvgSize(c.text);
    EXPECT_EQ(s.isSvg, c.isSvg) << c.text;
    EXPECT_FLOAT_EQ(s.width, c.width) << c.text;
    EXPECT_FLOAT_EQ(s.height, c.height) << c.text;
  }
}

TEST(OpacityTest, OnlyASurfaceWithEveryPixelAtFullAlphaIsOpaque) {
  struct Case {
    const char* name;
    int width, height;
    int clearX, clearY;  // the one pixel made less than opaque; -1: none
    Uint8 alpha;
    bool opaque;
  } cases[] = {
      {"all opaque", 5, 3, -1, -1, 255, true},
      {"one pixel", 1, 1, -1, -1, 255, true},
      {"last pixel nearly opaque", 5, 3, 4, 2, 254, false},
      {"first pixel clear", 5, 3, 0, 0, 0, false},
      {"a middle pixel half", 7, 4, 3, 2, 128, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    if (c.clearX >= 0) {
      SDL_Rect one{c.clearX, c.clearY, 1, 1};
      SDL_FillRect(s, &one, SDL_MapRGBA(s->format, 10, 20, 30, c.alpha));
    }
    EXPECT_EQ(IsOpaque(s), c.opaque);
    SDL_FreeSurface(s);
  }
  SDL_Surface* noAlpha = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
  EXPECT_FALSE(IsOpaque(noAlpha)) << "only the painter's own format is looked at";
  SDL_FreeSurface(noAlpha);
  EXPECT_FALSE(IsOpaque(nullptr));
}

const char* const kPicture =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 200\"><rect width=\"300\" height=\"200\" fill=\"#204080\"/>"
    "<circle cx=\"150\" cy=\"100\" r=\"90\" fill=\"#f0c040\" stroke=\"#000\" stroke-width=\"7\"/>"
    "<path d=\"M10 190 L290 10\" stroke=\"#fff\" stroke-width=\"3\"/></svg>";

// The pixel at x, y of a surface in the texture format, as 0xAARRGGBB.
Uint32 PixelAt(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch)[x];
}

// How many channels of two same-sized surfaces differ by more than `tolerance`.
int Differing(const SDL_Surface* a, const SDL_Surface* b, int tolerance) {
  int n = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      Uint32 p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      for (int shift = 0; shift < 32; shift += 8) n += std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)) > tolerance;
    }
  return n;
}

TEST(SvgRasterTest, APictureIsMadeAtExactlyTheSizeAskedForOfAnyShape) {
  for (std::pair<int, int> size : {std::pair{300, 200}, {150, 100}, {61, 97}, {400, 120}}) {
    SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
    std::string error;
    SDL_Surface* s = RasteriseSvg(kPicture, size.first, size.second, error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->w, size.first);
    EXPECT_EQ(s->h, size.second);
    EXPECT_EQ(s->format->format, kTextureFormat);
    if (size.first * 2 == size.second * 3) {
      EXPECT_TRUE(IsOpaque(s)) << "the background covers the whole picture";
    }
    // The circle's yellow above the middle, the blue background in a corner.
    Uint32 inCircle = PixelAt(s, size.first / 2, size.second * 3 / 10), corner = PixelAt(s, 1, size.second - 2);
    EXPECT_NEAR(static_cast<int>((inCircle >> 16) & 255), 0xf0, 24) << "the circle's red";
    EXPECT_NEAR(static_cast<int>(corner & 255), 0x80, 24) << "the background's blue";
    EXPECT_NEAR(static_cast<int>((corner >> 16) & 255), 0x20, 24) << "the background's red";
    SDL_FreeSurface(s);
  }
}

TEST(SvgRasterTest, WhatIsNotAnSvgWithASizeIsRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"plain text", "not an SVG picture"},
      {"<svg xmlns='http://www.w3.org/2000/svg'></svg>", "no size"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(RasteriseSvg(c.text, 10, 10, error), nullptr) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(LoadPicture("/nonexistent/picture.svg", 10, 10, error), nullptr);
  EXPECT_NE(error.find("cannot read the file"), std::string::npos) << error;
  EXPECT_EQ(LoadPicture("/", 10, 10, error), nullptr);
  EXPECT_EQ(error, "not a regular file");
}

TEST(SvgRasterTest, BandsPutTogetherAreThePictureMadeWhole) {
  // Of the picture's own shape (the bands go as they are); a pixel narrower (each band is fitted
  // alone); a pixel lower (the bands are put together and the whole fitted).
  for (std::pair<int, int> size : {std::pair{300, 200}, {299, 200}, {300, 199}}) {
    SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
    auto [width, height] = size;
    SvgBands plan;
    ASSERT_TRUE(PlanBands(kPicture, width, height, plan));
    EXPECT_EQ(plan.BandsAreRows(), height == 200);
    std::vector<std::pair<int, SDL_Surface*>> parts;
    const int count = 3;
    for (int i = 0; i < count; ++i) {
      int y0 = plan.fullHeight * i / count, y1 = plan.fullHeight * (i + 1) / count;
      std::string error;
      SDL_Surface* band = RasteriseBand(plan, y0, y1, error);
      ASSERT_NE(band, nullptr) << error;
      EXPECT_EQ(band->h, y1 - y0);
      parts.emplace_back(y0, band);
    }
    std::string error;
    SDL_Surface* whole = RasteriseSvg(kPicture, width, height, error);
    ASSERT_NE(whole, nullptr) << error;
    SDL_Surface* joined = nullptr;
    if (plan.BandsAreRows()) {
      joined = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTextureFormat);
      for (auto& [y, band] : parts) {
        ASSERT_EQ(band->w, width);
        for (int row = 0; row < band->h; ++row)
          std::memcpy(static_cast<Uint8*>(joined->pixels) + static_cast<ptrdiff_t>(y + row) * joined->pitch,
                      static_cast<const Uint8*>(band->pixels) + static_cast<ptrdiff_t>(row) * band->pitch, static_cast<size_t>(width) * 4);
        SDL_FreeSurface(band);
      }
    } else {
      joined = JoinBands(plan, parts, error);
      ASSERT_NE(joined, nullptr) << error;
      for (auto& [y, band] : parts) EXPECT_EQ(band, nullptr) << "each band is freed once copied";
    }
    ASSERT_EQ(joined->w, width);
    ASSERT_EQ(joined->h, height);
    // The same picture but for the smoothing of edge pixels (each band rasterises its part of an
    // edge from its own origin, a thin line's by up to a quarter): no row is missing, shifted or
    // left empty at a seam, which would differ by far more.
    EXPECT_LT(Differing(whole, joined, 2), width * height * 4 / 50);
    EXPECT_EQ(Differing(whole, joined, 80), 0);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(joined);
  }
}

TEST(SvgRasterTest, OnlyAPictureWithAViewBoxOfItsSizesShapeIsCutIntoBands) {
  SvgBands plan;
  EXPECT_FALSE(PlanBands("<svg width='30' height='20'></svg>", 30, 20, plan)) << "no viewBox";
  EXPECT_FALSE(PlanBands("<svg width='3cm' height='2cm' viewBox='0 0 30 20'></svg>", 30, 20, plan)) << "other units";
  EXPECT_FALSE(PlanBands("<svg width='30' height='30' viewBox='0 0 30 20'></svg>", 30, 20, plan)) << "another shape";
  EXPECT_TRUE(PlanBands("<svg width='30px' height='20' viewBox='0 0 30 20' fill='red'></svg>", 60, 40, plan));
  EXPECT_EQ(plan.fullWidth, 60);
  EXPECT_EQ(plan.fullHeight, 40);
  EXPECT_NE(plan.before.find("fill='red'"), std::string::npos) << "other attributes are kept";
  EXPECT_EQ(plan.before.find("width"), std::string::npos);
}

}  // namespace
}  // namespace engine
#endif
