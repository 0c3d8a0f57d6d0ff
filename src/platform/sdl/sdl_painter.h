// Draws the engine's draw list with an SDL renderer: sprites (SVG rasterised at exactly the size
// they are drawn, so that copies are 1:1; PNG decoded once), plain and rotated rectangles, and text
// through SDL_ttf. Pictures are rasterised on a small pool of worker threads (or, with none, on
// this thread in slices of a frame); textures are made and kept here, in bounded caches.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/draw_list.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/worker_pool.h"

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

// The raster size of an SVG picture drawn at `pixels` (w × h): exactly that, rounded, for a
// picture at rest; for one whose size is animating, the next of a few steps that grow by about a
// quarter each, so that a growing pop-up costs a handful of rasterisations, not one a frame.
struct RasterSize {
  int width = 0, height = 0;
  bool operator==(const RasterSize&) const = default;
};
RasterSize ExactRasterSize(float width, float height);
RasterSize AnimatedRasterSize(float width, float height);
inline constexpr int kMaxRasterSide = 8192;

// The size an SVG text gives itself (its width and height, or else its viewBox), and whether it
// looks like an SVG at all. Text without a size of its own is not handed to the rasteriser,
// which leaks what it parsed from such text.
struct SvgSize {
  bool isSvg = false;
  float width = 0, height = 0;
  bool HasSize() const { return width > 0 && height > 0; }
};
SvgSize ReadSvgSize(const std::string& text);

