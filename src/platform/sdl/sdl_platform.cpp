// The window, its renderer and the device services around it.
#include "platform/sdl/sdl_platform.h"

#include <chrono>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/sdl_pads.h"

namespace engine {

namespace {

// A frame waiting for its pictures looks again at least this often.
constexpr int kArtWaitMs = 5;

// SDL keeps one video state per process, so the backend allows one window at a time.
bool gWindowOpen = false;

std::string SdlError() {
  const char* e = SDL_GetError();
  return e && *e ? std::string(e) : std::string("unknown error");
}

bool WantsSoftwareRenderer() {
  const char* wanted = std::getenv("SDL_RENDER_DRIVER");
  if (wanted && std::strcmp(wanted, "software") == 0) return true;
  const char* video = SDL_GetCurrentVideoDriver();
  // Without a real display there is no GPU to speak of, and software is what the pixels should be.
  return video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0);
}

int SoftwareDriverIndex() {
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
  }
  return -1;
}

}  // namespace

Color FrameImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return Color::Rgba8(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

namespace {
// True when SDL chose its offscreen driver without the user naming it in SDL_VIDEODRIVER.
bool FellBackToOffscreen() {
  const char* current = SDL_GetCurrentVideoDriver();
  if (!current || SDL_strcasecmp(current, "offscreen") != 0) return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !asked || !SDL_strcasestr(asked, "offscreen");
}

bool AbsolutePath(const char* s) { return s && s[0] == '/'; }

// The part of the first screen that windows may use (without the desktop's panels); empty when
// SDL cannot say.
SDL_Rect UsableArea() {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return {0, 0, 0, 0};
  return r;
}

// Shrinks width × height, keeping its shape, to fit inside `area`; true when it had to.
bool FitInside(const SDL_Rect& area, int& width, int& height) {
  if (area.w <= 0 || area.h <= 0 || (width <= area.w && height <= area.h)) return false;
  const double scale = std::min(static_cast<double>(area.w) / width, static_cast<double>(area.h) / height);
  const int fitW = std::max(1, static_cast<int>(width * scale)), fitH = std::max(1, static_cast<int>(height * scale));
  Log::Info("Window: " + std::to_string(width) + "x" + std::to_string(height) + " does not fit the screen's usable " +
            std::to_string(area.w) + "x" + std::to_string(area.h) + "; it opens at " + std::to_string(fitW) + "x" + std::to_string(fitH));
  width = fitW;
  height = fitH;
  return true;
}

// The Wayland client library cannot find a compositor without WAYLAND_SOCKET, an absolute
// WAYLAND_DISPLAY or a runtime folder, and says so on stderr itself before SDL moves on: a line
// about XDG_RUNTIME_DIR ahead of the game's own, on any machine without a display.
bool WaylandCannotConnect() {
  if (SDL_getenv("WAYLAND_SOCKET")) return false;
  if (AbsolutePath(SDL_getenv("WAYLAND_DISPLAY"))) return false;
  return !AbsolutePath(SDL_getenv("XDG_RUNTIME_DIR"));
}

// Unless the user named a video driver, SDL tries each of its own in turn. When Wayland cannot be
// reached it is left out of that list, and so are the drivers that show nothing (which SDL would
// fall back to), so that no display means one failure and one line: the game's. True when the
// list was chosen here.
bool ChooseVideoDrivers() {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) || !WaylandCannotConnect()) return false;
  std::string drivers;
  for (int i = 0, n = SDL_GetNumVideoDrivers(); i < n; ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name) continue;
    bool unseen = SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 || SDL_strcasecmp(name, "evdev") == 0;
    if (unseen || SDL_strcasecmp(name, "wayland") == 0) continue;
    drivers += (drivers.empty() ? "" : ",") + std::string(name);
  }
  // An empty list would mean "the default" to SDL; none that can show anything means no display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "none" : drivers.c_str());
  return true;
}
}  // namespace

