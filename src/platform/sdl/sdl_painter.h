// Draws the engine's draw list with an SDL renderer: sprites (SVG rasterised at the size they are
// drawn, PNG decoded once), plain and rotated rectangles, and text through SDL_ttf, with the
// textures kept in bounded caches from frame to frame.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/render/draw_list.h"
#include "platform/sdl/lru_cache.h"

namespace engine {

// Where a part of a command's unit square lands on screen, in the terms SDL_RenderCopyEx takes.
struct ScreenPlacement {
  SDL_FRect dst{};
  double angle = 0;  // clockwise degrees about the centre of dst
  bool mirrored = false;
  bool axisAligned = false;
};

// The part [u0, u1] × [v0, v1] of the unit square (v up) under `toScreen` (screen y down).
ScreenPlacement PlaceOnScreen(const Affine2& toScreen, float u0, float v0, float u1, float v1);

// SVG pictures are rasterised to the next multiple of this many pixels, so that a picture that
// grows by a pixel does not cost a new rasterisation.
inline constexpr int kSvgSizeStep = 16;
inline constexpr int kMaxSvgSide = 2048;
int SvgBucket(float pixels);

class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Clears to the list's colour and draws every command, back to front. Does not present.
  void Draw(const DrawList& list);
  // The renderer lost its textures (a device reset): everything is made again when next drawn.
  void DropTextures();

  // The size in pixels of a text command as it is drawn (its lines wrapped to its box); {0, 0} when
  // it draws nothing. The layout checks compare it with the box.
  Vec2 TextExtent(const DrawCommand& c);

  // How many times a picture file was decoded or rasterised; the caches keep this low.
  size_t pictureLoads() const { return pictureLoads_; }
  size_t textRenders() const { return textRenders_; }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };
  using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
  using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

  struct Picture {
    TexturePtr texture;  // nullptr: the file could not be loaded
    int width = 0, height = 0;
  };
  struct PictureKey {
    std::string file;
    int width = 0, height = 0;  // the raster size of an SVG; 0 × 0 for a decoded image
    bool operator==(const PictureKey&) const = default;
  };
  struct PictureKeyHash {
    size_t operator()(const PictureKey& k) const;
  };
  struct TextKey {
    std::string text;
    int pixels = 0;
    bool bold = false;
    int wrapWidth = 0;
    int align = 0;
    bool operator==(const TextKey&) const = default;
  };
  struct TextKeyHash {
    size_t operator()(const TextKey& k) const;
  };

  void DrawSprite(const DrawCommand& c);
  void DrawRect(const DrawCommand& c, Color color);
  void DrawText(const DrawCommand& c);
  Picture* TextPicture(const DrawCommand& c, TextKey& key);
  void DrawTexture(SDL_Texture* texture, int texWidth, int texHeight, const DrawCommand& c, Color tint);
  bool SetClip(const DrawCommand& c);
  bool OffScreen(const ScreenPlacement& p) const;

  const Picture* PictureFor(const Sprite& sprite, float drawnWidth, float drawnHeight);
  Picture LoadPicture(const std::string& file, int width, int height, std::string& error);
  const std::string* SvgSource(const std::string& file, std::string& error);
  TTF_Font* Font(int pixels, bool bold);
  void ReportOnce(const std::string& file, const std::string& error);

  SDL_Renderer* renderer_;
  TexturePtr white_;
  int outWidth_ = 0, outHeight_ = 0;
  bool clipOn_ = false;
  SDL_Rect clip_{};

  LruCache<PictureKey, Picture, PictureKeyHash> pictures_;
  LruCache<std::string, std::string> svgSources_;
  LruCache<int, FontPtr> fonts_;
  LruCache<TextKey, Picture, TextKeyHash> texts_;
  std::unordered_set<std::string> reported_;
  bool fontsReported_ = false;

  // The picture of the previous command: a run of commands with one sprite skips the lookup.
  const Sprite* lastSprite_ = nullptr;
  PictureKey lastKey_;
  const Picture* lastPicture_ = nullptr;
  size_t lastEvictions_ = 0;

  size_t pictureLoads_ = 0;
  size_t textRenders_ = 0;
};

}  // namespace engine
