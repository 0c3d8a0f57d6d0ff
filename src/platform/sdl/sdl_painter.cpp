// Drawing the draw list: geometry of each command, the picture and text caches, and the system
// font looked up through fontconfig (the browser build brings its own font files instead).
#include "platform/sdl/sdl_painter.h"

#include <SDL_image.h>
#if !defined(TR_FONT_DIR)
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr size_t kMaxPictureBytes = size_t{256} << 20;
constexpr size_t kMaxSvgSourceBytes = size_t{32} << 20;
constexpr size_t kMaxFonts = 24;
constexpr size_t kMaxTextBytes = size_t{64} << 20;
constexpr size_t kTextEntryBytes = 256;  // what an entry costs beyond its pixels, so that empty ones count too
constexpr int kMaxFontPixels = 512;
constexpr float kMinDrawnPixels = 0.25f;
constexpr double kAxisTolerance = 0.01;  // degrees
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr Color kMissingPicture{1, 0, 1, 1};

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

}  // namespace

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

int SvgBucket(float pixels) {
  // A size that is whole but for rounding (a turned 48-pixel sprite measures 48.00001) keeps its step.
  constexpr float kRoundingSlack = 1.0f / 64;
  int px = static_cast<int>(std::ceil(std::max(pixels - kRoundingSlack, 1.0f)));
  int bucket = (px + kSvgSizeStep - 1) / kSvgSizeStep * kSvgSizeStep;
  return std::clamp(bucket, kSvgSizeStep, kMaxSvgSide);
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

Painter::Painter(SDL_Renderer* renderer)
    : renderer_(renderer), pictures_(kMaxPictureBytes), svgSources_(kMaxSvgSourceBytes), fonts_(kMaxFonts), texts_(kMaxTextBytes) {
  DropTextures();
}

Painter::~Painter() = default;

void Painter::DropTextures() {
  lastSprite_ = nullptr;
  lastPicture_ = nullptr;
  pictures_.Clear();
  texts_.Clear();
  // A 1×1 white texture: tinted and turned, it draws rotated rectangles.
  white_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1));
  if (white_) {
    Uint32 pixel = 0xffffffffu;
    SDL_UpdateTexture(white_.get(), nullptr, &pixel, sizeof pixel);
    SDL_SetTextureBlendMode(white_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(white_.get(), SDL_ScaleModeNearest);
  }
}

