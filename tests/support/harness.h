// Boots a headless engine for a test: its own seed, an in-memory preferences store, a log that
// keeps every line, and helpers that run frames and tap and drag through the real event system.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/engine.h"
#include "platform/headless/headless_platform.h"

namespace test {

class Harness {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  explicit Harness(uint64_t seed = 1, int width = 1280, int height = 720)
      : log(std::make_shared<engine::MemoryLogSink>()), platform(width, height) {
    engine::Random::Seed(seed);
    prefs = std::make_shared<engine::PrefsStore>();
    engine::Prefs::Use(prefs);
    engine::Log::AddSink(log);
    eng = std::make_unique<engine::Engine>(platform);
  }
  ~Harness() {
    eng.reset();
    engine::Log::RemoveSink(log);
  }

  engine::Engine& engine() { return *eng; }
  void Frames(int n) { eng->RunFrames(n, kDt); }
  // Runs whole frames until at least `s` seconds of game time have passed.
  void Seconds(float s) {
    double end = eng->time.time + s - 1e-6;
    while (eng->time.time < end) eng->Frame(kDt);
  }
  engine::Vec2 ScreenPointOf(const engine::SceneObject& o) { return eng->renderer().ScreenCenterOf(o); }
  void Press(engine::Vec2 p) { platform.PointerDown(p); Frames(1); }
  void Move(engine::Vec2 p) { platform.PointerMove(p); Frames(1); }
  void Release(engine::Vec2 p) { platform.PointerUp(p); Frames(1); }
  void Tap(engine::Vec2 p) { Press(p); Release(p); }
  void Tap(const engine::SceneObject& o) { Tap(ScreenPointOf(o)); }
  // Press at `from`, move in even steps over `seconds`, release at `to`.
  void Drag(engine::Vec2 from, engine::Vec2 to, float seconds = 0.25f) {
    Press(from);
    int steps = std::max(1, static_cast<int>(seconds / kDt + 0.5f));
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
    Release(to);
  }
  void KeyPress(engine::KeyCode k) {
    platform.KeyDown(static_cast<int>(k));
    Frames(1);
    platform.KeyUp(static_cast<int>(k));
  }
  bool Logged(const std::string& text) const { return log->Contains(text); }

  std::shared_ptr<engine::MemoryLogSink> log;
  std::shared_ptr<engine::PrefsStore> prefs;
  engine::HeadlessPlatform platform;
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace test
