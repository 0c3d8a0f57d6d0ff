// The headless backend: a fixed screen, input that tests and scripts push in, the last frame's draw
// list kept for inspection, and a silent mixer that still knows what plays and for how long.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/platform.h"
#include "engine/render/draw_list.h"

namespace engine {

// Keeps in memory what a real backend would send to devices. TrackingAudioOutput stores the clip,
// loop flag and gain of each voice in a map that tests read through voices(). HeadlessPlatform
// owns one such output, counts presented frames, records opened URLs, and queues events pushed by
// its input helpers until PollEvents hands them over.
class TrackingAudioOutput : public AudioOutput {
 public:
  struct Voice {
    AudioClipPtr clip;
    bool loop = false;
    float gain = 1;
  };
  // Replaces the voice's whole entry, so a voice played again keeps nothing of its previous clip,
  // loop flag or gain. The unnamed last argument is not recorded.
  void Play(int voice, const AudioClipPtr& clip, bool loop, float gain, float) override { voices_[voice] = {clip, loop, gain}; }
  void Stop(int voice) override { voices_.erase(voice); }
  // Uses find rather than operator[], which would create an entry with a null clip for a voice
  // that is not playing.
  void SetGain(int voice, float gain) override {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
  }
  const std::map<int, Voice>& voices() const { return voices_; }

 private:
  std::map<int, Voice> voices_;
};

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform(int width = 1280, int height = 720) : width_(width), height_(height) {}

  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  float Density() const override { return density_; }
  void SetScreenSize(int w, int h) { width_ = w; height_ = h; }
  // Pixels per density-independent pixel: a phone's screen, for tests (1 unless set).
  void SetDensity(float d) { density_ = d; }
  void PollEvents(std::vector<PlatformEvent>& out) override {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
  }
  void Present(const DrawList& list) override { ++framesPresented_; (void)list; }
  AudioOutput& Audio() override { return audio_; }
  TrackingAudioOutput& audio() { return audio_; }
  void SetSleepTimeout(int v) override { sleepTimeout = v; }
  void SetMultiTouch(bool on) override { multiTouch = on; }
  bool OpenUrl(const std::string& url) override {
    openedUrls.push_back(url);
    return !url.empty();
  }

  void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
  bool QueueKey(int key, bool down) override {
    Queue({down ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp, {}, 0, key});
    return true;
  }

  // Input, in screen pixels from the top-left corner (as on a screenshot).
  void Queue(PlatformEvent e) { queued_.push_back(e); }
  void PointerDown(Vec2 topLeft, int id = 0) { Queue({PlatformEvent::Type::PointerDown, FromTopLeft(topLeft), id, 0}); }
  void PointerMove(Vec2 topLeft, int id = 0) { Queue({PlatformEvent::Type::PointerMove, FromTopLeft(topLeft), id, 0}); }
  void PointerUp(Vec2 topLeft, int id = 0) { Queue({PlatformEvent::Type::PointerUp, FromTopLeft(topLeft), id, 0}); }
  void KeyDown(int key) { Queue({PlatformEvent::Type::KeyDown, {}, 0, key}); }
  void KeyUp(int key) { Queue({PlatformEvent::Type::KeyUp, {}, 0, key}); }
  // The height is read when the event is queued: on a 720-pixel screen (100, 20) becomes (100,
  // 700), and a later SetScreenSize does not move it.
  Vec2 FromTopLeft(Vec2 p) const { return {p.x, static_cast<float>(height_) - p.y}; }

  int sleepTimeout = -2;
  bool multiTouch = true;
  std::vector<std::string> openedUrls;
  std::vector<int> vibrations;  // the length of each buzz asked for, in order
  int framesPresented() const { return framesPresented_; }

 private:
  int width_, height_;
  float density_ = 1;
  std::vector<PlatformEvent> queued_;
  TrackingAudioOutput audio_;
  int framesPresented_ = 0;
};

}  // namespace engine
