// The pictures of files as textures, for the painter to draw from: at which sizes each file is
// kept (the size it is drawn at; steps of it while that size animates), what goes first when the
// bound is passed, the pictures asked of the workers and made into textures as they come back,
// and the pictures made ahead for a scene shown later (warm-up).
#pragma once
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/sdl/lru_cache.h"
#include "platform/sdl/texture.h"
#include "platform/sdl/worker_pool.h"

namespace engine {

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

struct PictureKey {
  std::string file;
  int width = 0, height = 0;  // the raster size of an SVG; 0 × 0 for a decoded image
  bool operator==(const PictureKey&) const = default;
};
struct PictureKeyHash {
  size_t operator()(const PictureKey& k) const;
};

class PictureCache {
 public:
  struct Setup {
    int maxTextureWidth = 0, maxTextureHeight = 0;  // pictures are cut into tiles beyond this; 0: no limit
    Uint32 opaqueFormat = 0;                        // of opaque pictures' textures
    size_t maxBytes = 0;                            // the bound; what the last pass drew always stays
  };
  // Pictures are made on `pool`'s threads (or, with none, where the pool is run).
  PictureCache(SDL_Renderer* renderer, WorkerPool& pool, Setup setup);
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // A pass (a frame drawn, or prepared): `resized` when the window's size changed since the last.
  // Pictures come back from the workers at its start; `spread`: those made for later a few a pass.
  void BeginPass(uint64_t pass, bool spread, bool resized);
  void TakeFinished(bool spread);
  // After a pass: superseded sizes go, then what is beyond the bound, then what is no longer drawn.
  void EndPass();

  // The key a picture drawn at w × h screen pixels is kept under. `source` (the object drawing it;
  // may be null) lets the cache see whether its size is animating; `track` notes this pass's size.
  PictureKey KeyFor(const std::string& file, const void* source, float width, float height, bool track);
  // The picture at exactly that key, marked as drawn; nullptr when it is not kept.
  Picture* Ready(const PictureKey& key);
  // The kept size of the same picture nearest to the one wanted, to draw until that is ready.
  const Picture* Nearest(const PictureKey& key);
  // Asks the workers for the picture (again ahead of the rest if it was being made for later).
  void Ask(const PictureKey& key);
  // Makes the picture on this thread now; nullptr when it cannot be loaded.
  const Picture* RasteriseNow(const PictureKey& key);
  // This pass draws some size of the file.
  void Drawn(const std::string& file) { drawnFiles_.insert(file); }
  // The file could not be loaded (reported once); it is drawn as a box.
  bool Failed(const std::string& file) const { return reported_.count(file) != 0; }
  // Whether the window's size has held long enough for pictures to be made at the sizes it gives.
  bool SizeSettled() const;
  // Waits up to `ms` for a picture to come back from the workers.
  void WaitForFinished(int ms);

  // Pictures wanted later, the most wanted first, with what each would cost: as many are made as
  // fit in the bound beside what is drawn now (Painter::Warm).
  void Warm(std::vector<PictureKey> wanted, const std::vector<size_t>& wantedBytes);
  size_t warmCount() const { return warm_.size(); }
  size_t warmPending() const;

  // Everything goes (the renderer lost its textures).
  void Clear();

  size_t loads() const { return pictureLoads_.load(); }
  size_t bytes() const { return pictures_.cost(); }
  size_t count() const { return pictures_.size(); }
  size_t inFlight() const { return inFlight_.size(); }

 private:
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
  // The drawn size of what one source (an object) draws, to tell whether it is animating.
  struct SizeTrack {
    RasterSize size;
    uint64_t changed = 0;  // the pass its size last changed; 0: never
    uint64_t seen = 0;
    size_t file = 0;  // the hash of the picture's file
  };

  void Post(const std::shared_ptr<Raster>& raster, bool background);
  static bool RasteriseInBands(const std::shared_ptr<Raster>& raster, WorkerPool* pool, std::function<void()> publish);
  void Unwarm(const PictureKey& key);
  size_t DrawnBytes();
  // Takes the surface (and frees it); the kept picture, or nullptr when no texture could be made.
  Picture* Keep(const PictureKey& key, SDL_Surface* surface, bool opaque);
  // The same for a picture given as horizontal bands (row offset, surface), all its width.
  Picture* Keep(const PictureKey& key, std::vector<std::pair<int, SDL_Surface*>> bands, int width, int height, bool opaque);
  void Forget(const PictureKey& key);
  // Before a picture wanted last pass is kept: its file's sizes that only stood in for it then.
  void DropStandIns(const PictureKey& key);
  void ReportOnce(const std::string& file, const std::string& error);

  SDL_Renderer* renderer_;
  WorkerPool& pool_;
  Setup setup_;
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
  uint64_t nextPictureId_ = 0;
  std::unordered_set<std::string> reported_;
  std::atomic<size_t> pictureLoads_{0};
  std::shared_ptr<Finished> finished_ = std::make_shared<Finished>();
};

}  // namespace engine
