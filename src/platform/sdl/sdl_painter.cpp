// Drawing the draw list: geometry of each command, the pictures (asked of the workers, made into
// textures here, kept while they are drawn), the text cache, and the system font found through
// fontconfig (the browser build brings its own font files instead).
#include "platform/sdl/sdl_painter.h"

#include <SDL_image.h>
#include <fcntl.h>
#if !defined(TR_FONT_DIR)
#include <fontconfig/fontconfig.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr size_t kMaxPictureFileBytes = size_t{32} << 20;
constexpr size_t kTextEntryBytes = 256;  // what an entry costs beyond its pixels, so that empty ones count too
constexpr int kMaxFontPixels = 512;
constexpr float kMinDrawnPixels = 0.25f;
constexpr double kAxisTolerance = 0.01;  // degrees
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr Color kMissingPicture{1, 0, 1, 1};
// A picture whose drawn size changed within this many passes counts as animating.
constexpr uint64_t kSettlePasses = 12;
// Another size of a picture drawn now goes when it has not been drawn for this many passes: during
// a resize, or a scale animation, no more than a couple of sizes of a picture are kept.
constexpr uint64_t kSupersededPasses = 2;
// The window's size must hold this many passes before pictures are made at the sizes it gives.
constexpr uint64_t kResizeSettlePasses = 4;
// A text not drawn for this many passes goes (a clock's old readings, a closed pop-up's lines).
constexpr uint64_t kTextPasses = 120;
constexpr uint64_t kTrackPasses = 120;
constexpr int64_t kMaxRasterPixels = int64_t{8192} * 4096;
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// Drops a cache's oldest entries while they have gone `passes` without being drawn, or while the
// cache is over `maxBytes` and they were not drawn in the last pass.
template <class Cache>
void DropOldest(Cache& cache, uint64_t pass, uint64_t passes, size_t maxBytes) {
  while (const auto* oldest = cache.OldestKey()) {
    const auto* entry = cache.Peek(*oldest);
    bool old = entry->lastDrawn + passes < pass;
    bool over = cache.cost() > maxBytes && entry->lastDrawn + 1 < pass;
    if (!old && !over) break;
    cache.Erase(std::remove_cvref_t<decltype(*oldest)>(*oldest));  // a copy: erasing frees the key
  }
}
// Pictures made for later become textures at most this many bytes a pass (and at least one).
constexpr size_t kWarmTextureBytesPerPass = size_t{4} << 20;
// Pictures of this many pixels or more are shared out in bands, of at least this many rows each.
constexpr int64_t kBandPixels = 512 * 512;
constexpr int kMinBandRows = 64;
// Each band parses and flattens the whole picture again (about a third of the cost of a picture
// like a room's), so more bands than this buy little time and cost much work.
constexpr int64_t kMaxBands = 4;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

size_t HashCombine(size_t seed, size_t v) { return seed ^ (v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

bool EndsWithSvg(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return ext == ".svg";
}

std::string SdlError(const char* fallback) {
  const char* e = SDL_GetError();
  return e && *e ? std::string(e) : std::string(fallback);
}

// The whole of a picture file; only a regular file is read (a directory, a FIFO or a device is
// refused before anything waits on it), and only up to a bound.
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

struct FontFiles {
  std::string regular, bold;
};

#if defined(TR_FONT_DIR)
// The bundled font files: there is no fontconfig to ask.
const FontFiles& SystemFonts() {
  static const FontFiles files{TR_FONT_DIR "/DejaVuSans.ttf", TR_FONT_DIR "/DejaVuSans-Bold.ttf"};
  return files;
}
#else
// The file of the sans font the system has for our family, regular or bold; "" when none.
std::string MatchFont(bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFontFamily));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// Looked up once for the process; fontconfig is closed again at once, as nothing else needs it.
const FontFiles& SystemFonts() {
  static const FontFiles files = [] {
    FontFiles f;
    if (!FcInit()) return f;
    f.regular = MatchFont(false);
    f.bold = MatchFont(true);
    if (f.bold.empty()) f.bold = f.regular;
    FcFini();
    return f;
  }();
  return files;
}
#endif

int HorizontalAlign(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft:
    case TextAlign::MiddleLeft:
    case TextAlign::LowerLeft: return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::UpperRight:
    case TextAlign::MiddleRight:
    case TextAlign::LowerRight: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_CENTER;
  }
}

// 0 bottom, 1 middle, 2 top.
int VerticalAlign(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft:
    case TextAlign::UpperCenter:
    case TextAlign::UpperRight: return 2;
    case TextAlign::LowerLeft:
    case TextAlign::LowerCenter:
    case TextAlign::LowerRight: return 0;
    default: return 1;
  }
}

// Converts to the texture format and frees the original; nullptr (with SDL's error) on failure.
SDL_Surface* InTextureFormat(SDL_Surface* s) {
  if (!s || s->format->format == kTextureFormat) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, kTextureFormat, 0);
  SDL_FreeSurface(s);
  return converted;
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
  SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTextureFormat);
  if (fitted && SDL_SoftStretchLinear(s, nullptr, fitted, nullptr) != 0) {
    SDL_FreeSurface(fitted);
    fitted = nullptr;
  }
  SDL_FreeSurface(s);
  if (!fitted) error = SdlError("cannot fit the picture to its size");
  return fitted;
}

// A big picture is rasterised in horizontal bands, one job each, so that the workers share it: each
// band is the same SVG with its root cut to the band's rows by its viewBox.
struct SvgFrame {
  std::string before, after;  // the text around the root tag's size attributes
  float x = 0, y = 0, w = 0, h = 0;  // the viewBox
};