namespace {
// Pixels per density-independent pixel: the drawable's pixels per window point (a high-density
// screen, or a browser's device pixels per CSS pixel), or the display's dots per inch over 96 where
// that says more. A display that reports no believable density counts as an ordinary one.
float DensityOf(SDL_Window* window, int windowHeight, int drawableHeight) {
  constexpr float kOrdinaryDpi = 96, kLeastDpi = 48, kMostDpi = 640;
  float density = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
  float ddpi = 0, hdpi = 0, vdpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) == 0 && vdpi >= kLeastDpi && vdpi <= kMostDpi)
    density = std::max(density, vdpi / kOrdinaryDpi);
  return std::max(density, 1e-3f);
}
}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return nullptr;
  };
  if (gWindowOpen) return fail("a window is already open in this process");
#ifdef __GLIBC__
  // Pictures are megabytes each and are made on the workers: with a fixed threshold the C library
  // hands such blocks back to the system when freed, instead of keeping them in each thread's heap
  // (which grows by a window's worth of pictures with every resize).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // Touch and mouse each come once, as themselves.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The screen sleeps as the system says until the game asks otherwise.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A pad is heard only while the window has the focus, as the game runs only then; where the host
  // decides instead (a page, visible whatever has the focus in it), it is heard while the game runs.
  if (!options.windowPauses) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The name the desktop shows for the game (in the sound mixer, for one).
  SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
  const bool chosen = ChooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::string why = chosen ? std::string("no display") : SdlError();
    SDL_Quit();
    if (chosen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return fail("cannot open a window (" + why + "); with no display, run with --headless");
  }
  // With no display SDL falls back to its offscreen driver, and the game would run unseen for ever.
  // Only a user who asked for that driver by name gets it.
  if (FellBackToOffscreen()) {
    SDL_Quit();
    return fail("cannot open a window (no display); with no display, run with --headless");
  }
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  gWindowOpen = true;
  int width = std::max(1, options.width), height = std::max(1, options.height);
  if (options.fitToScreen) FitInside(UsableArea(), width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!p->window_) return fail("cannot open a window (" + SdlError() + "); with no display, run with --headless");
  SDL_SetWindowMinimumSize(p->window_, std::max(1, std::min(options.minWidth, width)), std::max(1, std::min(options.minHeight, height)));
  p->windowedWidth_ = width;
  p->windowedHeight_ = height;
  if (options.fitToScreen) p->FitToScreen();
  // The icon is made after the first frame is shown, off this thread: it is not worth a delay.
  p->iconPath_ = options.iconPath;
  Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  bool software = WantsSoftwareRenderer();
  // Otherwise SDL backs a software window with a GL texture of its own, which on the offscreen
  // driver means starting a GL rasteriser and its threads for every window.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!software) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, SoftwareDriverIndex(), SDL_RENDERER_SOFTWARE | vsync);
  if (!p->renderer_) return fail("cannot draw in the window (" + SdlError() + "); run with --headless");
  if (TTF_Init() == 0) p->ttf_ = true;
  else Log::Error("Text cannot be drawn: " + SdlError());
  IMG_Init(IMG_INIT_PNG);
  PainterOptions po;
  po.threads = options.rasterThreads;
  p->painter_ = std::make_unique<Painter>(p->renderer_, po);
  p->input_ = std::make_unique<InputTranslator>();
  p->input_->SetWindowPauses(options.windowPauses);
  p->pads_ = std::make_unique<PadReader>();
  // Sound is opened after the first frame (see Present): until then what is played is kept.
  auto mixer = std::make_unique<MixerAudioOutput>(MixerAudioOutput::Opening::Later);
  p->mixer_ = mixer.get();
  p->audio_ = std::move(mixer);
  p->startCounter_ = SDL_GetPerformanceCounter();
  p->UpdateSizes();
  char density[32];
  std::snprintf(density, sizeof density, "%.2f", p->density_);
  Log::Info("Window: " + std::to_string(p->drawableWidth_) + "x" + std::to_string(p->drawableHeight_) + " pixels (" + density +
            " per density-independent pixel), " + p->RendererName() + " renderer on the " + std::string(SDL_GetCurrentVideoDriver()) +
            " video driver");
  return p;
}

SdlPlatform::~SdlPlatform() {
  if (icon_.valid()) SDL_FreeSurface(icon_.get().surface);
  last_ = DrawList{};
  painter_.reset();
  audio_.reset();
  pads_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (ttf_) TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  gWindowOpen = false;
}

