// A new scene is first shown only once the platform has its pictures: meanwhile time stands still,
// no hook runs, input is dropped (a quit is not), and the frame before stays on screen.
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "platform/headless/headless_platform.h"

using namespace engine;

namespace {

// Ready only after `busy` more asks.
struct SlowArtPlatform : HeadlessPlatform {
  int busy = 0;
  int asks = 0;
  bool PrepareFrame(const DrawList&) override {
    ++asks;
    return busy-- <= 0;
  }
};

struct Counter : Component {
  std::string_view TypeName() const override { return "Counter"; }
  void Start() override { ++starts; }
  double NextActiveTime(double now) const override { return now; }
  void Update() override { ++updates; }
  int starts = 0, updates = 0;
};

TEST(ArtWaitTest, ANewSceneWaitsForItsPicturesWithTheClockStopped) {
  SlowArtPlatform platform;
  Engine e(platform);
  Counter* counter = nullptr;
  e.RegisterScene("A", [](Engine& en) { en.CreateObject("InA"); });
  e.RegisterScene("B", [&](Engine& en) { counter = &en.CreateObject("InB").AddComponent<Counter>(); });
  e.LoadSceneNow("A");
  e.RunFrames(2, 0.1f);
  EXPECT_EQ(platform.asks, 1) << "only a scene's first frame waits";

  e.LoadScene("B");
  platform.busy = 3;
  e.Frame(0.1f);  // builds B and runs its first frame, which is not shown
  ASSERT_NE(counter, nullptr);
  EXPECT_TRUE(e.WaitingForArt());
  double time = e.time.time;
  uint64_t frames = e.time.frameCount;
  int presented = platform.framesPresented();
  platform.PointerDown({10, 10});
  e.Frame(0.1f);
  e.Frame(0.1f);
  EXPECT_TRUE(e.WaitingForArt());
  EXPECT_EQ(e.time.time, time);
  EXPECT_EQ(e.time.frameCount, frames);
  EXPECT_EQ(counter->starts, 1);
  EXPECT_EQ(counter->updates, 1);
  EXPECT_EQ(platform.framesPresented(), presented) << "the last frame of A stays";
  e.Frame(0.1f);  // ready: B's frame is shown, still without running a game step
  EXPECT_FALSE(e.WaitingForArt());
  EXPECT_EQ(platform.framesPresented(), presented + 1);
  EXPECT_EQ(counter->updates, 1);
  EXPECT_FALSE(e.input.pointerHeld) << "the press made while waiting was dropped";
  e.Frame(0.1f);
  EXPECT_EQ(counter->updates, 2);
  EXPECT_NEAR(e.time.time, time + 0.1, 1e-6);

  // A quit made while waiting is kept.
  e.LoadScene("A");
  platform.busy = 100;
  e.Frame(0.1f);
  platform.Queue({PlatformEvent::Type::Quit, {}, 0, 0});
  e.Frame(0.1f);
  EXPECT_TRUE(e.QuitRequested());
}

// What says how the devices are when the scene shows is not dropped with the input: a pad plugged
// in, or unplugged, a button or key let go, the stick's last place. A press still is.
TEST(ArtWaitTest, PadsPluggedAndButtonsLetGoWhileWaitingCountOnceTheSceneShows) {
  SlowArtPlatform platform;
  Engine e(platform);
  e.RegisterScene("A", [](Engine& en) { en.CreateObject("InA"); });
  e.RegisterScene("B", [](Engine& en) { en.CreateObject("InB"); });
  e.LoadSceneNow("A");
  auto pad = [&](PlatformEvent::Type type, int id, PadButton b = PadButton::None, Vec2 stick = {}) {
    PlatformEvent ev{type, {}, 0, 0};
    ev.pad = id;
    ev.button = b;
    ev.stick = stick;
    platform.Queue(ev);
  };
  using T = PlatformEvent::Type;
  pad(T::PadAdded, 1);
  pad(T::PadButtonDown, 1, PadButton::A);
  pad(T::PadStick, 1, PadButton::None, {0.5f, 0});
  platform.KeyDown(static_cast<int>(KeyCode::Right));
  e.Frame(0.1f);
  ASSERT_TRUE(e.input.GetPad(PadButton::A));

  e.LoadScene("B");
  platform.busy = 2;
  e.Frame(0.1f);
  ASSERT_TRUE(e.WaitingForArt());
  pad(T::PadButtonUp, 1, PadButton::A);
  pad(T::PadButtonDown, 1, PadButton::B);  // a press for a scene not yet seen: dropped
  pad(T::PadStick, 1);
  pad(T::PadAdded, 2);
  platform.KeyUp(static_cast<int>(KeyCode::Right));
  e.Frame(0.1f);
  pad(T::PadRemoved, 1);
  e.Frame(0.1f);  // shown
  EXPECT_FALSE(e.WaitingForArt());
  e.Frame(0.1f);
  EXPECT_EQ(e.input.pads, (std::set<int>{2}));
  EXPECT_TRUE(e.input.padHeld.empty());
  EXPECT_EQ(e.input.stick.x, 0);
  EXPECT_TRUE(e.input.padLost);
  EXPECT_FALSE(e.input.GetKey(KeyCode::Right));
  EXPECT_FALSE(e.input.GetPadDown(PadButton::B));
}

}  // namespace