// The root tag without its width, height, viewBox and preserveAspectRatio; false when the SVG is not
// one we can cut into bands (no viewBox, or a size in other units or of another shape).
bool SplitRoot(const std::string& text, SvgFrame& out) {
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
SDL_Surface* RasteriseBand(const SvgFrame& f, float pixelsPerUnit, int width, int y0, int y1, std::string& error) {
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

// What a worker does for one picture: read the file, then rasterise or decode it.
SDL_Surface* MakeSurface(const std::string& file, int width, int height, std::string& error) {
  std::string bytes;
  if (!ReadPictureFile(file, bytes, error)) return nullptr;
  if (width > 0) return RasteriseSvg(bytes, width, height, error);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? InTextureFormat(IMG_Load_RW(rw, 1)) : nullptr;
  if (!s) error = SdlError("not a picture SDL_image can read");
  return s;
}

}  // namespace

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

ScreenPlacement PlaceOnScreen(const Affine2& m, float u0, float v0, float u1, float v1) {
  ScreenPlacement p;
  Vec2 centre = m.Apply({(u0 + u1) * 0.5f, (v0 + v1) * 0.5f});
  float w = std::hypot(m.a, m.b) * (u1 - u0);
  float h = std::hypot(m.c, m.d) * (v1 - v0);
  p.dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  p.mirrored = m.Det() > 0;
  // The angle of the width column; a mirrored picture's width column points the other way, and
  // SDL flips before it turns, so its turn is half a circle less.
  double angle = std::atan2(m.b, m.a) * kRad2Deg + (p.mirrored ? 180.0 : 0.0);
  angle = std::remainder(angle, 360.0);
  p.angle = angle;
  p.axisAligned = std::fabs(angle) < kAxisTolerance;
  return p;
}

RasterSize ExactRasterSize(float width, float height) {
  auto side = [](float px) { return static_cast<int>(std::clamp(std::lround(std::max(px, 1.0f)), 1L, static_cast<long>(kMaxRasterSide))); };
  RasterSize r{side(width), side(height)};
  int64_t pixels = int64_t{r.width} * r.height;
  if (pixels > kMaxRasterPixels) {
    double k = std::sqrt(static_cast<double>(kMaxRasterPixels) / static_cast<double>(pixels));
    r = {std::max(1, static_cast<int>(r.width * k)), std::max(1, static_cast<int>(r.height * k))};
  }
  return r;
}

RasterSize AnimatedRasterSize(float width, float height) {
  // Steps of 2^(1/3) from 16 pixels on the longer side: 16, 20, 25, 32, 40, 51, 64, ...
  constexpr float kFirstStep = 16, kStepsPerDoubling = 3;
  float longer = std::max({width, height, 1.0f});
  float steps = std::ceil(std::log2(std::max(longer, kFirstStep) / kFirstStep) * kStepsPerDoubling - 1e-4f);
  float bucket = std::round(kFirstStep * std::exp2(steps / kStepsPerDoubling));
  if (bucket < longer) bucket = std::ceil(longer);
  // The shorter side from the shape, in steps of 1/256, so that noise in the drawn size does not
  // flip its rounding from frame to frame.
  constexpr float kShapeSteps = 256;
  float shape = std::round(std::min(width, height) / longer * kShapeSteps) / kShapeSteps;
  float shorter = std::max(1.0f, std::round(bucket * shape));
  return width >= height ? ExactRasterSize(bucket, shorter) : ExactRasterSize(shorter, bucket);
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

size_t Painter::PictureKeyHash::operator()(const PictureKey& k) const {
  return HashCombine(HashCombine(std::hash<std::string>()(k.file), static_cast<size_t>(k.width)), static_cast<size_t>(k.height));
}

size_t Painter::TextKeyHash::operator()(const TextKey& k) const {
  size_t h = std::hash<std::string>()(k.text);
  h = HashCombine(h, static_cast<size_t>(k.pixels));
  h = HashCombine(h, static_cast<size_t>(k.bold));
  h = HashCombine(h, static_cast<size_t>(k.wrapWidth));
  return HashCombine(h, static_cast<size_t>(k.align));
}

size_t Painter::TurnKeyHash::operator()(const TurnKey& k) const {
  size_t h = std::hash<uint64_t>()(k.picture);
  h = HashCombine(h, std::hash<float>()(k.width));
  h = HashCombine(h, std::hash<float>()(k.height));
  h = HashCombine(h, std::hash<double>()(k.angle));
  return HashCombine(h, static_cast<size_t>(k.mirrored));
}

Painter::Raster::~Raster() {
  if (surface) SDL_FreeSurface(surface);
  for (auto& [y, band] : bands) SDL_FreeSurface(band);
}

Painter::Painter(SDL_Renderer* renderer, PainterOptions options)
    : renderer_(renderer),
      options_(std::move(options)),
      // Bounded by hand in EndPass, which never drops what the frame just drew.
      pictures_(SIZE_MAX),
      texts_(SIZE_MAX),
      turned_(SIZE_MAX),
      pool_(std::make_unique<WorkerPool>(options_.threads)) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  if (options_.maxTextureSide > 0) {
    maxTextureWidth_ = maxTextureWidth_ > 0 ? std::min(maxTextureWidth_, options_.maxTextureSide) : options_.maxTextureSide;
    maxTextureHeight_ = maxTextureHeight_ > 0 ? std::min(maxTextureHeight_, options_.maxTextureSide) : options_.maxTextureSide;
  }
  // With the software renderer, opaque pictures go in the window's format when that is ours without
  // alpha (it usually is): copied, they are then a copy of memory, not a conversion pixel by pixel.
  // (There a locked texture is its pixels; a graphics card's renderer keeps no such copy, and
  // copies there cost the processor nothing.)
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  opaqueFormat_ = software_ && window && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? Uint32{SDL_PIXELFORMAT_RGB888}
                                                                                                  : kTextureFormat;
  DropTextures();
  // Finding the system font reads fontconfig's configuration, which takes a while, and opening
  // the faces reads their tables: done on a worker while the game starts, so that the first
  // frame's text does not wait for them. Whichever comes first, the worker or the first text,
  // opens them.
  if (pool_->threads() > 0) {
    auto opened = std::make_shared<std::promise<Faces>>();
    facesOpening_ = opened->get_future();
    pool_->Post([opened, claimed = facesClaimed_] {
      if (!claimed->exchange(true)) opened->set_value(OpenFaces());
    });
  }
}

Painter::~Painter() {
  pool_.reset();
}

double Painter::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Painter::DropTextures() {
  pictures_.Clear();
  warm_.clear();
  sizesOf_.clear();
  texts_.Clear();
  turned_.Clear();
  // A 1×1 white texture: tinted and turned, it draws rotated rectangles.
  white_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1));
  if (white_) {
    Uint32 pixel = 0xffffffffu;
    SDL_UpdateTexture(white_.get(), nullptr, &pixel, sizeof pixel);
    SDL_SetTextureBlendMode(white_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(white_.get(), SDL_ScaleModeNearest);
  }
}

void Painter::BeginPass(bool spread) {
  ++pass_;
  drawnFiles_.clear();
  TakeFinished(spread);
  // Pictures made for later count as drawn, so that neither the superseded sizes nor the bound
  // take them before what is really old.
  for (const PictureKey& key : warm_)
    if (Picture* p = pictures_.Find(key)) p->lastDrawn = pass_;
  int width = outWidth_, height = outHeight_;
  SDL_GetRendererOutputSize(renderer_, &outWidth_, &outHeight_);
  if ((width != outWidth_ || height != outHeight_) && width > 0) resized_ = pass_;
}

void Painter::TakeFinished(bool spread) {
  std::vector<std::shared_ptr<Raster>> done;
  done.swap(warmMade_);
  {
    std::lock_guard lock(finished_->mutex);
    done.insert(done.end(), finished_->rasters.begin(), finished_->rasters.end());
    finished_->rasters.clear();
  }
  size_t warmBytes = 0;
  for (auto& r : done) {
    // Pictures for later become textures a few at a time, so that no frame shown meanwhile pays
    // for many of them at once; a frame that needs one takes it at once.
    if (spread && r->warm && r->surface && !r->cancelled) {
      size_t bytes = static_cast<size_t>(r->surface->w) * static_cast<size_t>(r->surface->h) * 4;
      if (warmBytes > 0 && warmBytes + bytes > kWarmTextureBytesPerPass) {
        r->madeWaiting = true;
        warmMade_.push_back(std::move(r));
        continue;
      }
      warmBytes += bytes;
    }
    auto it = inFlight_.find(r->key);
    if (it != inFlight_.end() && it->second == r) inFlight_.erase(it);
    if (r->cancelled) continue;
    if (r->wanted + 1 >= pass_ && (r->surface || !r->bands.empty())) DropStandIns(r->key);
    if (!r->bands.empty()) {
      Keep(r->key, std::move(r->bands), r->key.width, r->key.height, r->opaque);
      r->bands.clear();
      continue;
    }
    if (!r->surface) {
      ReportOnce(r->key.file, r->error);
      continue;
    }
    SDL_Surface* s = r->surface;
    r->surface = nullptr;
    Keep(r->key, s, r->opaque);
  }
}

