// Drawing the draw list: the geometry of each command, the clear, the clip, and the copies of
// pictures and texts (plain, opaque, scaled, turned, tiled) taken from the caches.
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

#include "platform/sdl/svg_raster.h"

namespace engine {

namespace {

constexpr float kMinDrawnPixels = 0.25f;
constexpr Color kMissingPicture{1, 0, 1, 1};
// A kept turn, or a tile's copy with alpha, goes when it has not been drawn for this many passes.
constexpr uint64_t kSupersededPasses = 2;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

size_t Painter::TurnKeyHash::operator()(const TurnKey& k) const {
  size_t h = std::hash<uint64_t>()(k.picture);
  h = HashCombine(h, std::hash<float>()(k.width));
  h = HashCombine(h, std::hash<float>()(k.height));
  h = HashCombine(h, std::hash<double>()(k.angle));
  return HashCombine(h, static_cast<size_t>(k.mirrored));
}

Painter::RendererTraits Painter::TraitsOf(SDL_Renderer* renderer, const PainterOptions& options) {
  RendererTraits t;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    t.maxTextureWidth = info.max_texture_width;
    t.maxTextureHeight = info.max_texture_height;
    t.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  if (options.maxTextureSide > 0) {
    t.maxTextureWidth = t.maxTextureWidth > 0 ? std::min(t.maxTextureWidth, options.maxTextureSide) : options.maxTextureSide;
    t.maxTextureHeight = t.maxTextureHeight > 0 ? std::min(t.maxTextureHeight, options.maxTextureSide) : options.maxTextureSide;
  }
  // With the software renderer, opaque pictures go in the window's format when that is ours without
  // alpha (it usually is): copied, they are then a copy of memory, not a conversion pixel by pixel.
  // (There a locked texture is its pixels; a graphics card's renderer keeps no such copy, and
  // copies there cost the processor nothing.)
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  t.opaqueFormat = t.software && window && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? Uint32{SDL_PIXELFORMAT_RGB888}
                                                                                                     : kTextureFormat;
  return t;
}

Painter::Painter(SDL_Renderer* renderer, PainterOptions options)
    : renderer_(renderer),
      options_(std::move(options)),
      traits_(TraitsOf(renderer_, options_)),
      pool_(std::make_unique<WorkerPool>(options_.threads)),
      fonts_(*pool_),
      pictures_(renderer_, *pool_, {traits_.maxTextureWidth, traits_.maxTextureHeight, traits_.opaqueFormat, options_.maxPictureBytes}),
      texts_(renderer_, fonts_),
      // Bounded by hand in EndPass, which never drops what the frame just drew.
      turned_(SIZE_MAX) {
  DropTextures();
}

Painter::~Painter() {
  pool_.reset();
}

double Painter::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Painter::DropTextures() {
  settled_ = false;
  pictures_.Clear();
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
  int width = outWidth_, height = outHeight_;
  SDL_GetRendererOutputSize(renderer_, &outWidth_, &outHeight_);
  pictures_.BeginPass(pass_, spread, (width != outWidth_ || height != outHeight_) && width > 0);
}

void Painter::EndPass() {
  pictures_.EndPass();
  DropOldest(turned_, pass_, kSupersededPasses, options_.maxTurnedBytes);
  texts_.Trim(pass_, options_.maxTextBytes);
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
  settled_ = true;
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

void Painter::WaitForPictures(int ms) {
  if (pool_->threads() == 0) {
    pool_->RunHere(options_.mainThreadBudgetSeconds, [this] { return Now(); });
    return;
  }
  if (pictures_.inFlight() > 0) pictures_.WaitForFinished(ms);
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
    if (OffScreen(whole) || pictures_.Failed(c.sprite->file)) continue;
    PictureKey key = KeyFor(c, whole, false);
    if (pictures_.Ready(key)) {
      pictures_.Drawn(key.file);
      continue;
    }
    ready = false;
    missing.push_back(std::move(key));
  }
  // The largest first: the frame waits for the slowest picture, so it should not start last.
  std::stable_sort(missing.begin(), missing.end(), [](const PictureKey& a, const PictureKey& b) {
    return int64_t{a.width} * a.height > int64_t{b.width} * b.height;
  });
  for (const PictureKey& key : missing) pictures_.Ask(key);
  if (!ready && pool_->threads() == 0) {
    pool_->RunHere(options_.mainThreadBudgetSeconds, [this] { return Now(); });
    pictures_.TakeFinished(false);
  }
  EndPass();
  return ready;
}

void Painter::PrepareAndWait(const DrawList& list) {
  bool textsMade = false;
  while (!Prepare(list)) {
    // The texts, while the workers make the pictures.
    if (!textsMade) {
      texts_.Prepare(list, pass_);
      textsMade = true;
      continue;
    }
    // Help with what is queued; when the workers hold the rest, wait for one of them to finish.
    if (pool_->RunHere(0, [this] { return Now(); }) > 0) continue;
    pictures_.WaitForFinished(20);
  }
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
      if (OffScreen(whole) || pictures_.Failed(c.sprite->file)) continue;
      PictureKey key = KeyFor(c, whole, false);
      if (!seen.insert(key).second) continue;
      float w = key.width > 0 ? static_cast<float>(key.width) : whole.dst.w, h = key.width > 0 ? static_cast<float>(key.height) : whole.dst.h;
      wantedBytes.push_back(static_cast<size_t>(std::ceil(w)) * static_cast<size_t>(std::ceil(h)) * 4);
      wanted.push_back(std::move(key));
    }
  }
  pictures_.Warm(std::move(wanted), wantedBytes);
}

