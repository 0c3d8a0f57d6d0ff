// Rendering a text command's lines into a texture, and keeping it while it is drawn.
#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/line_breaks.h"
#include "platform/sdl/screen_placement.h"

namespace engine {

namespace {

constexpr size_t kTextEntryBytes = 256;  // what an entry costs beyond its pixels, so that empty ones count too
constexpr int kMaxFontPixels = 512;
// A text not drawn for this many passes goes (a clock's old readings, a closed pop-up's lines).
constexpr uint64_t kTextPasses = 120;
// Lines too big for their box are drawn smaller, in steps of this much, down to this share of
// the asked-for size (a longer translation, larger text on a small screen).
constexpr float kShrinkStep = 0.92f;
constexpr float kSmallestShare = 0.5f;
constexpr int kSmallestPixels = 6;

}  // namespace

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

size_t TextCache::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<std::string>()(k.text);
  h = HashCombine(h, static_cast<size_t>(k.pixels));
  h = HashCombine(h, static_cast<size_t>(k.bold));
  h = HashCombine(h, static_cast<size_t>(k.wrapWidth));
  h = HashCombine(h, static_cast<size_t>(k.face));
  return HashCombine(h, static_cast<size_t>(k.align));
}

// Bounded by Trim, which never drops what the frame just drew.
TextCache::TextCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts), texts_(SIZE_MAX) {}

Vec2 TextCache::Extent(const DrawCommand& c) {
  Key key;
  const Picture* text = Find(c, key);
  if (!text || text->tiles.empty()) return {};
  Vec2 size{static_cast<float>(text->width), static_cast<float>(text->height)};
  // A wrapped picture is as wide as the wrap; a text on one line is only as wide as its glyphs.
  std::string plain = StripMarkup(c.text);
  int w = 0, h = 0;
  if (plain.find('\n') == std::string::npos)
    if (TTF_Font* font = fonts_.Font(text->textPixels, key.bold, key.face); font && TTF_SizeUTF8(font, plain.c_str(), &w, &h) == 0)
      size.x = std::min(size.x, static_cast<float>(w));
  return size;
}

int TextCache::DrawnPixels(const DrawCommand& c) {
  Key key;
  const Picture* text = Find(c, key);
  return text && !text->tiles.empty() ? text->textPixels : 0;
}

Picture* TextCache::Find(const DrawCommand& c, Key& key) {
  if (c.text.empty()) return nullptr;
  ScreenPlacement box = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
  float boxW = box.dst.w, boxH = box.dst.h;
  if (!(boxW > 0) || !(boxH > 0) || !std::isfinite(boxW) || !std::isfinite(boxH)) return nullptr;
  int pixels = static_cast<int>(std::lround(c.fontSize));
  if (pixels < 1) return nullptr;
  pixels = std::min(pixels, kMaxFontPixels);
  const std::string plain = StripMarkup(c.text);
  key = Key{c.text, pixels, c.bold, c.wrap ? std::max(1, static_cast<int>(std::floor(boxW))) : 0, HorizontalAlign(c.align),
            fonts_.FaceFor(plain, c.bold)};
  Picture* text = texts_.Find(key);
  if (!text) {
    // The text is drawn white and tinted, so one texture serves every colour. Lines that do not fit
    // the box at the asked-for size are drawn smaller until they do.
    const int smallest = std::max(kSmallestPixels, static_cast<int>(std::lround(static_cast<float>(pixels) * kSmallestShare)));
    // Japanese and Chinese have no spaces to wrap at: their lines are broken here, by their rules.
    const bool cjk = key.wrapWidth > 0 && HasCjkCharacters(plain);
    SDL_Surface* surface = nullptr;
    int drawnPixels = pixels;
    for (int size = pixels;;) {
      TTF_Font* font = fonts_.Font(size, c.bold, key.face);
      if (!font) return nullptr;
      TTF_SetFontWrappedAlign(font, key.align);
      if (surface) SDL_FreeSurface(surface);
      auto width = [font](std::string_view run) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, std::string(run).c_str(), &w, &h) == 0 ? w : 0;
      };
      const std::string lines = cjk ? BreakCjkLines(plain, key.wrapWidth, width) : plain;
      // Lines broken here are drawn as they are (a wrap of 0 breaks at newlines only): the library's
      // wrap would add an empty line after one that fills the box to the last character.
      const Uint32 wrap = cjk ? 0 : static_cast<Uint32>(key.wrapWidth);
      surface = lines.empty() ? nullptr : TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
      ++renders_;
      drawnPixels = size;
      int lineWidth = 0, lineHeight = 0;
      const bool oneLine = lines.find('\n') == std::string::npos;
      if (surface && oneLine && TTF_SizeUTF8(font, lines.c_str(), &lineWidth, &lineHeight) != 0) lineWidth = surface->w;
      const bool fits = !surface || (static_cast<float>(surface->h) <= boxH + 1 &&
                                     static_cast<float>(oneLine ? std::min(lineWidth, surface->w) : surface->w) <= boxW + 1);
      if (fits || size <= smallest) break;
      size = std::max(smallest, static_cast<int>(std::floor(static_cast<float>(size) * kShrinkStep)));
    }
    Picture made;
    made.textPixels = drawnPixels;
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

void TextCache::Prepare(const DrawList& list, uint64_t pass) {
  for (const DrawCommand& c : list.commands) {
    if (c.kind != DrawCommand::Kind::Text || c.color.a <= 0 || !(c.fill > 0)) continue;
    Key key;
    if (Picture* text = Find(c, key)) text->lastDrawn = pass;
  }
}

void TextCache::Trim(uint64_t pass, size_t maxBytes) { DropOldest(texts_, pass, kTextPasses, maxBytes); }

}  // namespace engine
