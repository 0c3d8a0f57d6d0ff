// Input through the window: SDL events become engine events in drawable pixels with the origin at
// the lower-left corner, and a real click in the window reaches the object drawn under it.
#if TR_HAVE_SDL
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "platform/sdl/sdl_fixture.h"

namespace engine::sdltest {
namespace {

using Type = PlatformEvent::Type;

// Builds a left-button event by hand. The struct is zeroed first, so fields not set here, such as
// windowID, are 0. `which` names the mouse: 0 passes for an ordinary one, and SDL_TOUCH_MOUSEID
// marks an event SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Finger positions are fractions of the window from its top-left corner, 0 to 1, unlike the
// mouse's window points. `touch` plays the same part as the mouse's `which`: SDL_MOUSE_TOUCHID
// marks a touch made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Only the keycode, modifiers and repeat flag are filled in. The scancode stays 0, so these tests
// exercise translation by keycode alone.
SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Carries the kind of window event and nothing else: data1 and data2 stay 0, so a size event made
// here holds no size.
SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Window points are doubled here, so point 100 covers drawable pixels 200 to 202 and its middle is
// 201. Down the screen, point 50 has its middle at 101 from the top, which is 720 - 101 = 619 from
// the bottom. The finger is at 0.25 × 1280 = 320 across and 0.75 × 720 = 540 down, hence 180 from
// the bottom.
TEST(SdlInputTest, PointerPositionsAreDrawablePixelsFromTheLowerLeftOnHighDensityScreens) {
  InputTranslator in;
  in.SetSizes(640, 360, 1280, 720);  // two drawable pixels to a window point
  std::vector<PlatformEvent> out;
  in.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), out);
  in.Translate(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, Type::PointerDown);
  EXPECT_FLOAT_EQ(out[0].position.x, 201);  // the middle of window point 100
  EXPECT_FLOAT_EQ(out[0].position.y, 720 - 101);
  EXPECT_EQ(out[1].type, Type::PointerDown);
  EXPECT_FLOAT_EQ(out[1].position.x, 320);
  EXPECT_FLOAT_EQ(out[1].position.y, 180);
  // Mouse and finger are both down at once, so they need different ids to be followed as separate
  // pointers.
  EXPECT_NE(out[0].pointerId, out[1].pointerId);
}

// The same five finger events run both ways. With multi-touch on each gives one engine event; with
// it off only finger 1's down and up remain. Finger 1 goes down first and up last, so the front
// and back of the list belong to it in both runs.
TEST(SdlInputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-touch on" : "multi-touch off");
    InputTranslator in;
    in.SetSizes(100, 100, 100, 100);
    in.SetMultiTouch(multi);
    std::vector<PlatformEvent> out;
    in.Translate(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), out);
    in.Translate(Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), out);
    in.Translate(Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), out);
    in.Translate(Finger(SDL_FINGERUP, 2, 0.8f, 0.8f), out);
    in.Translate(Finger(SDL_FINGERUP, 1, 0.1f, 0.1f), out);
    ASSERT_EQ(out.size(), multi ? 5u : 2u);
    EXPECT_EQ(out.front().type, Type::PointerDown);
    EXPECT_EQ(out.back().type, Type::PointerUp);
    EXPECT_EQ(out.front().pointerId, out.back().pointerId);
  }
}

TEST(SdlInputTest, MouseMadeFromTouchAndTouchMadeFromMouseAreNotCountedTwice) {
  InputTranslator in;
  in.SetSizes(100, 100, 100, 100);
  std::vector<PlatformEvent> out;
  in.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), out);
  in.Translate(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID), out);
  // A genuine mouse press this time, changed to the right button: it too must give no pointer
  // event.
  SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
  right.button.button = SDL_BUTTON_RIGHT;
  in.Translate(right, out);
  EXPECT_TRUE(out.empty());
}