// Takes the surface (and frees it); the kept picture, or nullptr when no texture could be made.
Painter::Picture* Painter::Keep(const PictureKey& key, SDL_Surface* surface, bool opaque) {
  int width = surface->w, height = surface->h;
  return Keep(key, {{0, surface}}, width, height, opaque);
}

Painter::Picture* Painter::Keep(const PictureKey& key, std::vector<std::pair<int, SDL_Surface*>> bands, int width, int height, bool opaque) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.opaque = opaque;
  picture.id = ++nextPictureId_;
  picture.lastDrawn = picture.lastWanted = pass_;
  int tileW = maxTextureWidth_ > 0 ? maxTextureWidth_ : width;
  int tileH = maxTextureHeight_ > 0 ? maxTextureHeight_ : height;
  bool plain = opaque && opaqueFormat_ != kTextureFormat;
  std::string error;
  // The textures first (one, or tiles where the renderer has a limit), whatever the bands: a
  // picture drawn scaled must be one texture, or its tiles' edges would show.
  for (int y = 0; y < height && error.empty(); y += tileH) {
    for (int x = 0; x < width && error.empty(); x += tileW) {
      SDL_Rect part{x, y, std::min(tileW, width - x), std::min(tileH, height - y)};
      // An opaque picture in the window's format: the same bytes, less the alpha byte.
      SDL_Texture* t = SDL_CreateTexture(renderer_, plain ? opaqueFormat_ : kTextureFormat,
                                         plain ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, part.w, part.h);
      if (!t) {
        error = "cannot make a texture: " + SdlError("unknown error");
        break;
      }
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      Tile tile;
      tile.texture.reset(t);
      tile.part = part;
      tile.plain = plain;
      picture.tiles.push_back(std::move(tile));
    }
  }
  // Then the pixels, band by band; each band goes once it is copied.
  for (auto& [top, surface] : bands) {
    for (const Tile& tile : picture.tiles) {
      if (!error.empty()) break;
      int y0 = std::max(top, tile.part.y), y1 = std::min(top + surface->h, tile.part.y + tile.part.h);
      if (y1 <= y0) continue;
      SDL_Rect rows{0, y0 - tile.part.y, tile.part.w, y1 - y0};
      const auto* pixels = static_cast<const Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y0 - top) * surface->pitch + tile.part.x * 4;
      if (SDL_UpdateTexture(tile.texture.get(), &rows, pixels, surface->pitch) != 0)
        error = "cannot fill a texture: " + SdlError("unknown error");
    }
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  if (!error.empty()) {
    ReportOnce(key.file, error);
    return nullptr;
  }
  size_t bytes = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
  if (!pictures_.Find(key)) sizesOf_[key.file].push_back({key.width, key.height});
  return &pictures_.Insert(key, std::move(picture), bytes);
}

void Painter::DropStandIns(const PictureKey& key) {
  auto it = sizesOf_.find(key.file);
  if (it == sizesOf_.end()) return;
  // Gone before the new texture is made, not two frames after: during a resize a big picture is
  // then held at two sizes, not three. A size also wanted in its own right stays, as does one
  // made for later.
  std::vector<PictureKey> standIns;
  for (RasterSize s : it->second) {
    PictureKey other{key.file, s.width, s.height};
    if (other == key) continue;
    const Picture* p = pictures_.Peek(other);
    if (p && p->lastDrawn + 1 == pass_ && p->lastWanted + 1 < pass_ && std::find(warm_.begin(), warm_.end(), other) == warm_.end())
      standIns.push_back(std::move(other));
  }
  for (const PictureKey& k : standIns) Forget(k);
}

void Painter::Forget(const PictureKey& key) {
  pictures_.Erase(key);
  auto it = sizesOf_.find(key.file);
  if (it == sizesOf_.end()) return;
  std::erase(it->second, RasterSize{key.width, key.height});
  if (it->second.empty()) sizesOf_.erase(it);
}

void Painter::EndPass() {
  // Drop the superseded sizes of what was drawn: the sizes before a resize, an animation's steps.
  std::vector<PictureKey> stale;
  for (const std::string& file : drawnFiles_) {
    auto it = sizesOf_.find(file);
    if (it == sizesOf_.end()) continue;
    for (RasterSize s : it->second) {
      PictureKey key{file, s.width, s.height};
      Picture* p = pictures_.Peek(key);
      if (p && p->lastDrawn + kSupersededPasses < pass_) stale.push_back(std::move(key));
    }
  }
  for (const PictureKey& k : stale) Forget(k);
  // Then the least recently drawn beyond the bound; what this frame drew always stays.
  while (pictures_.cost() > options_.maxPictureBytes) {
    const PictureKey* oldest = pictures_.OldestKey();
    if (!oldest || pictures_.Peek(*oldest)->lastDrawn + 1 >= pass_) break;
    PictureKey key = *oldest;
    Forget(key);
  }
  // Still beyond it: the pictures made for later give way, the least wanted first.
  while (pictures_.cost() > options_.maxPictureBytes && !warm_.empty()) {
    PictureKey key = std::move(warm_.back());
    warm_.pop_back();
    if (pictures_.Peek(key)) Forget(key);
    if (auto it = inFlight_.find(key); it != inFlight_.end() && it->second->warm) {
      it->second->cancelled = true;
      inFlight_.erase(it);
    }
  }
  DropOldest(turned_, pass_, kSupersededPasses, options_.maxTurnedBytes);
  DropOldest(texts_, pass_, kTextPasses, options_.maxTextBytes);
  // Pictures asked for but no longer drawn are not worth making.
  for (auto it = inFlight_.begin(); it != inFlight_.end();) {
    if (!it->second->warm && it->second->wanted + 1 < pass_) {
      it->second->cancelled = true;
      it = inFlight_.erase(it);
    } else {
      ++it;
    }
  }
  if (pass_ % kTrackPasses == 0) std::erase_if(tracks_, [this](const auto& t) { return t.second.seen + kTrackPasses < pass_; });
}

void Painter::Draw(const DrawList& list) {
  BeginPass(true);
  opaqueCopies_ = 0;
  turnedCopies_ = 0;
  clearSkipped_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  // Cleared before the first thing drawn, unless that covers the whole window (a room's
  // background): then clearing would only fill pixels that are at once painted over.
  clearColor_ = list.clearColor;
  clearPending_ = true;
  for (const DrawCommand& c : list.commands) {
    if (c.color.a <= 0 || !(c.fill > 0)) continue;
    if (!SetClip(c)) continue;
    switch (c.kind) {
      case DrawCommand::Kind::Sprite: DrawSprite(c); break;
      case DrawCommand::Kind::Rect: DrawRect(c, c.color); break;
      case DrawCommand::Kind::Text: DrawText(c); break;
    }
  }
  if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  ClearUnlessCovered(nullptr);
  // With no workers, this thread makes what was asked for, a slice each frame.
  if (pool_->threads() == 0 && pool_->Queued() > 0) {
    pool_->RunHere(options_.mainThreadBudgetSeconds, [this] { return Now(); });
  }
  EndPass();
}

