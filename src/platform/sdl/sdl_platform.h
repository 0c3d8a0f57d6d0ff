// The real window: an SDL2 backend for the engine that draws the frame's draw list, turns mouse,
// touch and keys into the engine's events, plays sound through SDL_mixer and saves screenshots.
#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/platform.h"
#include "engine/render/draw_list.h"
#include "platform/sdl/worker_pool.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Painter;
class InputTranslator;
class PadReader;
class MixerAudioOutput;

struct SdlOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  // Shrinks the window, keeping its shape, to fit the screen's usable area (less the desktop's
  // panels and the window's frame) when it would not; a size the player asked for is left as is.
  bool fitToScreen = false;
  bool vsync = true;
  unsigned rasterThreads = WorkerPool::ThreadsForThisMachine();  // 0: pictures are made on the main thread
  std::string title = "Tidy Rooms";
  // The smallest window the player can make; a smaller --size is allowed and becomes the minimum.
  int minWidth = 480, minHeight = 270;
  // The window's icon (an SVG or PNG file); none when empty or unreadable.
  std::string iconPath;
  // False where the host decides when the game is paused (the browser build: the page's own
  // visibility, not the canvas's focus).
  bool windowPauses = true;
};

// A frame read back from the renderer: RGBA bytes, rows from the top.
struct FrameImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Color At(int x, int y) const;  // each channel 0..1; transparent black outside the image
};

class SdlPlatform : public Platform {
 public:
  // nullptr and a message (that says to use --headless) when no display can be opened.
  static std::unique_ptr<SdlPlatform> Create(const SdlOptions& options, std::string* error);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  int ScreenWidth() const override { return drawableWidth_; }
  int ScreenHeight() const override { return drawableHeight_; }
  float Density() const override { return density_; }
  void PollEvents(std::vector<PlatformEvent>& out) override;
  void Present(const DrawList& list) override;
  bool NeedsRedraw() const override;
  // Before the first frame there is nothing to show meanwhile, so it waits (and helps) until the
  // pictures are ready; after that it only asks for them.
  bool PrepareFrame(const DrawList& list) override;
  bool WarmsArt() const override;
  void WarmArt(const std::vector<DrawList>& lists) override;
  AudioOutput& Audio() override { return *audio_; }
  void SetSleepTimeout(int value) override;
  void SetMultiTouch(bool enabled) override;
  bool OpenUrl(const std::string& url) override;
  // Pushed on SDL's own queue as a key event of the window, so that it comes back through the
  // translator as a pressed key would.
  bool QueueKey(int key, bool down) override;
  void Vibrate(int milliseconds) override {
    if (vibrator_) vibrator_(milliseconds);
  }
  // What makes the device buzz (the browser build sets one); none by default.
  void SetVibrator(std::function<void(int)> vibrator) { vibrator_ = std::move(vibrator); }

  // The last presented frame encoded as PNG; false with `error` set when there is none or it cannot
  // be encoded. Writing it to a file is the caller's.
  bool ScreenshotPng(std::string& png, std::string& error);
  // The last presented frame, drawn again and read back; false before the first frame.
  bool CaptureLastFrame(FrameImage& out);
  // Minimised or hidden: the app then sleeps instead of drawing.
  bool Hidden() const;
  // Waits for an event or the timeout, so that an idle hidden window never spins a core.
  void WaitForEvents(int ms);
  // While a new scene's first frame waits for its pictures: sleeps until one is done (a little
  // while at most), so that a loop which runs frames as fast as it can does not spin meanwhile.
  void WaitForArt();
  // Whether an event waits to be handled (input, a resize).
  bool EventsWaiting();
  // Waits for an event, or until NowSeconds() reaches `seconds` (infinity: until an event).
  void WaitForEventsUntil(double seconds);
  // Ends a wait for events early; safe from any thread.
  void WakeUp();
  // Waits for the sound library that the first frame began to open, and opens the device: a
  // scripted run, whose frames draw little, may otherwise end before it is there.
  void FinishOpeningSound();
  // Seconds since the window opened, from a monotonic clock.
  double NowSeconds() const;
  void ToggleFullscreen();  // F11 does this itself inside PollEvents
  void SetWindowSize(int width, int height);
  // How long the last Present spent drawing the list and handing the frame to the screen.
  double lastDrawSeconds() const { return lastDrawSeconds_; }
  double lastPresentSeconds() const { return lastPresentSeconds_; }
  bool Fullscreen() const;
  // The window's size the last time it was not full screen, in screen units (what a new window
  // is opened at), for the next start.
  int windowedWidth() const { return windowedWidth_; }
  int windowedHeight() const { return windowedHeight_; }

  std::string RendererName() const;
  const Painter& painter() const { return *painter_; }
  Painter& painter() { return *painter_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }

 private:
  SdlPlatform() = default;
  void UpdateSizes();
  void FitToScreen();
  bool PadEventsOrOthersWaiting();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool ttf_ = false;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<InputTranslator> input_;
  // Started after the first frame is shown: finding the pads is not worth a later first frame.
  std::unique_ptr<PadReader> pads_;
  std::unique_ptr<AudioOutput> audio_;
  MixerAudioOutput* mixer_ = nullptr;  // audio_, to open it after the first frame
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int windowedWidth_ = 0, windowedHeight_ = 0;
  float density_ = 1;
  uint64_t startCounter_ = 0;
  DrawList last_;
  bool presented_ = false;
  bool exposed_ = false;  // the window's pixels were lost since the last present
  // The window icon: its file until the first frame is shown, then made on a thread of its own.
  struct IconLoad {
    SDL_Surface* surface = nullptr;
    std::string error;
  };
  std::string iconPath_;
  std::future<IconLoad> icon_;
  void SetIconWhenMade();
  double lastDrawSeconds_ = 0, lastPresentSeconds_ = 0;
  std::function<void(int)> vibrator_;
};

}  // namespace engine
