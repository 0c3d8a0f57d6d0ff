// A picture as the renderer holds it: its textures (one, or tiles where the renderer limits a
// texture's size), its size and what the caches keep to know when it was last drawn. Pictures of
// files and pictures of texts are both held this way.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct Tile {
  TexturePtr texture;
  SDL_Rect part{};  // in the picture's pixels
  // An opaque tile is kept in the window's own format where that has no alpha, so that a plain
  // copy of it is a copy of memory. Blended (faded, or turned) it is drawn from a copy with an
  // alpha channel instead, made when first needed: blending a picture without one rounds
  // differently. Dropped again once the tile is drawn plain for a few frames.
  bool plain = false;
  mutable TexturePtr withAlpha;
  mutable uint64_t withAlphaUsed = 0;
};

struct Picture {
  std::vector<Tile> tiles;
  int width = 0, height = 0;
  uint64_t lastDrawn = 0;
  uint64_t lastWanted = 0;  // the last pass that drew it at its own size, not standing in for another
  uint64_t id = 0;  // never reused, so that what is made from a picture knows it by this
  bool opaque = false;  // every pixel: drawn at full alpha it covers what is below, so no blending
  // A text's: the size its lines were drawn at, below the asked-for one when they had to shrink to
  // fit their box.
  int textPixels = 0;
};

}  // namespace engine