void Painter::ClearUnlessCovered(const SDL_FRect* cover) {
  if (!clearPending_) return;
  clearPending_ = false;
  if (cover && !clipOn_ && cover->x <= 0 && cover->y <= 0 && cover->x + cover->w >= static_cast<float>(outWidth_) &&
      cover->y + cover->h >= static_cast<float>(outHeight_)) {
    clearSkipped_ = true;
    return;
  }
  // A clear ignores the clip rectangle, so it may come after one is set.
  SDL_SetRenderDrawColor(renderer_, ToByte(clearColor_.r), ToByte(clearColor_.g), ToByte(clearColor_.b), ToByte(clearColor_.a));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool Painter::Prepare(const DrawList& list) {
  BeginPass(false);
  bool ready = true;
  std::vector<PictureKey> missing;
  for (const DrawCommand& c : list.commands) {
    if (c.kind != DrawCommand::Kind::Sprite || !c.sprite || c.sprite->file.empty() || c.color.a <= 0 || !(c.fill > 0)) continue;
    ScreenPlacement whole = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
    if (OffScreen(whole) || reported_.count(c.sprite->file)) continue;
    PictureKey key = KeyFor(c, whole, false);
    if (Ready(key)) {
      drawnFiles_.insert(key.file);
      continue;
    }
    ready = false;
    missing.push_back(std::move(key));
  }
  // The largest first: the frame waits for the slowest picture, so it should not start last.
  std::stable_sort(missing.begin(), missing.end(), [](const PictureKey& a, const PictureKey& b) {
    return int64_t{a.width} * a.height > int64_t{b.width} * b.height;
  });
  for (const PictureKey& key : missing) Ask(key);
  if (!ready && pool_->threads() == 0) {
    pool_->RunHere(options_.mainThreadBudgetSeconds, [this] { return Now(); });
    TakeFinished(false);
  }
  EndPass();
  return ready;
}

void Painter::PrepareAndWait(const DrawList& list) {
  bool textsMade = false;
  while (!Prepare(list)) {
    // The texts, while the workers make the pictures.
    if (!textsMade) {
      PrepareTexts(list);
      textsMade = true;
      continue;
    }
    // Help with what is queued; when the workers hold the rest, wait for one of them to finish.
    if (pool_->RunHere(0, [this] { return Now(); }) > 0) continue;
    std::unique_lock lock(finished_->mutex);
    finished_->ready.wait_for(lock, std::chrono::milliseconds(20), [this] { return !finished_->rasters.empty(); });
  }
}

Painter::PictureKey Painter::KeyFor(const DrawCommand& c, const ScreenPlacement& whole, bool track) {
  PictureKey key{c.sprite->file, 0, 0};
  if (!EndsWithSvg(key.file)) return key;
  RasterSize exact = ExactRasterSize(whole.dst.w, whole.dst.h);
  bool animating = false;
  if (c.source) {
    auto [it, added] = tracks_.try_emplace(c.source, SizeTrack{exact, 0, pass_});
    SizeTrack& t = it->second;
    if (track && !added) {
      if (t.size != exact) {
        t.size = exact;
        // A new window size is not an animation: the picture's size then settles with the window's.
        if (resized_ != pass_) t.changed = pass_;
      }
      t.seen = pass_;
    }
    animating = t.changed != 0 && t.changed + kSettlePasses > pass_;
  }
  RasterSize r = animating ? AnimatedRasterSize(whole.dst.w, whole.dst.h) : exact;
  key.width = r.width;
  key.height = r.height;
  return key;
}

Painter::Picture* Painter::Ready(const PictureKey& key) {
  Picture* p = pictures_.Find(key);
  if (p) p->lastDrawn = p->lastWanted = pass_;
  if (p && !warm_.empty()) Unwarm(key);  // drawn now, it is kept as every drawn picture is
  return p;
}

void Painter::Unwarm(const PictureKey& key) { std::erase(warm_, key); }

// What the pictures drawn in the last pass cost, those made for later not counted.
size_t Painter::DrawnBytes() {
  size_t bytes = 0;
  for (const std::string& file : drawnFiles_) {
    auto it = sizesOf_.find(file);
    if (it == sizesOf_.end()) continue;
    for (RasterSize s : it->second) {
      PictureKey key{file, s.width, s.height};
      const Picture* p = pictures_.Peek(key);
      if (p && p->lastDrawn == pass_ && std::find(warm_.begin(), warm_.end(), key) == warm_.end())
        bytes += static_cast<size_t>(p->width) * static_cast<size_t>(p->height) * 4;
    }
  }
  return bytes;
}

void Painter::Warm(const std::vector<DrawList>& lists) {
  if (!warms()) return;
  SDL_GetRendererOutputSize(renderer_, &outWidth_, &outHeight_);
  clipOn_ = false;
  // Each picture once, at the size its list draws it, in the lists' order.
  std::vector<PictureKey> wanted;
  std::vector<size_t> wantedBytes;
  std::unordered_set<PictureKey, PictureKeyHash> seen;
  for (const DrawList& list : lists) {
    for (const DrawCommand& listed : list.commands) {
      // A bar filled to nothing yet is still wanted: it fills as the scene plays.
      if (listed.kind != DrawCommand::Kind::Sprite || !listed.sprite || listed.sprite->file.empty() || listed.color.a <= 0) continue;
      // The objects a list was made from may be gone: their sizes are not followed.
      DrawCommand c = listed;
      c.source = nullptr;
      ScreenPlacement whole = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
      if (OffScreen(whole) || reported_.count(c.sprite->file)) continue;
      PictureKey key = KeyFor(c, whole, false);
      if (!seen.insert(key).second) continue;
      float w = key.width > 0 ? static_cast<float>(key.width) : whole.dst.w, h = key.width > 0 ? static_cast<float>(key.height) : whole.dst.h;
      wantedBytes.push_back(static_cast<size_t>(std::ceil(w)) * static_cast<size_t>(std::ceil(h)) * 4);
      wanted.push_back(std::move(key));
    }
  }
  // As many as fit in the cache's bound beside what is drawn now; made later, the others would
  // only push out what is wanted sooner.
  size_t drawn = DrawnBytes();
  size_t room = options_.maxPictureBytes > drawn ? options_.maxPictureBytes - drawn : 0;
  std::vector<PictureKey> kept;
  std::unordered_set<PictureKey, PictureKeyHash> keptSet;
  size_t bytes = 0;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (bytes + wantedBytes[i] > room) continue;
    bytes += wantedBytes[i];
    keptSet.insert(wanted[i]);
    kept.push_back(std::move(wanted[i]));
  }
  // What the last call asked for and this one does not (the sizes before a resize) goes, made or
  // not: a worker skips a cancelled picture, so none of it stands before the new sizes.
  for (const PictureKey& key : warm_) {
    if (keptSet.count(key)) continue;
    if (pictures_.Peek(key)) Forget(key);
    if (auto it = inFlight_.find(key); it != inFlight_.end() && it->second->warm) {
      it->second->cancelled = true;
      inFlight_.erase(it);
    }
  }
  warm_ = std::move(kept);
  for (const PictureKey& key : warm_) {
    if (pictures_.Peek(key)) continue;
    if (auto it = inFlight_.find(key); it != inFlight_.end()) {
      it->second->warm = true;  // made even if the frame that asked for it stops drawing it
      continue;
    }
    auto raster = std::make_shared<Raster>();
    raster->key = key;
    raster->wanted = pass_;
    raster->warm = true;
    inFlight_.emplace(key, raster);
    Post(raster, true);
  }
}