// Each case feeds its SDL events in order to a translator and compares the whole list that comes
// out, so an unexpected extra event fails as surely as a missing one. Events that carry no key are
// expected with key 0.
TEST(SdlInputTest, KeysQuitAndWindowEventsBecomeEngineEvents) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::pair<Type, int>> expected;  // type and key
    // Whether some event of the case must ask for a full-screen switch. The request is the return
    // value of Translate and comes in addition to the key event: F11 and both forms of Alt+Enter
    // also send key 292.
    bool toggles = false;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const Case cases[] = {
      {"escape", {Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_ESCAPE, true), Key(SDL_KEYUP, SDLK_ESCAPE)},
       {{Type::KeyDown, 27}, {Type::KeyUp, 27}}},
      {"android back", {Key(SDL_KEYDOWN, SDLK_AC_BACK)}, {{Type::KeyDown, 27}}},
      {"other keys", {Key(SDL_KEYDOWN, SDLK_q), Key(SDL_KEYUP, SDLK_q), Key(SDL_KEYDOWN, SDLK_LSHIFT)}, {}},
      // The cursor's keys, a held key's repeats left out (the game repeats at its own pace).
      {"arrows and letters",
       {Key(SDL_KEYDOWN, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_LEFT, true), Key(SDL_KEYUP, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_w),
        Key(SDL_KEYDOWN, SDLK_h), Key(SDL_KEYDOWN, SDLK_KP_2), Key(SDL_KEYDOWN, SDLK_TAB), Key(SDL_KEYDOWN, SDLK_SPACE)},
       {{Type::KeyDown, 276}, {Type::KeyUp, 276}, {Type::KeyDown, 'w'}, {Type::KeyDown, 'h'}, {Type::KeyDown, '2'}, {Type::KeyDown, 9}, {Type::KeyDown, 32}}},
      {"F11", {Key(SDL_KEYDOWN, SDLK_F11)}, {{Type::KeyDown, 292}}, true},
      {"alt+enter", {Key(SDL_KEYDOWN, SDLK_RETURN, false, KMOD_LALT)}, {{Type::KeyDown, 292}}, true},
      {"alt+keypad enter", {Key(SDL_KEYDOWN, SDLK_KP_ENTER, false, KMOD_RALT)}, {{Type::KeyDown, 292}}, true},
      {"enter alone", {Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYUP, SDLK_RETURN)}, {{Type::KeyDown, 13}, {Type::KeyUp, 13}}},
      {"close", {quit}, {{Type::Quit, 0}}},
      {"resize", {Window(SDL_WINDOWEVENT_SIZE_CHANGED)}, {{Type::Resize, 0}}},
      {"focus lost and back", {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, {{Type::Pause, 0}, {Type::Resume, 0}}},
      // Paused once, however many reasons; resumed when the last one goes.
      {"focus lost then minimised then restored",
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
        Window(SDL_WINDOWEVENT_RESTORED)},
       {{Type::Pause, 0}, {Type::Resume, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new translator for each case, because pause reasons last from one event to the next and
    // would leak into the following case.
    InputTranslator in;
    std::vector<PlatformEvent> out;
    bool toggled = false;
    // `|=` calls Translate for every event even after a switch was asked for; a short-circuiting
    // `||` would skip the rest.
    for (const SDL_Event& e : c.events) toggled |= in.Translate(e, out) == InputTranslator::Action::ToggleFullscreen;
    // Must stop the test on a mismatch, since the loop below indexes `expected` by the size of
    // `out`.
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].type, c.expected[i].first);
      EXPECT_EQ(out[i].key, c.expected[i].second);
    }
    EXPECT_EQ(toggled, c.toggles);
  }
}

// The order matters: the release comes before the pause, so whatever was pressed is let go first.
// The real button-up that follows must add nothing, which leaves three events: down, up, pause.
TEST(SdlInputTest, APressUnderWayIsReleasedWhenTheWindowGoesAway) {
  InputTranslator in;
  in.SetSizes(100, 100, 100, 100);
  std::vector<PlatformEvent> out;
  in.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), out);
  in.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), out);
  in.Translate(MouseButton(SDL_MOUSEBUTTONUP, 10, 20), out);  // late: already released
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].type, Type::PointerUp);
  // The focus event has no position of its own, so the release made for it takes the pointer's
  // last known one.
  EXPECT_EQ(out[1].position, out[0].position);
  EXPECT_EQ(out[2].type, Type::Pause);
}

// Where the host decides the pause (the browser page), the window's own focus and visibility
// pause nothing, and a press under way is left to its own release.
TEST(SdlInputTest, WindowEventsPauseNothingWhereTheHostDecides) {
  InputTranslator in;
  in.SetWindowPauses(false);
  in.SetSizes(100, 100, 100, 100);
  std::vector<PlatformEvent> out;
  in.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), out);
  for (Uint8 w : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_SHOWN})
    in.Translate(Window(w), out);
  // One event means that neither a pause nor an early release was sent.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, Type::PointerDown);
  EXPECT_FALSE(in.paused());
}

// Counts the clicks the engine delivers to its object, so the test can tell none, one and a
// doubled click apart.
class ClickCounter : public Component {
 public:
  std::string_view TypeName() const override { return "ClickCounter"; }
  void OnPointerClick(const PointerEvent&) override { ++clicks; }
  int clicks = 0;
};

