// Pads through SDL's game-controller layer, driven by SDL's virtual joysticks: no real pad needed.
// What the window hands the engine: plugging in and out, buttons by position, the left stick past
// its dead zone, a joystick without a mapping left alone with one line, and two pads that do not
// fight.
#if TR_HAVE_SDL
#include "platform/sdl/sdl_pads.h"

#include <SDL.h>

#include <cmath>
#include <fstream>

#include "engine/scene/engine.h"
#include "platform/sdl/sdl_fixture.h"

namespace engine::sdltest {
namespace {

using Type = PlatformEvent::Type;

// A virtual pad SDL maps by itself (its game-controller type), or a plain joystick it cannot map.
struct VirtualPad {
  int index = -1;
  SDL_Joystick* joystick = nullptr;
  explicit VirtualPad(bool mapped, const char* name = "Test pad") {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = static_cast<Uint16>(mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN);
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    if (mapped) {
      d.button_mask = (1u << d.nbuttons) - 1;
      d.axis_mask = (1u << d.naxes) - 1;
    }
    d.name = name;
    index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
  }
  ~VirtualPad() { Unplug(); }
  SDL_JoystickID id() const { return SDL_JoystickInstanceID(joystick); }
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
  void Stick(int x, int y) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
  }
  void Unplug() {
    if (!joystick) return;
    const SDL_JoystickID self = id();
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == self) SDL_JoystickDetachVirtual(i);
  }
};

// The reader on its own, fed from SDL's queue.
struct PadReaderTest : ::testing::Test {
  std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
  std::unique_ptr<PadReader> reader = std::make_unique<PadReader>();

  void SetUp() override {
    UseOffscreenDrivers();
    Log::AddSink(log);
    ASSERT_TRUE(reader->Start());
  }
  void TearDown() override {
    reader.reset();
    Log::RemoveSink(log);
  }
  std::vector<PlatformEvent> Poll() {
    std::vector<PlatformEvent> out;
    reader->TakeEvents(out);
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (PadReader::IsPadEvent(e.type)) reader->Translate(e, out);
    return out;
  }
  int LinesNaming(const std::string& text) const {
    int n = 0;
    for (const LogLine& l : log->lines)
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST(PadStick, RadialDeadZoneRescaledToTheEdgeWithYUp) {
  struct Case {
    int x, y;
    float wantX, wantY;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {6000, 0, 0, 0},          // inside the dead zone (about 0.18)
      {4400, 4400, 0, 0},       // each axis small, the push too: the zone is a circle
      {32767, 0, 1, 0},         // the edge
      {-32768, 0, -1, 0},
      {0, -32768, 0, 1},        // SDL's up is negative
      {0, 32767, 0, -1},
      {32767, 32767, 0.707f, -0.707f},  // a square gate's corner is the edge, not past it
  };
  for (const Case& c : cases) {
    Vec2 v = PadReader::StickFromAxes(c.x, c.y);
    EXPECT_NEAR(v.x, c.wantX, 0.002f) << c.x << "," << c.y;
    EXPECT_NEAR(v.y, c.wantY, 0.002f) << c.x << "," << c.y;
  }
  // Halfway between the dead zone and the edge reads one half, in the direction pushed.
  const float half = (PadReader::kStickDeadZone + PadReader::kStickFull) / 2;
  Vec2 v = PadReader::StickFromAxes(static_cast<int>(half * 0.6f * 32767), static_cast<int>(-half * 0.8f * 32767));
  EXPECT_NEAR(std::hypot(v.x, v.y), 0.5f, 0.003f);
  EXPECT_NEAR(v.x / v.y, 0.6f / 0.8f, 0.01f);
}

TEST_F(PadReaderTest, PluggedButtonsStickAndUnpluggedArriveAsTheEnginesEvents) {
  auto pad = std::make_unique<VirtualPad>(true);
  const int id = pad->id();
  auto events = Poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, Type::PadAdded);
  EXPECT_EQ(events[0].pad, id);
  EXPECT_EQ(reader->count(), 1u);

  // By position: SDL's A is the lower face button, the d-pad is buttons.
  pad->Button(SDL_CONTROLLER_BUTTON_A, true);
  pad->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  events = Poll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, Type::PadButtonDown);
  EXPECT_EQ(events[0].button, PadButton::A);
  EXPECT_EQ(events[1].button, PadButton::DpadLeft);
  EXPECT_EQ(events[1].pad, id);
  pad->Button(SDL_CONTROLLER_BUTTON_A, false);
  events = Poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, Type::PadButtonUp);
  EXPECT_EQ(events[0].button, PadButton::A);

  // A push inside the dead zone sends nothing; past it, one event with y up; back to rest, a 0.
  pad->Stick(3000, -3000);
  EXPECT_TRUE(Poll().empty());
  // SDL tells of each axis on its own: the last event holds both.
  pad->Stick(32767, -32768);
  events = Poll();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, Type::PadStick);
  EXPECT_NEAR(events.back().stick.x, 0.707f, 0.002f);
  EXPECT_NEAR(events.back().stick.y, 0.707f, 0.002f);
  pad->Stick(0, 0);
  events = Poll();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().stick.x, 0);
  EXPECT_EQ(events.back().stick.y, 0);
  // The right stick and the triggers are not the game's.
  SDL_JoystickSetVirtualAxis(pad->joystick, SDL_CONTROLLER_AXIS_RIGHTX, 30000);
  SDL_JoystickSetVirtualAxis(pad->joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  EXPECT_TRUE(Poll().empty());

  // SDL lets go of what the pad held before it goes.
  pad->Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(Poll().size(), 1u);
  pad.reset();
  events = Poll();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, Type::PadRemoved);
  EXPECT_EQ(events.back().pad, id);
  for (size_t i = 0; i + 1 < events.size(); ++i) EXPECT_EQ(events[i].type, Type::PadButtonUp);
  EXPECT_EQ(reader->count(), 0u);

  // Plugged in again: a new pad to SDL, and to the game.
  VirtualPad again(true);
  events = Poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, Type::PadAdded);
  EXPECT_NE(events[0].pad, id);
}