size_t Painter::warmPending() const {
  size_t n = 0;
  for (const PictureKey& key : warm_) n += inFlight_.count(key);
  return n;
}

// The kept size of the same picture nearest to the one wanted (a larger one first, as it scales
// down better), to draw until the wanted one is ready.
const Painter::Picture* Painter::Nearest(const PictureKey& key) {
  auto it = sizesOf_.find(key.file);
  if (it == sizesOf_.end()) return nullptr;
  const RasterSize* best = nullptr;
  double bestCost = 0;
  for (const RasterSize& s : it->second) {
    double ratio = static_cast<double>(s.width) / std::max(1, key.width);
    double cost = ratio >= 1 ? ratio - 1 : 2 * (1 / ratio - 1);
    if (!best || cost < bestCost) {
      best = &s;
      bestCost = cost;
    }
  }
  if (!best) return nullptr;
  Picture* p = pictures_.Find({key.file, best->width, best->height});
  if (p) p->lastDrawn = pass_;
  return p;
}

void Painter::Ask(const PictureKey& key) {
  auto it = inFlight_.find(key);
  if (it != inFlight_.end()) {
    Raster& r = *it->second;
    r.wanted = pass_;
    if (!r.warm) return;
    // Made for later, and wanted now: posted again, ahead of the rest.
    r.warm = false;
    Unwarm(key);
    if (!r.claimed) return Post(it->second, false);
    if (r.madeWaiting) return;  // made, and taken at the next pass
    // Begun already, whole and at a low priority: the workers make it afresh, in bands, rather
    // than have a frame wait for that.
    r.cancelled = true;
    inFlight_.erase(it);
  }
  auto raster = std::make_shared<Raster>();
  raster->key = key;
  raster->wanted = pass_;
  inFlight_.emplace(key, raster);
  Post(raster, false);
}

void Painter::Post(const std::shared_ptr<Raster>& raster, bool background) {
  std::shared_ptr<Finished> finished = finished_;
  std::atomic<size_t>* loads = &pictureLoads_;
  WorkerPool* pool = pool_.get();
  // Pictures for later are made whole, each on one thread: there is no frame waiting for them.
  bool inBands = !background && pool->threads() >= 2 && int64_t{raster->key.width} * raster->key.height >= kBandPixels;
  auto job = [raster, finished, loads, pool, inBands] {
    // A warm picture asked for by a frame has a second job: the first to run makes it.
    if (raster->claimed.exchange(true)) return;
    auto publish = [raster, finished] {
      {
        std::lock_guard lock(finished->mutex);
        finished->rasters.push_back(raster);
      }
      finished->ready.notify_all();
    };
    if (raster->cancelled) return publish();
    ++*loads;
    if (inBands && RasteriseInBands(raster, pool, publish)) return;
    raster->surface = MakeSurface(raster->key.file, raster->key.width, raster->key.height, raster->error);
    raster->opaque = IsOpaque(raster->surface);
    publish();
  };
  if (background) pool->PostBackground(std::move(job));
  else pool->Post(std::move(job));
}

// Reads the file and posts one job per band; the last band to finish publishes the picture. False
// (and nothing posted) when the file is not one to cut into bands.
bool Painter::RasteriseInBands(const std::shared_ptr<Raster>& raster, WorkerPool* pool, std::function<void()> publish) {
  struct Bands {
    SvgFrame frame;
    float pixelsPerUnit = 1;
    int fullW = 0, fullH = 0;
    std::vector<std::pair<int, SDL_Surface*>> parts;  // each band's row and surface, once made
    std::atomic<int> left{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> opaque{true};
    std::mutex mutex;
    std::string error;
    ~Bands() {
      for (auto& [y, s] : parts)
        if (s) SDL_FreeSurface(s);
    }
  };
  std::string text, error;
  if (!ReadPictureFile(raster->key.file, text, error)) return false;
  SvgSize size = ReadSvgSize(text);
  auto bands = std::make_shared<Bands>();
  if (!size.HasSize() || !SplitRoot(text, bands->frame)) return false;
  const SvgFrame& f = bands->frame;
  int width = raster->key.width, height = raster->key.height;
  // The scale that covers the box; the covering picture is fitted to the box at the end.
  float k = std::max(static_cast<float>(width) / f.w, static_cast<float>(height) / f.h);
  int fullW = std::max(1, static_cast<int>(std::ceil(f.w * k - 1e-3f)));
  bands->pixelsPerUnit = static_cast<float>(fullW) / f.w;
  int fullH = std::max(1, static_cast<int>(std::ceil(f.h * bands->pixelsPerUnit - 1e-3f)));
  bands->fullW = fullW;
  bands->fullH = fullH;
  int count = static_cast<int>(std::min<int64_t>({pool->threads() + 1, kMaxBands, std::max<int64_t>(1, fullH / kMinBandRows)}));
  bands->left = count;
  bands->parts.assign(static_cast<size_t>(count), {0, nullptr});
  for (int i = 0; i < count; ++i) {
    int y0 = fullH * i / count, y1 = fullH * (i + 1) / count;
    // Ahead of the pictures not yet begun: this one is wanted as much, and half made is no use.
    pool->PostFirst([raster, bands, publish, i, y0, y1, width, height] {
      std::string bandError;
      if (!raster->cancelled && !bands->failed) {
        SDL_Surface* band = RasteriseBand(bands->frame, bands->pixelsPerUnit, bands->fullW, y0, y1, bandError);
        if (band && bands->fullW != width && bands->fullH == height) {
          // Only narrower than covered (the shape's rounding): a band fitted alone gives the same
          // pixels as the whole fitted at once, rows mapping to themselves.
          SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, width, band->h, 32, kTextureFormat);
          if (fitted && SDL_SoftStretchLinear(band, nullptr, fitted, nullptr) != 0) {
            SDL_FreeSurface(fitted);
            fitted = nullptr;
          }
          if (!fitted) bandError = SdlError("cannot fit the picture to its size");
          SDL_FreeSurface(band);
          band = fitted;
        }
        if (band && !IsOpaque(band)) bands->opaque = false;
        std::lock_guard lock(bands->mutex);
        if (band) {
          bands->parts[static_cast<size_t>(i)] = {y0, band};
        } else {
          bands->failed = true;
          bands->error = bandError;
        }
      }
      if (--bands->left > 0) return;
      // The last band: the picture is whole.
      if (bands->failed) {
        raster->error = bands->error;
      } else if (!raster->cancelled) {
        std::lock_guard lock(bands->mutex);
        if (bands->fullH == height) {
          // The bands go into the texture as they are.
          raster->bands = std::move(bands->parts);
          bands->parts.clear();
          raster->opaque = bands->opaque;
        } else {
          // Fitted to the box from the whole, which is put together first.
          SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, bands->fullW, bands->fullH, 32, kTextureFormat);
          SDL_Surface* fitted = nullptr;
          if (full) {
            for (auto& [y, band] : bands->parts) {
              for (int row = 0; row < band->h; ++row)
                std::memcpy(static_cast<Uint8*>(full->pixels) + static_cast<ptrdiff_t>(y + row) * full->pitch,
                            static_cast<const Uint8*>(band->pixels) + static_cast<ptrdiff_t>(row) * band->pitch, static_cast<size_t>(band->w) * 4);
              SDL_FreeSurface(band);
              band = nullptr;
            }
            fitted = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTextureFormat);
            if (fitted && SDL_SoftStretchLinear(full, nullptr, fitted, nullptr) != 0) {
              SDL_FreeSurface(fitted);
              fitted = nullptr;
            }
            SDL_FreeSurface(full);
          }
          if (!fitted) raster->error = SdlError("cannot fit the picture to its size");
          raster->surface = fitted;
          raster->opaque = IsOpaque(raster->surface);
        }
      }
      publish();
    });
  }
  return true;
}

