// Draws the engine's draw list with an SDL renderer: sprites (SVG rasterised at exactly the size
// they are drawn, so that copies are 1:1; PNG decoded once), plain and rotated rectangles, and
// texts. The pictures come from the picture cache (made on a small pool of worker threads, or with
// none on this thread in slices of a frame), the texts from the text cache; what is drawn here is
// the copies themselves: clipping, the clear, opaque copies, and turned copies kept from one frame
// to the next.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/picture_cache.h"
#include "platform/sdl/screen_placement.h"
#include "platform/sdl/text_cache.h"
#include "platform/sdl/texture.h"
#include "platform/sdl/worker_pool.h"

namespace engine {

struct PainterOptions {
  unsigned threads = WorkerPool::ThreadsForThisMachine();  // 0: everything on the drawing thread
  size_t maxPictureBytes = size_t{64} << 20;
  size_t maxTextBytes = size_t{16} << 20;
  size_t maxTurnedBytes = size_t{16} << 20;
  // Pictures no bigger than this are rasterised at once when first drawn, rather than a frame or
  // two later: a small one costs less than the wait.
  int rasterNowPixels = 160 * 160;
  // Without worker threads, how long each frame spends on rasterising.
  double mainThreadBudgetSeconds = 0.008;
  WorkerPool::Clock clock;  // unset: a monotonic clock
  int maxTextureSide = 0;   // pictures are cut into tiles beyond this; 0: the renderer's own limit
};

class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer, PainterOptions options = {});
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Clears to the list's colour and draws every command, back to front. Does not present. A
  // picture not yet rasterised at its size is drawn from another size of it, scaled, or, when
  // there is none yet, left out; the right one is asked for and is drawn as soon as it is ready.
  void Draw(const DrawList& list);
  // Asks for every picture the list draws at its size; true when all are ready (or cannot be
  // loaded), so that Draw would draw the list whole and 1:1. Does not draw.
  bool Prepare(const DrawList& list);
  // Prepare, helping the workers and waiting for them until everything is ready.
  void PrepareAndWait(const DrawList& list);
  // Sleeps until a picture the workers make is done, for at most `ms` milliseconds (without
  // workers, makes what is asked for instead): what a frame waiting for its pictures does
  // meanwhile, rather than ask again and again.
  void WaitForPictures(int ms);
  // Pictures a scene shown later will draw (the lists it would first draw, the most wanted
  // first): made by the workers when they have nothing else to do, and kept until drawn, until a
  // later call asks for other ones, or until the cache's bound needs their room. Only as many
  // are made as fit in that bound beside what is drawn now. Replaces the last call's pictures;
  // an empty call forgets them. They are made on the pool's background threads; without threads
  // nothing is made, as the frames shown meanwhile would pay for it.
  void Warm(const std::vector<DrawList>& lists);
  // The pictures the last Warm asked for, in order, and those of them not yet ready.
  size_t warmCount() const { return pictures_.warmCount(); }
  size_t warmPending() const { return pictures_.warmPending(); }
  // The renderer lost its textures (a device reset): everything is made again when next drawn.
  void DropTextures();

  // The size in pixels of a text command as it is drawn (its lines wrapped to its box); {0, 0} when
  // it draws nothing. The layout checks compare it with the box.
  Vec2 TextExtent(const DrawCommand& c);
  // The font size in pixels a text command is drawn at; 0 when it draws nothing.
  int TextPixels(const DrawCommand& c);

  // How many times a picture file was decoded or rasterised; the caches keep this low.
  size_t pictureLoads() const { return pictures_.loads(); }
  size_t textRenders() const { return texts_.renders(); }
  size_t pictureBytes() const { return pictures_.bytes(); }
  size_t pictureCount() const { return pictures_.count(); }
  size_t textBytes() const { return texts_.bytes(); }
  // Of the last Draw's picture copies, how many were plain copies of opaque pictures (no blending).
  size_t opaqueCopies() const { return opaqueCopies_; }
  // Of the last Draw's turned copies, how many came from a kept turn.
  size_t turnedCopies() const { return turnedCopies_; }
  size_t turnedBytes() const { return turned_.cost(); }
  // Whether the last Draw left out the clear, its first copy covering the whole window.
  bool clearSkipped() const { return clearSkipped_; }
  unsigned threads() const { return pool_->threads(); }
  // Whether Warm makes anything: there are threads for it.
  bool warms() const { return pool_->backgroundThreads() > 0; }
  // Pictures asked for and not yet back from the workers.
  size_t picturesInFlight() const { return pictures_.inFlight(); }
  // Whether the last Draw drew every picture as it will stay: each at the size it asks for, none
  // left out while it is made, none standing in scaled for another size, none at a step of a size
  // still animating. Until then the same list drawn again shows more.
  bool Settled() const { return settled_; }


 private:
  // A picture turned (and perhaps mirrored) at a size and angle that stayed from one frame to the
  // next, as the renderer turns it, kept as a texture of its own: turning costs far more than a
  // copy, and most turned things (a crooked picture, a cobweb) keep their angle.
  struct TurnKey {
    uint64_t picture = 0;
    float width = 0, height = 0;  // as drawn
    double angle = 0;
    bool mirrored = false;
    bool operator==(const TurnKey&) const = default;
  };
  struct TurnKeyHash {
    size_t operator()(const TurnKey& k) const;
  };
  struct Turned {
    TexturePtr texture;  // null until the same turn is drawn a second frame running
    int x = 0, y = 0;    // where the picture's corner lies inside it
    int width = 0, height = 0;
    uint64_t lastDrawn = 0;
  };
  // What the renderer allows and how it draws, read once.
  struct RendererTraits {
    int maxTextureWidth = 0, maxTextureHeight = 0;  // 0: no limit
    Uint32 opaqueFormat = 0;                        // of opaque pictures' textures
    bool software = false;                          // the renderer draws on the processor
  };
  static RendererTraits TraitsOf(SDL_Renderer* renderer, const PainterOptions& options);

  // `spread`: pictures for later are taken a few a pass (a frame is drawn meanwhile).
  void BeginPass(bool spread);
  void EndPass();
  void DrawSprite(const DrawCommand& c);
  void DrawRect(const DrawCommand& c, Color color);
  void DrawText(const DrawCommand& c);
  void DrawPicture(const Picture& picture, const DrawCommand& c, Color tint, bool exact);
  // The kept turn of a picture's only texture, made when it is drawn the same way a second frame
  // running; nullptr meanwhile (or when no texture can be made), to turn it as usual.
  const Turned* TurnedCopy(const Picture& picture, SDL_Texture* texture, const ScreenPlacement& p);
  bool SetClip(const DrawCommand& c);
  // Clears to the list's colour if nothing was drawn yet this pass, unless `cover` (the first copy's
  // screen rectangle, of an opaque picture at full alpha) holds the whole window.
  void ClearUnlessCovered(const SDL_FRect* cover);
  SDL_Texture* WithAlpha(const Tile& tile);
  bool OffScreen(const ScreenPlacement& p) const;
  void CutToVisible(SDL_Rect& src, SDL_FRect& dst) const;
  PictureKey KeyFor(const DrawCommand& c, const ScreenPlacement& whole, bool track) {
    return pictures_.KeyFor(c.sprite->file, c.source, whole.dst.w, whole.dst.h, track);
  }
  double Now() const;

  SDL_Renderer* renderer_;
  PainterOptions options_;
  RendererTraits traits_;
  TexturePtr white_;
  int outWidth_ = 0, outHeight_ = 0;
  bool clipOn_ = false;
  SDL_Rect clip_{};
  uint64_t pass_ = 0;
  size_t opaqueCopies_ = 0;
  size_t turnedCopies_ = 0;
  Color clearColor_{};
  bool clearPending_ = false;
  bool clearSkipped_ = false;
  bool settled_ = false;
  // Stopped first (in the destructor), so that no worker is still running when the rest goes.
  std::unique_ptr<WorkerPool> pool_;
  Fonts fonts_;
  PictureCache pictures_;
  TextCache texts_;
  LruCache<TurnKey, Turned, TurnKeyHash> turned_;
};

}  // namespace engine