TEST_F(PadReaderTest, AJoystickWithoutAMappingIsIgnoredWithOneLine) {
  VirtualPad plain(false, "Plain stick \x1b[31m");
  ASSERT_FALSE(SDL_IsGameController(plain.index));
  EXPECT_TRUE(Poll().empty());
  plain.Button(SDL_CONTROLLER_BUTTON_A, true);
  SDL_JoystickSetVirtualAxis(plain.joystick, 0, 30000);
  EXPECT_TRUE(Poll().empty());
  EXPECT_TRUE(Poll().empty());
  EXPECT_EQ(LinesNaming("Pad ignored"), 1);
  EXPECT_EQ(LinesNaming("Plain stick"), 1);
  // Its name comes from the device: it reaches the log as printable text only.
  for (const LogLine& l : log->lines) EXPECT_EQ(l.text.find('\x1b'), std::string::npos);
  EXPECT_EQ(reader->count(), 0u);
}

TEST_F(PadReaderTest, AStickAtRestWakesNoWaitButAPressDoes) {
  VirtualPad pad(true);
  SDL_PumpEvents();
  EXPECT_TRUE(reader->DrainQueue());  // the pad plugged in
  std::vector<PlatformEvent> kept;
  reader->TakeEvents(kept);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].type, Type::PadAdded);
  // A stick trembling inside its dead zone: SDL's events are taken, and they give nothing.
  pad.Stick(1200, -800);
  SDL_PumpEvents();
  ASSERT_TRUE(SDL_HasEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERAXISMOTION));
  EXPECT_FALSE(reader->DrainQueue());
  EXPECT_FALSE(SDL_HasEvents(SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1));
  EXPECT_FALSE(reader->keeps());
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  SDL_PumpEvents();
  EXPECT_TRUE(reader->DrainQueue());
  reader->TakeEvents(kept);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].button, PadButton::Start);
}