const Painter::Picture* Painter::RasteriseNow(const PictureKey& key) {
  std::string error;
  SDL_Surface* s = MakeSurface(key.file, key.width, key.height, error);
  ++pictureLoads_;
  if (!s) {
    ReportOnce(key.file, error);
    return nullptr;
  }
  if (auto it = inFlight_.find(key); it != inFlight_.end()) {
    it->second->cancelled = true;
    inFlight_.erase(it);
  }
  return Keep(key, s, IsOpaque(s));
}

void Painter::DrawSprite(const DrawCommand& c) {
  if (!c.sprite || c.sprite->file.empty()) {
    DrawRect(c, c.color);
    return;
  }
  ScreenPlacement whole = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
  if (OffScreen(whole)) return;
  const std::string& file = c.sprite->file;
  if (reported_.count(file)) {
    DrawRect(c, {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, c.color.a});
    return;
  }
  PictureKey key = KeyFor(c, whole, true);
  drawnFiles_.insert(file);
  const Picture* picture = Ready(key);
  bool exact = picture != nullptr && key.width > 0;
  if (!picture) {
    picture = Nearest(key);
    bool small = key.width == 0 ? whole.dst.w * whole.dst.h <= static_cast<float>(options_.rasterNowPixels)
                                : int64_t{key.width} * key.height <= options_.rasterNowPixels;
    if (!picture && small) {
      picture = RasteriseNow(key);
      exact = picture != nullptr && key.width > 0;
    } else if (!picture || resized_ + kResizeSettlePasses <= pass_) {
      // While the window is being resized, the sizes it passes through are not made: the old
      // ones stand in, scaled, until its size has held for a few frames.
      Ask(key);
    }
    if (!picture) {
      if (reported_.count(file)) DrawRect(c, {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, c.color.a});
      return;  // drawn once it is ready, a frame or two from now
    }
  }
  RasterSize drawn = ExactRasterSize(whole.dst.w, whole.dst.h);
  exact = exact && picture->width == drawn.width && picture->height == drawn.height;
  DrawPicture(*picture, c, c.color, exact);
}

void Painter::DrawRect(const DrawCommand& c, Color color) {
  float fill = std::min(c.fill, 1.0f);
  ScreenPlacement p = PlaceOnScreen(c.toScreen, 0, 0, fill, 1);
  if (OffScreen(p)) return;
  ClearUnlessCovered(nullptr);
  if (p.axisAligned || !white_) {
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderFillRectF(renderer_, &p.dst);
    return;
  }
  SDL_SetTextureColorMod(white_.get(), ToByte(color.r), ToByte(color.g), ToByte(color.b));
  SDL_SetTextureAlphaMod(white_.get(), ToByte(color.a));
  SDL_RenderCopyExF(renderer_, white_.get(), nullptr, &p.dst, p.angle, nullptr, SDL_FLIP_NONE);
}

