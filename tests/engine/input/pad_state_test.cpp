// Which pad is in charge, what the frame's input state says of it, and which device was used last.
#include <gtest/gtest.h>

#include "support/harness.h"

using namespace engine;

namespace {

struct PadState : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  const InputState& in = e.input;

  void Send(PlatformEvent ev) {
    e.InjectEvent(ev);
    h.Frames(1);
  }
  void Button(int pad, PadButton b, bool down) {
    PlatformEvent ev{down ? PlatformEvent::Type::PadButtonDown : PlatformEvent::Type::PadButtonUp, {}};
    ev.pad = pad;
    ev.button = b;
    Send(ev);
  }
  void Stick(int pad, Vec2 v) {
    PlatformEvent ev{PlatformEvent::Type::PadStick, {}};
    ev.pad = pad;
    ev.stick = v;
    Send(ev);
  }
  void Plug(int pad, bool in) {
    PlatformEvent ev{in ? PlatformEvent::Type::PadAdded : PlatformEvent::Type::PadRemoved, {}};
    ev.pad = pad;
    Send(ev);
  }
};

TEST_F(PadState, TheLastPadUsedIsInChargeAndTheOtherIsIgnoredUntilUsed) {
  Plug(1, true);
  Plug(2, true);
  EXPECT_EQ(in.pads, (std::set<int>{1, 2}));
  EXPECT_EQ(in.activePad, -1);

  Button(1, PadButton::A, true);
  EXPECT_EQ(in.activePad, 1);
  EXPECT_TRUE(in.GetPadDown(PadButton::A));
  EXPECT_EQ(in.lastDevice, InputDevice::Pad);
  h.Frames(1);
  EXPECT_FALSE(in.GetPadDown(PadButton::A));  // down only on its frame
  EXPECT_TRUE(in.GetPad(PadButton::A));

  // A resting stick on the other pad takes nothing over; a pushed one does, and what pad 1 held
  // no longer counts, so its release later changes nothing.
  Stick(2, {0, 0});
  EXPECT_EQ(in.activePad, 1);
  Stick(2, {0.5f, 0});
  EXPECT_EQ(in.activePad, 2);
  EXPECT_FALSE(in.GetPad(PadButton::A));
  EXPECT_FLOAT_EQ(in.stick.x, 0.5f);
  Button(1, PadButton::A, false);
  Stick(1, {0, 0});
  EXPECT_EQ(in.activePad, 2);
  EXPECT_FLOAT_EQ(in.stick.x, 0.5f);
}

TEST_F(PadState, UnpluggingThePadInChargeIsSeenForOneFrame) {
  Plug(3, true);
  Plug(4, true);
  Button(3, PadButton::X, true);
  Plug(4, false);  // not in charge: nothing lost
  EXPECT_FALSE(in.padLost);
  EXPECT_TRUE(in.GetPad(PadButton::X));
  Plug(3, false);
  EXPECT_TRUE(in.padLost);
  EXPECT_EQ(in.activePad, -1);
  EXPECT_FALSE(in.GetPad(PadButton::X));
  EXPECT_TRUE(in.pads.empty());
  h.Frames(1);
  EXPECT_FALSE(in.padLost);
}

TEST_F(PadState, TheLastDeviceFollowsKeysPadsAndRealPointerMoves) {
  Send({PlatformEvent::Type::KeyDown, {}, 0, static_cast<int>(KeyCode::Right)});
  EXPECT_EQ(in.lastDevice, InputDevice::Keyboard);
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Right));
  Send({PlatformEvent::Type::PointerMove, in.pointerPosition, 0, 0});  // no movement
  EXPECT_EQ(in.lastDevice, InputDevice::Keyboard);
  Send({PlatformEvent::Type::PointerMove, {in.pointerPosition.x + 3, in.pointerPosition.y}, 0, 0});
  EXPECT_EQ(in.lastDevice, InputDevice::Pointer);
  Button(7, PadButton::Start, true);
  EXPECT_EQ(in.lastDevice, InputDevice::Pad);
}

}  // namespace