TEST_F(PadReaderTest, TheMappingsFileIsReadAndOneThatCannotBeIsSaidOnce) {
  char pattern[] = "/tmp/tr-pads-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern, file = dir + "/mappings.txt";
  // A USB pad SDL does not know of itself.
  const char* guid = "03000000aa1b0000cc2d000011010000";
  ASSERT_EQ(SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid)), nullptr);
  std::ofstream(file) << "# a comment line\n" << guid << ",Made-up pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
  reader.reset();
  setenv("SDL_GAMECONTROLLERCONFIG_FILE", file.c_str(), 1);
  reader = std::make_unique<PadReader>();
  ASSERT_TRUE(reader->Start());
  unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
  char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
  ASSERT_NE(mapping, nullptr);
  EXPECT_NE(std::string(mapping).find("Made-up pad"), std::string::npos);
  SDL_free(mapping);
  EXPECT_EQ(LinesNaming("1 mappings read from " + file), 1);
  std::filesystem::remove_all(dir);

  // A file that is not there, or a folder, is said once; the built-in mappings still serve.
  for (const std::string& bad : {dir + "/gone.txt", std::string("/tmp")}) {
    reader.reset();
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", bad.c_str(), 1);
    reader = std::make_unique<PadReader>();
    EXPECT_TRUE(reader->Start());
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    EXPECT_EQ(LinesNaming("the mappings file " + bad + " cannot be read"), 1);
    VirtualPad pad(true);
    EXPECT_EQ(Poll().size(), 1u);
  }
}

// Through the window: the pads are looked for once the first frame is shown, their events reach
// the engine's input state, and of two pads the one used last is in charge.
// A window that is not in front sees no pad input (SDL's default, which the game keeps); the
// offscreen window is never in front.
struct WindowPads : SdlWindowTest {
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlWindowTest::SetUp();
  }
  void TearDown() override {
    SdlWindowTest::TearDown();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }
};

TEST_F(WindowPads, TwoPadsThroughTheWindowAndTheEngine) {
  // A pad plugged in before the game starts (SDL's joysticks are started here only to plug it).
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  struct Joysticks {
    ~Joysticks() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
  } joysticks;
  Engine engine(*platform);
  VirtualPad first(true, "First pad");
  engine.Frame(0.02f);  // the first frame is shown; no pads yet
  EXPECT_TRUE(engine.input.pads.empty());
  engine.Frame(0.02f);
  EXPECT_EQ(engine.input.pads, (std::set<int>{first.id()}));
  VirtualPad second(true, "Second pad");
  engine.Frame(0.02f);
  EXPECT_EQ(engine.input.pads, (std::set<int>{first.id(), second.id()}));

  first.Button(SDL_CONTROLLER_BUTTON_A, true);
  engine.Frame(0.02f);
  EXPECT_EQ(engine.input.activePad, first.id());
  EXPECT_TRUE(engine.input.GetPadDown(PadButton::A));
  EXPECT_EQ(engine.input.lastDevice, InputDevice::Pad);

  // The second pad pushes its stick: it takes charge, and the first's A no longer counts.
  second.Stick(0, -32768);
  engine.Frame(0.02f);
  EXPECT_EQ(engine.input.activePad, second.id());
  EXPECT_FALSE(engine.input.GetPad(PadButton::A));
  EXPECT_NEAR(engine.input.stick.y, 1, 0.002f);
  // Held off centre, the stick keeps frames coming though the pad says nothing new.
  engine.Frame(0.02f);
  EXPECT_EQ(engine.NextFrameTime(), engine.time.time);

  second.Unplug();
  engine.Frame(0.02f);
  EXPECT_TRUE(engine.input.padLost);
  EXPECT_EQ(engine.input.pads, (std::set<int>{first.id()}));
  EXPECT_EQ(engine.input.stick.y, 0);
}

}  // namespace
}  // namespace engine::sdltest
#endif
