// Reading picture files and making their pixels: SVG sizes and rasterising (whole and in bands),
// other images decoded, opacity. No renderer is involved.
#include "platform/sdl/svg_raster.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr size_t kMaxPictureFileBytes = size_t{32} << 20;

// The value of attribute `name` inside one tag's text; "" when absent.
std::string Attribute(const std::string& tag, const char* name) {
  size_t n = std::strlen(name);
  for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    size_t i = at + n;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (!startsWord || i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    size_t end = tag.find(tag[i], i + 1);
    if (end == std::string::npos) return {};
    return tag.substr(i + 1, end - i - 1);
  }
  return {};
}

// A length as the rasteriser reads it for our purpose: a positive number with an optional unit;
// a percentage or anything else gives 0.
float Length(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  float v = std::strtof(s, &end);
  if (end == s || !std::isfinite(v) || v <= 0) return 0;
  while (*end == ' ') ++end;
  if (*end == '%') return 0;
  return v;
}

// Converts to the texture format and frees the original; nullptr (with SDL's error) on failure.
SDL_Surface* InTextureFormat(SDL_Surface* s) {
  if (!s || s->format->format == kTextureFormat) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, kTextureFormat, 0);
  SDL_FreeSurface(s);
  return converted;
}

// The surface stretched to exactly width × height (and freed); nullptr when that fails.
SDL_Surface* Fitted(SDL_Surface* s, int width, int height) {
  SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTextureFormat);
  if (fitted && SDL_SoftStretchLinear(s, nullptr, fitted, nullptr) != 0) {
    SDL_FreeSurface(fitted);
    fitted = nullptr;
  }
  SDL_FreeSurface(s);
  return fitted;
}

// The root tag without its width, height, viewBox and preserveAspectRatio; false when the SVG is not
// one we can cut into bands (no viewBox, or a size in other units or of another shape).
bool SplitRoot(const std::string& text, SvgBands& out) {
  size_t at = text.find("<svg");
  while (at != std::string::npos) {
    char next = at + 4 < text.size() ? text[at + 4] : '\0';
    if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') break;
    at = text.find("<svg", at + 4);
  }
  if (at == std::string::npos) return false;
  size_t end = text.find('>', at);
  if (end == std::string::npos || text[end - 1] == '/') return false;
  std::string tag = text.substr(at, end - at);
  std::string box = Attribute(tag, "viewBox");
  for (char& ch : box)
    if (ch == ',') ch = ' ';
  if (std::sscanf(box.c_str(), "%f %f %f %f", &out.x, &out.y, &out.w, &out.h) != 4 || !(out.w > 0) || !(out.h > 0)) return false;
  std::string w = Attribute(tag, "width"), h = Attribute(tag, "height");
  auto plain = [](const std::string& v) {
    char* e = nullptr;
    std::strtof(v.c_str(), &e);
    return v.empty() || std::string(e) == "" || std::string(e) == "px";
  };
  if (!plain(w) || !plain(h)) return false;
  if (!w.empty() && !h.empty() && std::fabs(Length(w) / Length(h) - out.w / out.h) > 0.01f * out.w / out.h) return false;
  // Keep every other attribute as written.
  std::string kept;
  size_t i = 4;
  while (i < tag.size()) {
    size_t nameStart = tag.find_first_not_of(" \t\r\n", i);
    if (nameStart == std::string::npos) break;
    size_t eq = tag.find('=', nameStart);
    if (eq == std::string::npos) return false;
    size_t q = tag.find_first_of("\"'", eq);
    if (q == std::string::npos) return false;
    size_t qEnd = tag.find(tag[q], q + 1);
    if (qEnd == std::string::npos) return false;
    std::string name = tag.substr(nameStart, tag.find_first_of(" \t\r\n=", nameStart) - nameStart);
    if (name != "width" && name != "height" && name != "viewBox" && name != "preserveAspectRatio")
      kept += " " + tag.substr(nameStart, qEnd + 1 - nameStart);
    i = qEnd + 1;
  }
  out.before = text.substr(0, at) + "<svg" + kept;
  out.after = text.substr(end);
  return true;
}