// The window manager's frame counts against the usable area too; it is known once the window is.
void SdlPlatform::FitToScreen() {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (Fullscreen() || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
  SDL_Rect area = UsableArea();
  area.w -= left + right;
  area.h -= top + bottom;
  int w = windowedWidth_, h = windowedHeight_;
  if (!FitInside(area, w, h)) return;
  SDL_SetWindowSize(window_, w, h);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  windowedWidth_ = w;
  windowedHeight_ = h;
}

void SdlPlatform::UpdateSizes() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (!Fullscreen() && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0 && ww > 0 && wh > 0) {
    windowedWidth_ = ww;
    windowedHeight_ = wh;
  }
  if (SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0 || dw <= 0 || dh <= 0) {
    dw = ww;
    dh = wh;
  }
  drawableWidth_ = dw;
  drawableHeight_ = dh;
  density_ = DensityOf(window_, wh, dh);
  input_->SetSizes(ww, wh, dw, dh);
}

void SdlPlatform::PollEvents(std::vector<PlatformEvent>& out) {
  if (mixer_->waiting()) mixer_->OpenWhenReady();
  UpdateSizes();
  if (presented_ && !pads_->started()) pads_->Start();
  // What a wait for events already took from the queue comes first.
  pads_->TakeEvents(out);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (PadReader::IsPadEvent(e.type)) {
      pads_->Translate(e, out);
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
    if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) painter_->DropTextures();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
    if (input_->Translate(e, out) == InputTranslator::Action::ToggleFullscreen) ToggleFullscreen();
  }
}

bool SdlPlatform::PrepareFrame(const DrawList& list) {
  if (!presented_) {
    painter_->PrepareAndWait(list);
    return true;
  }
  return painter_->Prepare(list);
}

bool SdlPlatform::WarmsArt() const { return painter_->warms(); }

void SdlPlatform::WarmArt(const std::vector<DrawList>& lists) { painter_->Warm(lists); }

void SdlPlatform::Present(const DrawList& list) {
  uint64_t start = SDL_GetPerformanceCounter();
  painter_->Draw(list);
  uint64_t drawn = SDL_GetPerformanceCounter();
  SDL_RenderPresent(renderer_);
  double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  lastDrawSeconds_ = static_cast<double>(drawn - start) / frequency;
  lastPresentSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - drawn) / frequency;
  // Kept so that a screenshot shows exactly this frame, whatever the renderer does with its buffers.
  last_ = list;
  presented_ = true;
  exposed_ = false;
  SetIconWhenMade();
  mixer_->StartOpening();
}

bool SdlPlatform::NeedsRedraw() const { return !presented_ || exposed_ || !painter_->Settled(); }

void SdlPlatform::SetIconWhenMade() {
  if (!iconPath_.empty()) {
    std::string path = std::move(iconPath_);
    iconPath_.clear();
    icon_ = std::async(std::launch::async, [path] {
      IconLoad made;
      made.surface = IMG_Load(path.c_str());
      if (!made.surface) made.error = "The window icon " + path + " cannot be read: " + SdlError();
      return made;
    });
    return;
  }
  if (!icon_.valid() || icon_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  IconLoad made = icon_.get();
  if (made.surface) {
    SDL_SetWindowIcon(window_, made.surface);
    SDL_FreeSurface(made.surface);
  } else {
    Log::Warning(made.error);
  }
}

bool SdlPlatform::CaptureLastFrame(FrameImage& out) {
  if (!presented_) return false;
  // Drawn again into the back buffer and read before any present: that buffer is defined on
  // every renderer, which the one just shown is not. A picture still being made is waited for,
  // so that the picture saved is the frame in full.
  painter_->PrepareAndWait(last_);
  painter_->Draw(last_);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
    Log::Error("Couldn't read the frame back: " + SdlError());
    return false;
  }
  return true;
}