// A real click: SDL mouse events through the window, the engine's event system and picking.
TEST_F(SdlWindowTest, ClickInTheWindowReachesTheObjectDrawnThere) {
  // A local of the test body, so it is destroyed before TearDown releases the platform it refers
  // to.
  Engine engine(*platform);
  SceneObject& cam = engine.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  SceneObject& box = engine.CreateObject("Box");
  box.transform().SetPosition({3, 2.5f, 0});  // right of and above the middle
  auto& sr = box.AddComponent<SpriteRenderer>();
  sr.sprite = SpriteOf(SolidSvg("red.svg", "#ff0000"));
  box.AddComponent<BoxCollider2D>();
  auto& counter = box.AddComponent<ClickCounter>();
  // The scene has to be drawn once before there is a frame to capture and compare with the box's
  // computed place.
  engine.Frame(1.0f / 60);

  Vec2 at = engine.renderer().ScreenCenterOf(box);  // pixels from the top-left
  FrameImage f;
  ASSERT_TRUE(platform->CaptureLastFrame(f));
  int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  // Ties the computed centre to real pixels, so that a click failing below points to input or
  // picking and not to the drawing.
  ASSERT_TRUE(Near(f.At(x, y), 1, 0, 0)) << "the box is drawn at " << x << "," << y << ": " << Describe(f.At(x, y));

  auto click = [&](int px, int py) {
    // Press and release each get a frame of their own, as they would from a real hand. An ASSERT
    // in here leaves only the lambda, not the test.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = MouseButton(type, px, py);
      e.button.windowID = SDL_GetWindowID(platform->window());
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      engine.Frame(1.0f / 60);
    }
  };
  // With the 240-pixel height, a box centred at y 60 would be clicked at 180. The box stands off
  // the middle so that this mirrored point misses it.
  click(x, kHeight - y);  // where the box would be if the screen's y were not turned round
  EXPECT_EQ(counter.clicks, 0);
  click(x, y);
  EXPECT_EQ(counter.clicks, 1);
}

// No engine runs here: PollEvents alone must carry out the switch. The state is compared with what
// it was before, not with a fixed value.
TEST_F(SdlWindowTest, F11InTheWindowSwitchesFullScreen) {
  bool before = platform->Fullscreen();
  SDL_Event e = Key(SDL_KEYDOWN, SDLK_F11);
  e.key.windowID = SDL_GetWindowID(platform->window());
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  std::vector<PlatformEvent> out;
  platform->PollEvents(out);
  EXPECT_NE(platform->Fullscreen(), before);
}

TEST_F(SdlWindowTest, TheWindowKeepsItsMinimumSize) {
  // This window opened at 320x240, below the usual minimum, so that is its minimum.
  SDL_SetWindowSize(platform->window(), 100, 50);
  std::vector<PlatformEvent> out;
  platform->PollEvents(out);
  EXPECT_EQ(platform->ScreenWidth(), kWidth);
  EXPECT_EQ(platform->ScreenHeight(), kHeight);

  // A larger window can be made no smaller than the game's minimum.
  platform.reset();
  // Create refuses a second window while one exists, hence the reset first. The new platform goes
  // into the fixture's own field, so TearDown releases it like the first.
  SdlOptions options;
  options.width = 800;
  options.height = 600;
  options.vsync = false;
  std::string error;
  platform = SdlPlatform::Create(options, &error);
  ASSERT_NE(platform, nullptr) << error;
  SDL_SetWindowSize(platform->window(), 100, 50);
  platform->PollEvents(out);
  // Compared with the options' default minimums, so the test follows if those change.
  EXPECT_EQ(platform->ScreenWidth(), options.minWidth);
  EXPECT_EQ(platform->ScreenHeight(), options.minHeight);
}

TEST_F(SdlWindowTest, ResizingTheWindowChangesTheScreenSize) {
  SDL_SetWindowSize(platform->window(), 400, 300);
  std::vector<PlatformEvent> out;
  platform->PollEvents(out);
  EXPECT_EQ(platform->ScreenWidth(), 400);
  EXPECT_EQ(platform->ScreenHeight(), 300);
  // Searched for anywhere in the list, because one poll may bring other window events as well.
  EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const PlatformEvent& e) { return e.type == Type::Resize; }));
}

// The screen-saver setting belongs to SDL as a whole, not to this window; the test ends with it
// enabled, as it began.
TEST_F(SdlWindowTest, DeviceSettings) {
  EXPECT_FALSE(platform->Hidden()) << "a shown window draws";
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the screen sleeps as the system says until told otherwise";
  platform->SetSleepTimeout(Screen::kNeverSleep);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  platform->SetSleepTimeout(-2);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_FALSE(platform->OpenUrl("")) << "an empty link opens nothing";
  // The refusal must leave exactly one log line, not silence and not several.
  EXPECT_EQ(LinesNaming("link"), 1);
}

// Not a fixture test, because the fixture's SetUp would open a window first. The usual drivers are
// set, then only the video driver is replaced by a name SDL does not have. The error must name
// both that driver and the way to run without a display.
TEST(SdlPlatformTest, WithoutADisplayCreateFailsAndPointsToHeadless) {
  UseOffscreenDrivers();
  setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  std::string error;
  auto p = SdlPlatform::Create({}, &error);
  // The environment is shared by the whole process, so the offscreen driver is put back before any
  // check, ready for the tests that follow.
  UseOffscreenDrivers();
  EXPECT_EQ(p, nullptr);
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_NE(error.find("no-such-display"), std::string::npos) << error;
}

// The fixture's window is already open, so a second Create must return null and give a reason.
TEST_F(SdlWindowTest, OnlyOneWindowAtATime) {
  std::string error;
  EXPECT_EQ(SdlPlatform::Create({}, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine::sdltest
#endif
