// The texts as textures: a text at one size, weight, wrap width and alignment is rendered once,
// white (tinted as it is drawn, so one texture serves every colour), and kept while it is drawn;
// one not drawn for a while, or beyond the cache's bound, goes.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/draw_list.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/texture.h"

namespace engine {

// SDL_ttf's horizontal alignment of wrapped lines for a text's alignment.
int HorizontalAlign(TextAlign a);
// 0 bottom, 1 middle, 2 top.
int VerticalAlign(TextAlign a);

class TextCache {
 public:
  struct Key {
    std::string text;
    int pixels = 0;
    bool bold = false;
    int wrapWidth = 0;
    int align = 0;  // HorizontalAlign
    Fonts::Face face = Fonts::Face::System;
    bool operator==(const Key&) const = default;
  };

  TextCache(SDL_Renderer* renderer, Fonts& fonts);

  // The picture of a text command (made now when it is not kept), and its key; nullptr when the
  // command draws no text (empty, no box, no size, or no font). A text that renders to nothing
  // is kept too, without tiles.
  Picture* Find(const DrawCommand& c, Key& key);
  // The size in pixels of a text command as it is drawn (its lines wrapped to its box); {0, 0}
  // when it draws nothing.
  Vec2 Extent(const DrawCommand& c);
  // The font size in pixels a text command is drawn at (smaller than it asks for when its lines
  // would not fit its box); 0 when it draws nothing.
  int DrawnPixels(const DrawCommand& c);
  // Makes the list's texts now and marks them drawn in `pass`.
  void Prepare(const DrawList& list, uint64_t pass);
  // After a pass: what was not drawn for a while, or is beyond `maxBytes`, goes.
  void Trim(uint64_t pass, size_t maxBytes);
  void Clear() { texts_.Clear(); }

  size_t renders() const { return renders_; }
  size_t bytes() const { return texts_.cost(); }

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };

  SDL_Renderer* renderer_;
  Fonts& fonts_;
  LruCache<Key, Picture, KeyHash> texts_;
  size_t renders_ = 0;
};

}  // namespace engine