// Rows [y0, y1) of the picture at `pixelsPerUnit`, `width` pixels wide, as a surface of exactly that
// size; nullptr with `error` set when the rasteriser fails.
SDL_Surface* RasteriseRows(const SvgBands& f, float pixelsPerUnit, int width, int y0, int y1, std::string& error) {
  // One row more than needed, so that the rasteriser's rounding never leaves the last row empty.
  float top = f.y + static_cast<float>(y0) / pixelsPerUnit;
  float rows = static_cast<float>(y1 - y0 + 1) / pixelsPerUnit;
  char size[256];
  std::snprintf(size, sizeof size, " width=\"%.6g\" height=\"%.6g\" viewBox=\"%.6g %.9g %.6g %.9g\"", f.w, rows, f.x, top, f.w, rows);
  std::string text = f.before + size + f.after;
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  SDL_Surface* band = rw ? InTextureFormat(IMG_LoadSizedSVG_RW(rw, width, 0)) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!band) {
    error = SdlError("not an SVG picture SDL_image can read");
    return nullptr;
  }
  if (band->w == width && band->h >= y1 - y0) {
    // The extra row is left out of the surface's height (its pixels are freed with it).
    band->h = y1 - y0;
    return band;
  }
  // Short of the size asked for: what there is, in a band of the right size.
  SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width, y1 - y0, 32, kTextureFormat);
  if (sized) {
    int n = std::min(y1 - y0, band->h);
    int bytes = std::min(band->w, width) * 4;
    for (int y = 0; y < n; ++y)
      std::memcpy(static_cast<Uint8*>(sized->pixels) + static_cast<ptrdiff_t>(y) * sized->pitch,
                  static_cast<const Uint8*>(band->pixels) + static_cast<ptrdiff_t>(y) * band->pitch, static_cast<size_t>(bytes));
  } else {
    error = SdlError("out of memory");
  }
  SDL_FreeSurface(band);
  return sized;
}

}  // namespace

std::string SdlError(const char* fallback) {
  const char* e = SDL_GetError();
  return e && *e ? std::string(e) : std::string(fallback);
}

bool ReadPictureFile(const std::string& path, std::string& out, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot read the file (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    error = std::string("cannot read the file (") + std::strerror(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxPictureFileBytes) {
    error = "the file is larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MiB";
  } else {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    ok = true;
    while (got < out.size()) {
      ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) {
          error = std::string("cannot read the file (") + std::strerror(errno) + ")";
          ok = false;
        }
        break;
      }
      got += static_cast<size_t>(n);
    }
    out.resize(got);
  }
  ::close(fd);
  return ok;
}

SvgSize ReadSvgSize(const std::string& text) {
  SvgSize size;
  // The root element: the first "<svg" that opens a tag, past any declaration or comment.
  size_t at = 0;
  for (;;) {
    at = text.find("<svg", at);
    if (at == std::string::npos) return size;
    char next = at + 4 < text.size() ? text[at + 4] : '\0';
    if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') break;
    at += 4;
  }
  size_t end = text.find('>', at);
  if (end == std::string::npos) return size;
  size.isSvg = true;
  std::string tag = text.substr(at, end - at);
  size.width = Length(Attribute(tag, "width"));
  size.height = Length(Attribute(tag, "height"));
  if (size.HasSize()) return size;
  std::string box = Attribute(tag, "viewBox");
  for (char& ch : box)
    if (ch == ',') ch = ' ';
  float x = 0, y = 0, w = 0, h = 0;
  const char* s = box.c_str();
  char* e = nullptr;
  float* fields[] = {&x, &y, &w, &h};
  for (float* f : fields) {
    *f = std::strtof(s, &e);
    if (e == s) return {true, 0, 0};
    s = e;
  }
  if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) {
    size.width = w;
    size.height = h;
  } else {
    size.width = size.height = 0;
  }
  return size;
}

bool IsOpaque(const SDL_Surface* s) {
  if (!s || !s->pixels || s->format->format != kTextureFormat || s->w <= 0 || s->h <= 0) return false;
  // A row at a time, all of its alpha bytes together, so that the loop runs wide; most pictures
  // with transparency show it in their first row already (their corners).
  const Uint32 alpha = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    Uint32 all = alpha;
    for (int x = 0; x < s->w; ++x) all &= row[x];
    if (all != alpha) return false;
  }
  return true;
}

