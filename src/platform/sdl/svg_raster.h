// Pictures to pixels, with no renderer: a picture file read whole (within a bound), an SVG
// rasterised at exactly the size asked for (whole, or cut into horizontal bands that are made
// apart and give the same pixels), any other image decoded. Every surface comes back in the
// painter's texture format; what fails says why.
#pragma once
#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {

// The format of every surface made here and of the painter's textures.
inline constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// SDL's last error, or `fallback` when it has none.
std::string SdlError(const char* fallback);

// The size an SVG text gives itself (its width and height, or else its viewBox), and whether it
// looks like an SVG at all. Text without a size of its own is not handed to the rasteriser,
// which leaks what it parsed from such text.
struct SvgSize {
  bool isSvg = false;
  float width = 0, height = 0;
  bool HasSize() const { return width > 0 && height > 0; }
};
SvgSize ReadSvgSize(const std::string& text);

// Whether every pixel of a surface in the texture format is fully opaque. Such a picture is copied
// without blending, which gives the same pixels for a fraction of the cost.
bool IsOpaque(const SDL_Surface* surface);

// The whole of a picture file; only a regular file is read (a directory, a FIFO or a device is
// refused before anything waits on it), and only up to a bound.
bool ReadPictureFile(const std::string& path, std::string& out, std::string& error);

// An SVG text rasterised to exactly width × height; nullptr with `error` set when it cannot be.
SDL_Surface* RasteriseSvg(const std::string& text, int width, int height, std::string& error);

// A picture file made into pixels: an SVG rasterised at width × height, anything else (width 0)
// decoded at its own size.
SDL_Surface* LoadPicture(const std::string& file, int width, int height, std::string& error);

// A big picture is rasterised in horizontal bands, each made alone (on its own worker): each band
// is the same SVG with its root cut to the band's rows by its viewBox. The plan covers the box
// width × height; `fullWidth` × `fullHeight` is the size the bands are made at, which may exceed
// the box by a pixel of rounding, in which case the result is fitted to the box.
struct SvgBands {
  std::string before, after;  // the text around the root tag's size attributes
  float x = 0, y = 0, w = 0, h = 0;  // the viewBox
  float pixelsPerUnit = 1;
  int width = 0, height = 0;          // the box
  int fullWidth = 0, fullHeight = 0;  // the bands' size put together
  // True when the bands go into a texture as they are (each fitted alone, if at all); false when
  // they must be put together and the whole fitted to the box (JoinBands).
  bool BandsAreRows() const { return fullHeight == height; }
};

// False when the SVG is not one to cut into bands (no size, no viewBox, or a size in other units
// or of another shape than its viewBox).
bool PlanBands(const std::string& text, int width, int height, SvgBands& plan);

// Rows [y0, y1) of the planned picture, fullWidth wide (or, where the bands are rows, fitted to the
// box's width); nullptr with `error` set when the rasteriser fails.
SDL_Surface* RasteriseBand(const SvgBands& plan, int y0, int y1, std::string& error);

// The bands (each band's first row and surface, freed here) put together and fitted to the box.
SDL_Surface* JoinBands(const SvgBands& plan, std::vector<std::pair<int, SDL_Surface*>>& parts, std::string& error);

}  // namespace engine