// Whether every pixel of a surface in the painter's texture format is fully opaque. Such a picture
// is copied without blending, which gives the same pixels for a fraction of the cost.
bool IsOpaque(const SDL_Surface* surface);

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
  // Pictures a scene shown later will draw (the lists it would first draw, the most wanted
  // first): made by the workers when they have nothing else to do, and kept until drawn, until a
  // later call asks for other ones, or until the cache's bound needs their room. Only as many
  // are made as fit in that bound beside what is drawn now. Replaces the last call's pictures;
  // an empty call forgets them. They are made on the pool's background threads; without threads
  // nothing is made, as the frames shown meanwhile would pay for it.
  void Warm(const std::vector<DrawList>& lists);
  // The pictures the last Warm asked for, in order, and those of them not yet ready.
  size_t warmCount() const { return warm_.size(); }
  size_t warmPending() const;
  // The renderer lost its textures (a device reset): everything is made again when next drawn.
  void DropTextures();

  // The size in pixels of a text command as it is drawn (its lines wrapped to its box); {0, 0} when
  // it draws nothing. The layout checks compare it with the box.
  Vec2 TextExtent(const DrawCommand& c);

  // How many times a picture file was decoded or rasterised; the caches keep this low.
  size_t pictureLoads() const { return pictureLoads_.load(); }
  size_t textRenders() const { return textRenders_; }
  size_t pictureBytes() const { return pictures_.cost(); }
  size_t pictureCount() const { return pictures_.size(); }
  size_t textBytes() const { return texts_.cost(); }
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
  size_t picturesInFlight() const { return inFlight_.size(); }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };
  using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
  using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

  // A picture as textures: one, or tiles where the renderer has a texture size limit.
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
  // One picture being made off this thread: the worker fills it, this thread takes it.
  struct Raster {
    PictureKey key;
    std::atomic<bool> cancelled{false};
    SDL_Surface* surface = nullptr;
    // Or, for a picture made in bands, the bands themselves: rows [y, y + h) each, h being the
    // surface's height. They are copied into the texture as they are, never put together first.
    std::vector<std::pair<int, SDL_Surface*>> bands;
    bool opaque = false;  // found by the worker that made the surface
    std::string error;
    uint64_t wanted = 0;  // the last pass that asked for it
    bool warm = false;    // asked for by Warm, and not yet by a frame
    // Set by the job that makes it: a warm picture a frame asks for is posted again, ahead.
    std::atomic<bool> claimed{false};
    bool madeWaiting = false;  // made, and waiting here to become a texture
    ~Raster();
  };
  struct Finished {
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::shared_ptr<Raster>> rasters;
  };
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
  struct SizeTrack {
    RasterSize size;
    uint64_t changed = 0;  // the pass its size last changed; 0: never
    uint64_t seen = 0;
  };

  void BeginPass(bool spread);
  // `spread`: pictures for later are taken a few a pass (a frame is drawn meanwhile).
  void TakeFinished(bool spread);
  void EndPass();
  void DrawSprite(const DrawCommand& c);
  void DrawRect(const DrawCommand& c, Color color);
  void DrawText(const DrawCommand& c);
  Picture* TextPicture(const DrawCommand& c, TextKey& key);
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

  PictureKey KeyFor(const DrawCommand& c, const ScreenPlacement& whole, bool track);
  Picture* Ready(const PictureKey& key);
  const Picture* Nearest(const PictureKey& key);
  void Ask(const PictureKey& key);
  void Post(const std::shared_ptr<Raster>& raster, bool background);
  static bool RasteriseInBands(const std::shared_ptr<Raster>& raster, WorkerPool* pool, std::function<void()> publish);
  void Unwarm(const PictureKey& key);
  size_t DrawnBytes();
  const Picture* RasteriseNow(const PictureKey& key);
  Picture* Keep(const PictureKey& key, SDL_Surface* surface, bool opaque);
  // The same for a picture given as horizontal bands (row offset, surface), all its width.
  Picture* Keep(const PictureKey& key, std::vector<std::pair<int, SDL_Surface*>> bands, int width, int height, bool opaque);
  void Forget(const PictureKey& key);
  // Before a picture wanted last pass is kept: its file's sizes that only stood in for it then.
  void DropStandIns(const PictureKey& key);
  TTF_Font* Font(int pixels, bool bold);
  // Makes the textures of the list's texts now (they are otherwise made as the list is drawn).
  void PrepareTexts(const DrawList& list);
  void ReportOnce(const std::string& file, const std::string& error);
  double Now() const;

  SDL_Renderer* renderer_;
  PainterOptions options_;
  int maxTextureWidth_ = 0, maxTextureHeight_ = 0;  // 0: no limit
  Uint32 opaqueFormat_ = 0;                        // of opaque pictures' textures
  bool software_ = false;                          // the renderer draws on the processor
  TexturePtr white_;
  int outWidth_ = 0, outHeight_ = 0;
  bool clipOn_ = false;
  SDL_Rect clip_{};
  uint64_t pass_ = 0;
  uint64_t resized_ = 0;  // the last pass whose output size differed from the one before

  LruCache<PictureKey, Picture, PictureKeyHash> pictures_;
  std::unordered_map<std::string, std::vector<RasterSize>> sizesOf_;  // what pictures_ holds of each file
  std::unordered_set<std::string> drawnFiles_;                      // this pass
  std::unordered_map<PictureKey, std::shared_ptr<Raster>, PictureKeyHash> inFlight_;
  std::unordered_map<const void*, SizeTrack> tracks_;
  // What Warm asked for, the most wanted first; each leaves when a frame draws it.
  std::vector<PictureKey> warm_;
  std::vector<std::shared_ptr<Raster>> warmMade_;  // made for later, not yet textures
  // The regular and the bold face, each opened once (on a worker, while the first frame's pictures
  // are made) and set to the size each text asks for.
  struct Faces {
    FontPtr regular, bold;
    std::string error;  // why there are none
  };
  static Faces OpenFaces();
  const Faces& TheFaces();
  std::shared_ptr<std::atomic<bool>> facesClaimed_ = std::make_shared<std::atomic<bool>>(false);
  std::future<Faces> facesOpening_;
  Faces faces_;
  bool facesReady_ = false;
  int regularPixels_ = 0, boldPixels_ = 0;  // the size each face is set to
  LruCache<TextKey, Picture, TextKeyHash> texts_;
  LruCache<TurnKey, Turned, TurnKeyHash> turned_;
  uint64_t nextPictureId_ = 0;
  std::unordered_set<std::string> reported_;
  bool fontsReported_ = false;

  std::atomic<size_t> pictureLoads_{0};
  size_t textRenders_ = 0;
  size_t opaqueCopies_ = 0;
  size_t turnedCopies_ = 0;
  Color clearColor_{};
  bool clearPending_ = false;
  bool clearSkipped_ = false;
  std::shared_ptr<Finished> finished_ = std::make_shared<Finished>();
  // Last, so that it is stopped first: no worker is still running when the rest goes.
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace engine