// `exact`: the picture has the size it is drawn at, so an upright copy is placed on whole pixels
// and is a plain copy, not a scaled one.
void Painter::DrawPicture(const Picture& picture, const DrawCommand& c, Color tint, bool exact) {
  const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
  // Whole source pixels, and the destination cut to match, so the shown part is not squeezed.
  int shownWidth = picture.width;
  if (c.fill < 1) {
    shownWidth = std::clamp(static_cast<int>(std::lround(w * c.fill)), 0, picture.width);
    if (shownWidth == 0) return;
  }
  bool covering = picture.opaque && ToByte(tint.a) == 255 && exact && shownWidth == picture.width;
  if (covering) {
    // Every tile is then a plain copy on whole pixels: together they hold the picture's rectangle.
    ScreenPlacement whole = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
    if (whole.axisAligned && !whole.mirrored) {
      SDL_FRect all{std::round(whole.dst.x), std::round(whole.dst.y), w, h};
      ClearUnlessCovered(&all);
    }
  }
  for (const Tile& tile : picture.tiles) {
    int x1 = std::min(tile.part.x + tile.part.w, shownWidth);
    if (x1 <= tile.part.x) continue;
    SDL_Rect src{0, 0, x1 - tile.part.x, tile.part.h};
    float u0 = static_cast<float>(tile.part.x) / w, u1 = static_cast<float>(x1) / w;
    float v0 = 1 - static_cast<float>(tile.part.y + tile.part.h) / h, v1 = 1 - static_cast<float>(tile.part.y) / h;
    ScreenPlacement p = PlaceOnScreen(c.toScreen, u0, v0, u1, v1);
    if (OffScreen(p)) continue;
    Uint8 alpha = ToByte(tint.a);
    bool upright = p.axisAligned && !p.mirrored;
    // An opaque picture drawn upright at full alpha covers what is below it: blending it would
    // only work out the same pixels at several times the cost. A turned or mirrored copy is made
    // through a surface whose corners are transparent, so it always blends.
    bool cover = picture.opaque && alpha == 255 && upright;
    SDL_Texture* texture = tile.texture.get();
    if (tile.plain && !cover) {
      texture = WithAlpha(tile);
      if (!texture) continue;
    } else if (tile.withAlpha && tile.withAlphaUsed + kSupersededPasses < pass_) {
      tile.withAlpha.reset();
    }
    SDL_SetTextureColorMod(texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_SetTextureBlendMode(texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    opaqueCopies_ += cover;
    if (upright) {
      if (exact) {
        // The tile's corner on the whole pixel the picture's corner rounds to, plus its offset.
        ScreenPlacement whole = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
        p.dst = {std::round(whole.dst.x) + static_cast<float>(tile.part.x), std::round(whole.dst.y) + static_cast<float>(tile.part.y),
                 static_cast<float>(src.w), static_cast<float>(src.h)};
      }
      ClearUnlessCovered(nullptr);
      if (!exact) CutToVisible(src, p.dst);
      SDL_RenderCopyF(renderer_, texture, &src, &p.dst);
    } else {
      ClearUnlessCovered(nullptr);
      // Only the software renderer turns pictures on the processor, and places turned copies on
      // whole pixels as a kept turn is placed.
      const Turned* turned = software_ && picture.tiles.size() == 1 && src.w == picture.width ? TurnedCopy(picture, texture, p) : nullptr;
      if (turned) {
        // The renderer places a turned copy from the whole pixel its rectangle's corner truncates to.
        SDL_Texture* t = turned->texture.get();
        SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
        SDL_SetTextureAlphaMod(t, alpha);
        SDL_FRect at{static_cast<float>(static_cast<int>(p.dst.x) - turned->x), static_cast<float>(static_cast<int>(p.dst.y) - turned->y),
                     static_cast<float>(turned->width), static_cast<float>(turned->height)};
        SDL_RenderCopyF(renderer_, t, nullptr, &at);
        ++turnedCopies_;
      } else {
        // Making a turn resets the picture's own tint.
        SDL_SetTextureColorMod(texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
        SDL_SetTextureAlphaMod(texture, alpha);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(renderer_, texture, &src, &p.dst, p.angle, nullptr, p.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
      }
    }
  }
}

SDL_Texture* Painter::WithAlpha(const Tile& tile) {
  tile.withAlphaUsed = pass_;
  if (tile.withAlpha) return tile.withAlpha.get();
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tile.texture.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
  // Its alpha bytes were kept: they are all 255.
  TexturePtr made(SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, tile.part.w, tile.part.h));
  if (made && SDL_UpdateTexture(made.get(), nullptr, pixels, pitch) != 0) made.reset();
  SDL_UnlockTexture(tile.texture.get());
  if (!made) return nullptr;
  SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(made.get(), SDL_ScaleModeLinear);
  tile.withAlpha = std::move(made);
  return tile.withAlpha.get();
}

const Painter::Turned* Painter::TurnedCopy(const Picture& picture, SDL_Texture* texture, const ScreenPlacement& p) {
  TurnKey key{picture.id, p.dst.w, p.dst.h, p.angle, p.mirrored};
  Turned* turned = turned_.Find(key);
  if (!turned) {
    // First seen: turned as usual this frame; kept if it is drawn the same way next frame.
    turned_.Insert(key, Turned{nullptr, 0, 0, 0, 0, pass_}, 0);
    return nullptr;
  }
  uint64_t before = turned->lastDrawn;
  turned->lastDrawn = pass_;
  if (turned->texture) return turned;
  if (before + 1 != pass_) return nullptr;
  // The turn as the renderer makes it, on a transparent texture big enough for any angle: copied
  // without blending it holds exactly the turned pixels, which then blend as they would have.
  double a = p.angle * kDeg2Rad;
  float c = static_cast<float>(std::fabs(std::cos(a))), s = static_cast<float>(std::fabs(std::sin(a)));
  int w = static_cast<int>(std::ceil(p.dst.w * c + p.dst.h * s)) + 8;
  int h = static_cast<int>(std::ceil(p.dst.w * s + p.dst.h * c)) + 8;
  w = std::max(w, static_cast<int>(p.dst.w) + 8);
  h = std::max(h, static_cast<int>(p.dst.h) + 8);
  if ((maxTextureWidth_ > 0 && w > maxTextureWidth_) || (maxTextureHeight_ > 0 && h > maxTextureHeight_)) return nullptr;
  TexturePtr made(SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!made) return nullptr;
  int x = static_cast<int>(std::floor((static_cast<float>(w) - p.dst.w) * 0.5f));
  int y = static_cast<int>(std::floor((static_cast<float>(h) - p.dst.h) * 0.5f));
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, made.get()) != 0) return nullptr;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), p.dst.w, p.dst.h};
  int drawn = SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, p.angle, nullptr, p.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  // Back to the window, whose clip rectangle the renderer restores.
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  if (drawn != 0) return nullptr;
  SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(made.get(), SDL_ScaleModeNearest);
  size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  return &turned_.Insert(key, Turned{std::move(made), x, y, w, h, pass_}, bytes);
}

// A scaled copy reaching past the window is cut to the part of its source that shows (whole source
// pixels, a pixel to spare each side for the filter): the renderer would otherwise scale all of it
// into a picture of its own, as big as the whole copy, each frame.
void Painter::CutToVisible(SDL_Rect& src, SDL_FRect& dst) const {
  float left = 0, top = 0, right = static_cast<float>(outWidth_), bottom = static_cast<float>(outHeight_);
  if (clipOn_) {
    left = std::max(left, static_cast<float>(clip_.x));
    top = std::max(top, static_cast<float>(clip_.y));
    right = std::min(right, static_cast<float>(clip_.x + clip_.w));
    bottom = std::min(bottom, static_cast<float>(clip_.y + clip_.h));
  }
  if (dst.x >= left && dst.y >= top && dst.x + dst.w <= right && dst.y + dst.h <= bottom) return;
  if (!(dst.w > 0) || !(dst.h > 0) || src.w <= 0 || src.h <= 0) return;
  float kx = static_cast<float>(src.w) / dst.w, ky = static_cast<float>(src.h) / dst.h;
  int x0 = std::clamp(static_cast<int>(std::floor((std::max(left, dst.x) - dst.x) * kx)) - 1, 0, src.w);
  int x1 = std::clamp(static_cast<int>(std::ceil((std::min(right, dst.x + dst.w) - dst.x) * kx)) + 1, 0, src.w);
  int y0 = std::clamp(static_cast<int>(std::floor((std::max(top, dst.y) - dst.y) * ky)) - 1, 0, src.h);
  int y1 = std::clamp(static_cast<int>(std::ceil((std::min(bottom, dst.y + dst.h) - dst.y) * ky)) + 1, 0, src.h);
  if (x1 <= x0 || y1 <= y0) return;
  dst = {dst.x + static_cast<float>(x0) / kx, dst.y + static_cast<float>(y0) / ky, static_cast<float>(x1 - x0) / kx, static_cast<float>(y1 - y0) / ky};
  src = {src.x + x0, src.y + y0, x1 - x0, y1 - y0};
}

// False when the clip leaves nothing to draw.
bool Painter::SetClip(const DrawCommand& c) {
  if (!c.clipped) {
    if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    return true;
  }
  if (!(c.clip.w > 0) || !(c.clip.h > 0)) return false;
  int x0 = static_cast<int>(std::floor(c.clip.x)), y0 = static_cast<int>(std::floor(c.clip.y));
  int x1 = static_cast<int>(std::ceil(c.clip.x + c.clip.w)), y1 = static_cast<int>(std::ceil(c.clip.y + c.clip.h));
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  if (r.w <= 0 || r.h <= 0) return false;
  if (!clipOn_ || !SDL_RectEquals(&r, &clip_)) {
    SDL_RenderSetClipRect(renderer_, &r);
    clip_ = r;
    clipOn_ = true;
  }
  return true;
}

bool Painter::OffScreen(const ScreenPlacement& p) const {
  const SDL_FRect& d = p.dst;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.w) || !std::isfinite(d.h)) return true;
  if (d.w < kMinDrawnPixels || d.h < kMinDrawnPixels) return true;
  // The circle around the rectangle holds it at any turn.
  float cx = d.x + d.w * 0.5f, cy = d.y + d.h * 0.5f, r = 0.5f * std::hypot(d.w, d.h);
  float left = 0, top = 0, right = static_cast<float>(outWidth_), bottom = static_cast<float>(outHeight_);
  if (clipOn_) {
    left = std::max(left, static_cast<float>(clip_.x));
    top = std::max(top, static_cast<float>(clip_.y));
    right = std::min(right, static_cast<float>(clip_.x + clip_.w));
    bottom = std::min(bottom, static_cast<float>(clip_.y + clip_.h));
  }
  return cx + r < left || cx - r > right || cy + r < top || cy - r > bottom;
}