// Rasterises an SVG text to exactly width × height. The rasteriser keeps the picture's own shape
// inside the size it is given, so it is asked for the side that covers the box, and the result
// is then fitted to the box (a sprite drawn wider or taller than its art is stretched, as before).
SDL_Surface* RasteriseSvg(const std::string& text, int width, int height, std::string& error) {
  SvgSize size = ReadSvgSize(text);
  if (!size.isSvg) {
    error = "not an SVG picture";
    return nullptr;
  }
  if (!size.HasSize()) {
    error = "the SVG gives itself no size (no width and height, nor a viewBox)";
    return nullptr;
  }
  bool byWidth = static_cast<float>(width) / size.width >= static_cast<float>(height) / size.height;
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (!rw) {
    error = SdlError("out of memory");
    return nullptr;
  }
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, byWidth ? width : 0, byWidth ? 0 : height);
  SDL_RWclose(rw);
  s = InTextureFormat(s);
  if (!s) {
    error = SdlError("not an SVG picture SDL_image can read");
    return nullptr;
  }
  if (s->w == width && s->h == height) return s;
  SDL_Surface* fitted = Fitted(s, width, height);
  if (!fitted) error = SdlError("cannot fit the picture to its size");
  return fitted;
}

SDL_Surface* LoadPicture(const std::string& file, int width, int height, std::string& error) {
  std::string bytes;
  if (!ReadPictureFile(file, bytes, error)) return nullptr;
  if (width > 0) return RasteriseSvg(bytes, width, height, error);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? InTextureFormat(IMG_Load_RW(rw, 1)) : nullptr;
  if (!s) error = SdlError("not a picture SDL_image can read");
  return s;
}

bool PlanBands(const std::string& text, int width, int height, SvgBands& plan) {
  SvgSize size = ReadSvgSize(text);
  if (!size.HasSize() || !SplitRoot(text, plan)) return false;
  plan.width = width;
  plan.height = height;
  // The scale that covers the box; the covering picture is fitted to the box at the end.
  float k = std::max(static_cast<float>(width) / plan.w, static_cast<float>(height) / plan.h);
  plan.fullWidth = std::max(1, static_cast<int>(std::ceil(plan.w * k - 1e-3f)));
  plan.pixelsPerUnit = static_cast<float>(plan.fullWidth) / plan.w;
  plan.fullHeight = std::max(1, static_cast<int>(std::ceil(plan.h * plan.pixelsPerUnit - 1e-3f)));
  return true;
}

SDL_Surface* RasteriseBand(const SvgBands& plan, int y0, int y1, std::string& error) {
  SDL_Surface* band = RasteriseRows(plan, plan.pixelsPerUnit, plan.fullWidth, y0, y1, error);
  if (band && plan.fullWidth != plan.width && plan.BandsAreRows()) {
    // Only narrower than covered (the shape's rounding): a band fitted alone gives the same
    // pixels as the whole fitted at once, rows mapping to themselves.
    band = Fitted(band, plan.width, band->h);
    if (!band) error = SdlError("cannot fit the picture to its size");
  }
  return band;
}

SDL_Surface* JoinBands(const SvgBands& plan, std::vector<std::pair<int, SDL_Surface*>>& parts, std::string& error) {
  SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, plan.fullWidth, plan.fullHeight, 32, kTextureFormat);
  SDL_Surface* fitted = nullptr;
  if (full) {
    for (auto& [y, band] : parts) {
      for (int row = 0; row < band->h; ++row)
        std::memcpy(static_cast<Uint8*>(full->pixels) + static_cast<ptrdiff_t>(y + row) * full->pitch,
                    static_cast<const Uint8*>(band->pixels) + static_cast<ptrdiff_t>(row) * band->pitch, static_cast<size_t>(band->w) * 4);
      SDL_FreeSurface(band);
      band = nullptr;
    }
    fitted = Fitted(full, plan.width, plan.height);
  }
  if (!fitted) error = SdlError("cannot fit the picture to its size");
  return fitted;
}

}  // namespace engine