namespace {

// An SDL stream that appends what is written to a string.
size_t AppendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
  return count;
}
int CloseStringStream(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool SdlPlatform::ScreenshotPng(std::string& png, std::string& error) {
  png.clear();
  FrameImage frame;
  if (!CaptureLastFrame(frame)) {
    error = "no frame has been drawn";
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.rgba.data(), frame.width, frame.height, 32, frame.width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SdlError();
    return false;
  }
  SDL_RWops* out = SDL_AllocRW();
  if (!out) {
    SDL_FreeSurface(surface);
    error = SdlError();
    return false;
  }
  out->type = SDL_RWOPS_UNKNOWN;
  out->write = AppendToString;
  out->close = CloseStringStream;
  out->hidden.unknown.data1 = &png;
  bool ok = IMG_SavePNG_RW(surface, out, 1) == 0;
  SDL_FreeSurface(surface);
  if (!ok) error = SdlError();
  return ok;
}

void SdlPlatform::SetSleepTimeout(int value) {
  if (value == -1) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void SdlPlatform::SetMultiTouch(bool enabled) { input_->SetMultiTouch(enabled); }

bool SdlPlatform::QueueKey(int key, bool down) {
  const SDL_Keycode sym = InputTranslator::SdlKeyOf(key);
  if (sym == SDLK_UNKNOWN) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window_ ? SDL_GetWindowID(window_) : 0;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  return SDL_PushEvent(&e) == 1;
}

bool SdlPlatform::OpenUrl(const std::string& url) {
  if (url.empty()) {
    Log::Error("No link to open: the link is empty");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("Couldn't open the link '" + url + "': " + SdlError());
    return false;
  }
  return true;
}

bool SdlPlatform::Hidden() const {
  Uint32 flags = SDL_GetWindowFlags(window_);
  return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SdlPlatform::WaitForEvents(int ms) {
  // Hidden before any frame was shown: the sound need not wait for one.
  mixer_->StartOpening();
  WaitForEventsUntil(NowSeconds() + std::max(0, ms) / 1000.0);
}

bool SdlPlatform::PadEventsOrOthersWaiting() {
  // A pad's events that give nothing new (a stick trembling at rest) are taken out here, so that
  // they do not count as input.
  if (pads_->DrainQueue() || pads_->keeps()) return true;
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

bool SdlPlatform::EventsWaiting() {
  SDL_PumpEvents();
  return PadEventsOrOthersWaiting();
}

void SdlPlatform::WaitForEventsUntil(double seconds) {
  // Drivers without a display have no way to wait for an event: SDL would then look for one every
  // millisecond. Nothing comes on them but a quit (a signal), which is looked for a few times a
  // second.
  const char* video = SDL_GetCurrentVideoDriver();
  const bool canWait = !(video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0));
  constexpr double kLookSeconds = 0.25;
  // With a pad open SDL cannot wait either: it looks at the pad every millisecond, and a stick that
  // trembles at rest, new news each time, would end every wait at once. The pads and the queue are
  // looked at every 8 ms instead (within half a frame), an eighth as often as SDL would.
  constexpr double kPadLookSeconds = 0.008;
  if (pads_->keeps()) return;
  for (;;) {
    const double left = seconds - NowSeconds();
    if (left <= 0) return;
    if (pads_->count() > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, kPadLookSeconds)));
      SDL_PumpEvents();
      if (PadEventsOrOthersWaiting()) return;
    } else if (canWait) {
      // Whole milliseconds, rounded up so that the wait never ends just before its time.
      const int ms = left > 3600 ? 3600 * 1000 : static_cast<int>(std::ceil(left * 1000));
      if (SDL_WaitEventTimeout(nullptr, ms) != 0 && PadEventsOrOthersWaiting()) return;
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, kLookSeconds)));
      SDL_PumpEvents();
      if (PadEventsOrOthersWaiting()) return;
    }
  }
}

void SdlPlatform::WakeUp() {
  // SDL's queue may be written from any thread; the event itself means nothing to the input.
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
}

void SdlPlatform::WaitForArt() { painter_->WaitForPictures(kArtWaitMs); }

void SdlPlatform::FinishOpeningSound() {
  if (mixer_->waiting()) mixer_->OpenWhenReady(true);
}

double SdlPlatform::NowSeconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlPlatform::Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlPlatform::ToggleFullscreen() {
  Uint32 mode = Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, mode) != 0) Log::Warning("Couldn't switch full screen: " + SdlError());
  UpdateSizes();
}

void SdlPlatform::SetWindowSize(int width, int height) {
  if (Fullscreen()) return;
  SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
  UpdateSizes();
}

std::string SdlPlatform::RendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

}  // namespace engine