void Painter::Draw(const DrawList& list) {
  SDL_GetRendererOutputSize(renderer_, &outWidth_, &outHeight_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  const Color& cc = list.clearColor;
  SDL_SetRenderDrawColor(renderer_, ToByte(cc.r), ToByte(cc.g), ToByte(cc.b), ToByte(cc.a));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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

void Painter::DrawSprite(const DrawCommand& c) {
  if (!c.sprite || c.sprite->file.empty()) {
    DrawRect(c, c.color);
    return;
  }
  ScreenPlacement whole = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
  if (OffScreen(whole)) return;
  const Picture* picture = PictureFor(*c.sprite, whole.dst.w, whole.dst.h);
  if (!picture || !picture->texture) {
    DrawRect(c, {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, c.color.a});
    return;
  }
  DrawTexture(picture->texture.get(), picture->width, picture->height, c, c.color);
}

void Painter::DrawRect(const DrawCommand& c, Color color) {
  float fill = std::min(c.fill, 1.0f);
  ScreenPlacement p = PlaceOnScreen(c.toScreen, 0, 0, fill, 1);
  if (OffScreen(p)) return;
  if (p.axisAligned || !white_) {
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderFillRectF(renderer_, &p.dst);
    return;
  }
  SDL_SetTextureColorMod(white_.get(), ToByte(color.r), ToByte(color.g), ToByte(color.b));
  SDL_SetTextureAlphaMod(white_.get(), ToByte(color.a));
  SDL_RenderCopyExF(renderer_, white_.get(), nullptr, &p.dst, p.angle, nullptr, SDL_FLIP_NONE);
}

void Painter::DrawTexture(SDL_Texture* texture, int texWidth, int texHeight, const DrawCommand& c, Color tint) {
  SDL_Rect src{0, 0, texWidth, texHeight};
  float u1 = 1;
  if (c.fill < 1) {
    // Whole source pixels, and the destination cut to match, so the shown part is not squeezed.
    src.w = std::clamp(static_cast<int>(std::lround(static_cast<float>(texWidth) * c.fill)), 0, texWidth);
    if (src.w == 0) return;
    u1 = static_cast<float>(src.w) / static_cast<float>(texWidth);
  }
  ScreenPlacement p = PlaceOnScreen(c.toScreen, 0, 0, u1, 1);
  if (OffScreen(p)) return;
  SDL_SetTextureColorMod(texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
  SDL_SetTextureAlphaMod(texture, ToByte(tint.a));
  if (p.axisAligned && !p.mirrored) {
    SDL_RenderCopyF(renderer_, texture, &src, &p.dst);
  } else {
    SDL_RenderCopyExF(renderer_, texture, &src, &p.dst, p.angle, nullptr, p.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
}

void Painter::DrawText(const DrawCommand& c) {
  if (c.text.empty()) return;
  ScreenPlacement box = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
  float boxW = box.dst.w, boxH = box.dst.h;
  if (!(boxW > 0) || !(boxH > 0) || !std::isfinite(boxW) || !std::isfinite(boxH)) return;
  int pixels = static_cast<int>(std::lround(c.fontSize));
  if (pixels < 1) return;
  pixels = std::min(pixels, kMaxFontPixels);
  TextKey key{c.text, pixels, c.bold, c.wrap ? std::max(1, static_cast<int>(std::floor(boxW))) : 0, HorizontalAlign(c.align)};
  Picture* text = texts_.Find(key);
  if (!text) {
    TTF_Font* font = Font(pixels, c.bold);
    if (!font) return;
    TTF_SetFontWrappedAlign(font, key.align);
    // The text is drawn white and tinted, so one texture serves every colour.
    std::string plain = StripMarkup(c.text);
    SDL_Surface* surface = plain.empty() ? nullptr : TTF_RenderUTF8_Blended_Wrapped(font, plain.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(key.wrapWidth));
    ++textRenders_;
    Picture made;
    if (surface) {
      made.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
      made.width = surface->w;
      made.height = surface->h;
      SDL_FreeSurface(surface);
      if (made.texture) SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
    }
    size_t bytes = kTextEntryBytes + static_cast<size_t>(made.width) * static_cast<size_t>(made.height) * 4;
    text = &texts_.Insert(key, std::move(made), bytes);
  }
  if (!text->texture) return;
  // The text's own rectangle inside its box, in the box's unit square (v up).
  float fw = static_cast<float>(text->width) / boxW, fh = static_cast<float>(text->height) / boxH;
  float u0 = key.align == TTF_WRAPPED_ALIGN_LEFT ? 0.0f : key.align == TTF_WRAPPED_ALIGN_RIGHT ? 1.0f - fw : 0.5f - fw * 0.5f;
  int v = VerticalAlign(c.align);
  float v0 = v == 2 ? 1.0f - fh : v == 0 ? 0.0f : 0.5f - fh * 0.5f;
  ScreenPlacement p = PlaceOnScreen(c.toScreen, u0, v0, u0 + fw, v0 + fh);
  if (OffScreen(p)) return;
  SDL_Texture* texture = text->texture.get();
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

TTF_Font* Painter::Font(int pixels, bool bold) {
  int key = pixels * 2 + (bold ? 1 : 0);
  if (FontPtr* f = fonts_.Find(key)) return f->get();
  const std::string& file = bold ? SystemFonts().bold : SystemFonts().regular;
  TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixels);
  if (!font) {
    if (!fontsReported_) {
      fontsReported_ = true;
      Log::Error(file.empty() ? std::string("No font found for '") + kFontFamily + "' or any sans font: texts are not drawn"
                              : "Couldn't open the font '" + file + "': " + SdlError("unknown error") + ": texts are not drawn");
    }
    return nullptr;
  }
  return fonts_.Insert(key, FontPtr(font), 1).get();
}

void Painter::ReportOnce(const std::string& file, const std::string& error) {
  if (!reported_.insert(file).second) return;
  Log::Error("Couldn't load the picture '" + file + "': " + error + "; drawing a magenta box instead");
}

const Painter::Picture* Painter::PictureFor(const Sprite& sprite, float drawnWidth, float drawnHeight) {
  PictureKey key{sprite.file, 0, 0};
  bool svg = EndsWithSvg(sprite.file);
  if (svg) {
    key.width = SvgBucket(drawnWidth);
    key.height = SvgBucket(drawnHeight);
  }
  if (lastPicture_ && lastSprite_ == &sprite && lastEvictions_ == pictures_.evictions() && lastKey_.width == key.width &&
      lastKey_.height == key.height && lastKey_.file == sprite.file)
    return lastPicture_;
  Picture* picture = pictures_.Find(key);
  if (!picture) {
    if (reported_.count(sprite.file)) return nullptr;
    std::string error;
    Picture loaded = LoadPicture(sprite.file, key.width, key.height, error);
    ++pictureLoads_;
    if (!loaded.texture) {
      ReportOnce(sprite.file, error);
      return nullptr;
    }
    size_t bytes = static_cast<size_t>(loaded.width) * static_cast<size_t>(loaded.height) * 4;
    picture = &pictures_.Insert(key, std::move(loaded), bytes);
  }
  lastSprite_ = &sprite;
  lastKey_ = std::move(key);
  lastPicture_ = picture;
  lastEvictions_ = pictures_.evictions();
  return picture;
}

const std::string* Painter::SvgSource(const std::string& file, std::string& error) {
  if (std::string* s = svgSources_.Find(file)) return s;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return nullptr;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t cost = text.size();
  return &svgSources_.Insert(file, std::move(text), cost);
}

Painter::Picture Painter::LoadPicture(const std::string& file, int width, int height, std::string& error) {
  SDL_Surface* surface = nullptr;
  SDL_ClearError();
  if (width > 0) {
    const std::string* source = SvgSource(file, error);
    if (!source) return {};
    // SDL_image leaks what it parsed from text that is not an SVG, so such text never gets there.
    SDL_RWops* probe = SDL_RWFromConstMem(source->data(), static_cast<int>(source->size()));
    bool looksLikeSvg = probe && IMG_isSVG(probe);
    if (probe) SDL_RWclose(probe);
    if (!looksLikeSvg) {
      error = "not an SVG picture";
      return {};
    }
    auto rasterise = [&](int w, int h) {
      SDL_RWops* rw = SDL_RWFromConstMem(source->data(), static_cast<int>(source->size()));
      if (!rw) return static_cast<SDL_Surface*>(nullptr);
      SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
      SDL_RWclose(rw);
      return s;
    };
    // SDL_image keeps the picture's own shape inside the size asked for; a sprite drawn wider or
    // taller than that shape needs the longer side rasterised in full, or it would be blurred.
    surface = rasterise(width, height);
    if (surface && surface->w > 0 && surface->h > 0) {
      float aspect = static_cast<float>(surface->w) / static_cast<float>(surface->h);
      int askW = 0, askH = 0;
      if (surface->h + 1 < height && static_cast<float>(height) * aspect <= kMaxSvgSide) askH = height;
      else if (surface->w + 1 < width && static_cast<float>(width) / aspect <= kMaxSvgSide) askW = width;
      if (askW > 0 || askH > 0) {
        if (SDL_Surface* better = rasterise(askW, askH)) {
          SDL_FreeSurface(surface);
          surface = better;
        }
      }
    }
  } else {
    surface = IMG_Load(file.c_str());
  }
  if (!surface) {
    error = SdlError("not a picture SDL_image can read");
    return {};
  }
  Picture picture;
  picture.width = surface->w;
  picture.height = surface->h;
  picture.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
  SDL_FreeSurface(surface);
  if (!picture.texture) {
    error = "cannot make a texture: " + SdlError("unknown error");
    return {};
  }
  SDL_SetTextureBlendMode(picture.texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(picture.texture.get(), SDL_ScaleModeLinear);
  return picture;
}

}  // namespace engine
