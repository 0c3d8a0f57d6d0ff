// Keeping pictures as textures: the sizes of each file, the bound, the workers' pictures as they
// come back, and those made ahead for later.
#include "platform/sdl/picture_cache.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "platform/sdl/svg_raster.h"

namespace engine {

namespace {

// A picture whose drawn size changed within this many passes counts as animating.
constexpr uint64_t kSettlePasses = 12;
// Another size of a picture drawn now goes when it has not been drawn for this many passes: during
// a resize, or a scale animation, no more than a couple of sizes of a picture are kept.
constexpr uint64_t kSupersededPasses = 2;
// The window's size must hold this many passes before pictures are made at the sizes it gives.
constexpr uint64_t kResizeSettlePasses = 4;
constexpr uint64_t kTrackPasses = 120;
constexpr int64_t kMaxRasterPixels = int64_t{8192} * 4096;
// Pictures made for later become textures at most this many bytes a pass (and at least one).
constexpr size_t kWarmTextureBytesPerPass = size_t{4} << 20;
// Pictures of this many pixels or more are shared out in bands, of at least this many rows each.
constexpr int64_t kBandPixels = 512 * 512;
constexpr int kMinBandRows = 64;
// Each band parses and flattens the whole picture again (about a third of the cost of a picture
// like a room's), so more bands than this buy little time and cost much work.
constexpr int64_t kMaxBands = 4;

bool EndsWithSvg(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return ext == ".svg";
}

}  // namespace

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

size_t PictureKeyHash::operator()(const PictureKey& k) const {
  return HashCombine(HashCombine(std::hash<std::string>()(k.file), static_cast<size_t>(k.width)), static_cast<size_t>(k.height));
}

PictureCache::Raster::~Raster() {
  if (surface) SDL_FreeSurface(surface);
  for (auto& [y, band] : bands) SDL_FreeSurface(band);
}

PictureCache::PictureCache(SDL_Renderer* renderer, WorkerPool& pool, Setup setup)
    : renderer_(renderer),
      pool_(pool),
      setup_(setup),
      // Bounded by hand in EndPass, which never drops what the frame just drew.
      pictures_(SIZE_MAX) {}

void PictureCache::Clear() {
  pictures_.Clear();
  warm_.clear();
  sizesOf_.clear();
}

void PictureCache::BeginPass(uint64_t pass, bool spread, bool resized) {
  pass_ = pass;
  drawnFiles_.clear();
  TakeFinished(spread);
  // Pictures made for later count as drawn, so that neither the superseded sizes nor the bound
  // take them before what is really old.
  for (const PictureKey& key : warm_)
    if (Picture* p = pictures_.Find(key)) p->lastDrawn = pass_;
  if (resized) resized_ = pass_;
}

bool PictureCache::SizeSettled() const { return resized_ + kResizeSettlePasses <= pass_; }

void PictureCache::WaitForFinished(int ms) {
  std::unique_lock lock(finished_->mutex);
  finished_->ready.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !finished_->rasters.empty(); });
}