Vec2 Painter::TextExtent(const DrawCommand& c) {
  TextKey key;
  const Picture* text = TextPicture(c, key);
  if (!text || text->tiles.empty()) return {};
  Vec2 size{static_cast<float>(text->width), static_cast<float>(text->height)};
  // A wrapped picture is as wide as the wrap; a text on one line is only as wide as its glyphs.
  std::string plain = StripMarkup(c.text);
  int w = 0, h = 0;
  if (plain.find('\n') == std::string::npos)
    if (TTF_Font* font = Font(key.pixels, key.bold); font && TTF_SizeUTF8(font, plain.c_str(), &w, &h) == 0)
      size.x = std::min(size.x, static_cast<float>(w));
  return size;
}

Painter::Picture* Painter::TextPicture(const DrawCommand& c, TextKey& key) {
  if (c.text.empty()) return nullptr;
  ScreenPlacement box = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
  float boxW = box.dst.w, boxH = box.dst.h;
  if (!(boxW > 0) || !(boxH > 0) || !std::isfinite(boxW) || !std::isfinite(boxH)) return nullptr;
  int pixels = static_cast<int>(std::lround(c.fontSize));
  if (pixels < 1) return nullptr;
  pixels = std::min(pixels, kMaxFontPixels);
  key = TextKey{c.text, pixels, c.bold, c.wrap ? std::max(1, static_cast<int>(std::floor(boxW))) : 0, HorizontalAlign(c.align)};
  Picture* text = texts_.Find(key);
  if (!text) {
    TTF_Font* font = Font(pixels, c.bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, key.align);
    // The text is drawn white and tinted, so one texture serves every colour.
    std::string plain = StripMarkup(c.text);
    SDL_Surface* surface = plain.empty() ? nullptr : TTF_RenderUTF8_Blended_Wrapped(font, plain.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(key.wrapWidth));
    ++textRenders_;
    Picture made;
    if (surface) {
      SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
      made.width = surface->w;
      made.height = surface->h;
      SDL_FreeSurface(surface);
      if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        Tile tile;
        tile.texture.reset(t);
        tile.part = {0, 0, made.width, made.height};
        made.tiles.push_back(std::move(tile));
      }
    }
    size_t bytes = kTextEntryBytes + static_cast<size_t>(made.width) * static_cast<size_t>(made.height) * 4;
    text = &texts_.Insert(key, std::move(made), bytes);
  }
  return text;
}

void Painter::DrawText(const DrawCommand& c) {
  TextKey key;
  Picture* text = TextPicture(c, key);
  if (!text) return;
  ScreenPlacement box = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
  float boxW = box.dst.w, boxH = box.dst.h;
  text->lastDrawn = pass_;
  if (text->tiles.empty()) return;
  // The text's own rectangle inside its box, in the box's unit square (v up).
  float fw = static_cast<float>(text->width) / boxW, fh = static_cast<float>(text->height) / boxH;
  float u0 = key.align == TTF_WRAPPED_ALIGN_LEFT ? 0.0f : key.align == TTF_WRAPPED_ALIGN_RIGHT ? 1.0f - fw : 0.5f - fw * 0.5f;
  int v = VerticalAlign(c.align);
  float v0 = v == 2 ? 1.0f - fh : v == 0 ? 0.0f : 0.5f - fh * 0.5f;
  ScreenPlacement p = PlaceOnScreen(c.toScreen, u0, v0, u0 + fw, v0 + fh);
  if (OffScreen(p)) return;
  ClearUnlessCovered(nullptr);
  SDL_Texture* texture = text->tiles.front().texture.get();
  SDL_SetTextureColorMod(texture, ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b));
  SDL_SetTextureAlphaMod(texture, ToByte(c.color.a));
  if (p.axisAligned && !p.mirrored) {
    // Whole pixels keep the glyphs sharp.
    p.dst.x = std::round(p.dst.x);
    p.dst.y = std::round(p.dst.y);
    p.dst.w = static_cast<float>(text->width);
    p.dst.h = static_cast<float>(text->height);
    SDL_RenderCopyF(renderer_, texture, nullptr, &p.dst);
  } else {
    SDL_RenderCopyExF(renderer_, texture, nullptr, &p.dst, p.angle, nullptr, p.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
}

Painter::Faces Painter::OpenFaces() {
  Faces f;
  const FontFiles& files = SystemFonts();
  if (files.regular.empty()) {
    f.error = std::string("No font found for '") + kFontFamily + "' or any sans font: texts are not drawn";
    return f;
  }
  // Any size: each text sets its own.
  constexpr int kOpeningPixels = 16;
  f.regular.reset(TTF_OpenFont(files.regular.c_str(), kOpeningPixels));
  if (!f.regular) {
    f.error = "Couldn't open the font '" + files.regular + "': " + SdlError("unknown error") + ": texts are not drawn";
    return f;
  }
  f.bold.reset(files.bold == files.regular ? nullptr : TTF_OpenFont(files.bold.c_str(), kOpeningPixels));
  if (!f.bold && files.bold != files.regular) {
    f.error = "Couldn't open the font '" + files.bold + "': " + SdlError("unknown error") + ": texts are not drawn";
    f.regular.reset();
  }
  return f;
}

const Painter::Faces& Painter::TheFaces() {
  if (facesReady_) return faces_;
  facesReady_ = true;
  // Opened here unless the worker has begun to, in which case it is soon done.
  if (!facesClaimed_->exchange(true)) faces_ = OpenFaces();
  else if (facesOpening_.valid()) faces_ = facesOpening_.get();
  if (!faces_.error.empty()) Log::Error(faces_.error);
  return faces_;
}

TTF_Font* Painter::Font(int pixels, bool bold) {
  const Faces& faces = TheFaces();
  // Where the system has no bold face the regular one serves.
  TTF_Font* font = bold && faces.bold ? faces.bold.get() : faces.regular.get();
  if (!font) return nullptr;
  int& set = font == faces.regular.get() ? regularPixels_ : boldPixels_;
  if (set != pixels) {
    if (TTF_SetFontSize(font, pixels) != 0) {
      if (!fontsReported_) Log::Error("Couldn't set the font to " + std::to_string(pixels) + " pixels: " + SdlError("unknown error"));
      fontsReported_ = true;
      set = 0;
      return nullptr;
    }
    set = pixels;
  }
  return font;
}

void Painter::PrepareTexts(const DrawList& list) {
  for (const DrawCommand& c : list.commands) {
    if (c.kind != DrawCommand::Kind::Text || c.color.a <= 0 || !(c.fill > 0)) continue;
    TextKey key;
    if (Picture* text = TextPicture(c, key)) text->lastDrawn = pass_;
  }
}

void Painter::ReportOnce(const std::string& file, const std::string& error) {
  if (!reported_.insert(file).second) return;
  Log::Error("Couldn't load the picture '" + file + "': " + error + "; drawing a magenta box instead");
}

}  // namespace engine