void Painter::DrawSprite(const DrawCommand& c) {
  if (!c.sprite || c.sprite->file.empty()) {
    DrawRect(c, c.color);
    return;
  }
  ScreenPlacement whole = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
  if (OffScreen(whole)) return;
  const std::string& file = c.sprite->file;
  if (pictures_.Failed(file)) {
    DrawRect(c, {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, c.color.a});
    return;
  }
  PictureKey key = KeyFor(c, whole, true);
  pictures_.Drawn(file);
  const Picture* picture = pictures_.Ready(key);
  bool exact = picture != nullptr && key.width > 0;
  RasterSize drawn = ExactRasterSize(whole.dst.w, whole.dst.h);
  // An SVG asked for at another size than it is drawn at is at a step of an animated size.
  const bool stepped = key.width > 0 && (key.width != drawn.width || key.height != drawn.height);
  bool final = picture != nullptr && !stepped;
  if (!picture) {
    picture = pictures_.Nearest(key);
    bool small = key.width == 0 ? whole.dst.w * whole.dst.h <= static_cast<float>(options_.rasterNowPixels)
                                : int64_t{key.width} * key.height <= options_.rasterNowPixels;
    if (!picture && small) {
      picture = pictures_.RasteriseNow(key);
      exact = picture != nullptr && key.width > 0;
      final = picture != nullptr && !stepped;
    } else if (!picture || pictures_.SizeSettled()) {
      // While the window is being resized, the sizes it passes through are not made: the old
      // ones stand in, scaled, until its size has held for a few frames.
      pictures_.Ask(key);
    }
    if (!picture) {
      if (pictures_.Failed(file)) DrawRect(c, {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, c.color.a});
      else settled_ = false;
      return;  // drawn once it is ready, a frame or two from now
    }
  }
  if (!final) settled_ = false;
  exact = exact && picture->width == drawn.width && picture->height == drawn.height;
  DrawPicture(*picture, c, c.color, exact);
}

void Painter::DrawRect(const DrawCommand& c, Color color) {
  float fill = std::min(c.fill, 1.0f);
  ScreenPlacement p = PlaceOnScreen(c.toScreen, 0, 0, fill, 1);
  if (OffScreen(p)) return;
  ClearUnlessCovered(nullptr);
  if (p.axisAligned || !white_) {
    // Set each time: the renderer fills unblended until told otherwise, and the clear that also
    // sets it is left out under a picture that covers the window.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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
      const Turned* turned = traits_.software && picture.tiles.size() == 1 && src.w == picture.width ? TurnedCopy(picture, texture, p) : nullptr;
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
  if ((traits_.maxTextureWidth > 0 && w > traits_.maxTextureWidth) || (traits_.maxTextureHeight > 0 && h > traits_.maxTextureHeight)) return nullptr;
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

Vec2 Painter::TextExtent(const DrawCommand& c) { return texts_.Extent(c); }

int Painter::TextPixels(const DrawCommand& c) { return texts_.DrawnPixels(c); }

void Painter::DrawText(const DrawCommand& c) {
  TextCache::Key key;
  Picture* text = texts_.Find(c, key);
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

}  // namespace engine