void PictureCache::TakeFinished(bool spread) {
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
Picture* PictureCache::Keep(const PictureKey& key, SDL_Surface* surface, bool opaque) {
  int width = surface->w, height = surface->h;
  return Keep(key, {{0, surface}}, width, height, opaque);
}

Picture* PictureCache::Keep(const PictureKey& key, std::vector<std::pair<int, SDL_Surface*>> bands, int width, int height, bool opaque) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.opaque = opaque;
  picture.id = ++nextPictureId_;
  picture.lastDrawn = picture.lastWanted = pass_;
  int tileW = setup_.maxTextureWidth > 0 ? setup_.maxTextureWidth : width;
  int tileH = setup_.maxTextureHeight > 0 ? setup_.maxTextureHeight : height;
  bool plain = opaque && setup_.opaqueFormat != kTextureFormat;
  std::string error;
  // The textures first (one, or tiles where the renderer has a limit), whatever the bands: a
  // picture drawn scaled must be one texture, or its tiles' edges would show.
  for (int y = 0; y < height && error.empty(); y += tileH) {
    for (int x = 0; x < width && error.empty(); x += tileW) {
      SDL_Rect part{x, y, std::min(tileW, width - x), std::min(tileH, height - y)};
      // An opaque picture in the window's format: the same bytes, less the alpha byte.
      SDL_Texture* t = SDL_CreateTexture(renderer_, plain ? setup_.opaqueFormat : kTextureFormat,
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

void PictureCache::DropStandIns(const PictureKey& key) {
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

void PictureCache::Forget(const PictureKey& key) {
  pictures_.Erase(key);
  auto it = sizesOf_.find(key.file);
  if (it == sizesOf_.end()) return;
  std::erase(it->second, RasterSize{key.width, key.height});
  if (it->second.empty()) sizesOf_.erase(it);
}

void PictureCache::EndPass() {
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
  while (pictures_.cost() > setup_.maxBytes) {
    const PictureKey* oldest = pictures_.OldestKey();
    if (!oldest || pictures_.Peek(*oldest)->lastDrawn + 1 >= pass_) break;
    PictureKey key = *oldest;
    Forget(key);
  }
  // Still beyond it: the pictures made for later give way, the least wanted first.
  while (pictures_.cost() > setup_.maxBytes && !warm_.empty()) {
    PictureKey key = std::move(warm_.back());
    warm_.pop_back();
    if (pictures_.Peek(key)) Forget(key);
    if (auto it = inFlight_.find(key); it != inFlight_.end() && it->second->warm) {
      it->second->cancelled = true;
      inFlight_.erase(it);
    }
  }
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

PictureKey PictureCache::KeyFor(const std::string& file, const void* source, float width, float height, bool track) {
  PictureKey key{file, 0, 0};
  if (!EndsWithSvg(key.file)) return key;
  RasterSize exact = ExactRasterSize(width, height);
  bool animating = false;
  if (source) {
    const size_t fileHash = std::hash<std::string>()(file);
    auto [it, added] = tracks_.try_emplace(source, SizeTrack{exact, 0, pass_, fileHash});
    SizeTrack& t = it->second;
    // Another picture from the same source is not the old one resized: most often it is another
    // object made where a destroyed one lay, which must not inherit that one's sizes.
    if (!added && t.file != fileHash) t = SizeTrack{exact, 0, pass_, fileHash};
    else if (track && !added) {
      if (t.size != exact) {
        t.size = exact;
        // A new window size is not an animation: the picture's size then settles with the window's.
        if (resized_ != pass_) t.changed = pass_;
      }
      t.seen = pass_;
    }
    animating = t.changed != 0 && t.changed + kSettlePasses > pass_;
  }
  RasterSize r = animating ? AnimatedRasterSize(width, height) : exact;
  key.width = r.width;
  key.height = r.height;
  return key;
}

Picture* PictureCache::Ready(const PictureKey& key) {
  Picture* p = pictures_.Find(key);
  if (p) p->lastDrawn = p->lastWanted = pass_;
  if (p && !warm_.empty()) Unwarm(key);  // drawn now, it is kept as every drawn picture is
  return p;
}

void PictureCache::Unwarm(const PictureKey& key) { std::erase(warm_, key); }

// What the pictures drawn in the last pass cost, those made for later not counted.
size_t PictureCache::DrawnBytes() {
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

void PictureCache::Warm(std::vector<PictureKey> wanted, const std::vector<size_t>& wantedBytes) {
  // As many as fit in the cache's bound beside what is drawn now; made later, the others would
  // only push out what is wanted sooner.
  size_t drawn = DrawnBytes();
  size_t room = setup_.maxBytes > drawn ? setup_.maxBytes - drawn : 0;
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

size_t PictureCache::warmPending() const {
  size_t n = 0;
  for (const PictureKey& key : warm_) n += inFlight_.count(key);
  return n;
}

// The kept size of the same picture nearest to the one wanted (a larger one first, as it scales
// down better), to draw until the wanted one is ready.
const Picture* PictureCache::Nearest(const PictureKey& key) {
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

void PictureCache::Ask(const PictureKey& key) {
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

void PictureCache::Post(const std::shared_ptr<Raster>& raster, bool background) {
  std::shared_ptr<Finished> finished = finished_;
  std::atomic<size_t>* loads = &pictureLoads_;
  WorkerPool* pool = &pool_;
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
    raster->surface = LoadPicture(raster->key.file, raster->key.width, raster->key.height, raster->error);
    raster->opaque = IsOpaque(raster->surface);
    publish();
  };
  if (background) pool->PostBackground(std::move(job));
  else pool->Post(std::move(job));
}

// Reads the file and posts one job per band; the last band to finish publishes the picture. False
// (and nothing posted) when the file is not one to cut into bands.
bool PictureCache::RasteriseInBands(const std::shared_ptr<Raster>& raster, WorkerPool* pool, std::function<void()> publish) {
  struct Bands {
    SvgBands plan;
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
  auto bands = std::make_shared<Bands>();
  if (!PlanBands(text, raster->key.width, raster->key.height, bands->plan)) return false;
  int fullH = bands->plan.fullHeight;
  int count = static_cast<int>(std::min<int64_t>({pool->threads() + 1, kMaxBands, std::max<int64_t>(1, fullH / kMinBandRows)}));
  bands->left = count;
  bands->parts.assign(static_cast<size_t>(count), {0, nullptr});
  for (int i = 0; i < count; ++i) {
    int y0 = fullH * i / count, y1 = fullH * (i + 1) / count;
    // Ahead of the pictures not yet begun: this one is wanted as much, and half made is no use.
    pool->PostFirst([raster, bands, publish, i, y0, y1] {
      std::string bandError;
      if (!raster->cancelled && !bands->failed) {
        SDL_Surface* band = RasteriseBand(bands->plan, y0, y1, bandError);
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
        if (bands->plan.BandsAreRows()) {
          // The bands go into the texture as they are.
          raster->bands = std::move(bands->parts);
          bands->parts.clear();
          raster->opaque = bands->opaque;
        } else {
          // Fitted to the box from the whole, which is put together first.
          raster->surface = JoinBands(bands->plan, bands->parts, raster->error);
          raster->opaque = IsOpaque(raster->surface);
        }
      }
      publish();
    });
  }
  return true;
}

const Picture* PictureCache::RasteriseNow(const PictureKey& key) {
  std::string error;
  SDL_Surface* s = LoadPicture(key.file, key.width, key.height, error);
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

void PictureCache::ReportOnce(const std::string& file, const std::string& error) {
  if (!reported_.insert(file).second) return;
  Log::Error("Couldn't load the picture '" + file + "': " + error + "; drawing a magenta box instead");
}

}  // namespace engine
