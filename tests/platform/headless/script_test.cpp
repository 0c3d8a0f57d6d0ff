// Input scripts: what each command line reads as, how bad lines are reported, and that a recorded
// command written out reads back as itself.
#include "platform/headless/script.h"

#include "engine/scene/engine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A target is either a point or an object's path, told apart by the leading flag. A point leaves
// the path empty.
ScriptTarget At(float x, float y) { return {true, {x, y}, ""}; }
// The path is given without the "@" that marks it in a script line: "tap @Item" holds "Item".
ScriptTarget On(std::string path) { return {false, {}, std::move(path)}; }

// The base of the expected commands. The line is part of what is compared, and a script of one
// line numbers its command 1; a test with a longer script must set the line itself.
ScriptCommand Cmd(ScriptOp op) {
  ScriptCommand c;
  c.op = op;
  c.line = 1;
  return c;
}
ScriptCommand Seconds(ScriptOp op, double s) {
  auto c = Cmd(op);
  c.seconds = s;
  return c;
}
ScriptCommand Frames(int n) {
  auto c = Cmd(ScriptOp::Frames);
  c.frames = n;
  return c;
}
// Commands with one target keep it in `a`; a drag adds its end in `b`.
ScriptCommand Pointer(ScriptOp op, ScriptTarget t) {
  auto c = Cmd(op);
  c.a = std::move(t);
  return c;
}
// The seconds are given even where the script line leaves them out: "drag @Pillow_A 100,200" reads
// as a drag of 0.5 seconds.
ScriptCommand Drag(ScriptTarget from, ScriptTarget to, double s) {
  auto c = Pointer(ScriptOp::Drag, std::move(from));
  c.b = std::move(to);
  c.seconds = s;
  return c;
}
ScriptCommand Text(ScriptOp op, std::string text) {
  auto c = Cmd(op);
  c.text = std::move(text);
  return c;
}

// One command can hold many frame lengths, in the order they are written on the line.
ScriptCommand Steps(std::vector<float> lengths) {
  auto c = Cmd(ScriptOp::Step);
  c.steps = std::move(lengths);
  return c;
}
// Recorded input shares one op, and `input` tells its kinds apart. Pause and resume have no
// target, so they keep the default one and pointer 0.
ScriptCommand Input(engine::PlatformEvent::Type type, ScriptTarget at = {}, int pointer = 0) {
  auto c = Pointer(ScriptOp::Input, std::move(at));
  c.input = type;
  c.pointer = pointer;
  return c;
}
// Both the key's name and its code are compared. The name is the one the parser settles on, not
// the one typed: "input key-up back" is expected as "escape".
ScriptCommand InputKey(engine::PlatformEvent::Type type, std::string name = "escape", engine::KeyCode key = engine::KeyCode::Escape) {
  auto c = Input(type);
  c.text = std::move(name);
  c.key = static_cast<int>(key);
  return c;
}
// As with recorded keys, `name` is the settled spelling: "key return" is expected with the name
// "enter".
ScriptCommand KeyCmd(ScriptOp op, std::string name, engine::KeyCode key) {
  auto c = Cmd(op);
  c.text = std::move(name);
  c.key = static_cast<int>(key);
  return c;
}
ScriptCommand InputSize(int w, int h) {
  auto c = Input(engine::PlatformEvent::Type::Resize);
  c.width = w;
  c.height = h;
  return c;
}

// The whole command is compared, so a field the line should not touch must still hold its default.
struct GoodLine {
  const char* line;
  ScriptCommand expected;
};

TEST(ScriptTest, GoodLinesReadAsCommands) {
  // Beside the plain forms, the table holds the edges: a wait of 0, the largest int as a frame
  // count, numbers with no digit before or after the point, and points outside the window. An
  // expect-log text starts after one space and runs to the line's end, so a second space and a "#"
  // belong to it, while elsewhere "#" starts a comment. A carriage return at the end is dropped in
  // both cases.
  const GoodLine cases[] = {
      {"wait 1.5", Seconds(ScriptOp::Wait, 1.5)},
      {"wait 0", Seconds(ScriptOp::Wait, 0)},
      {"wait .25", Seconds(ScriptOp::Wait, 0.25)},
      {"wait 3.", Seconds(ScriptOp::Wait, 3)},
      {"frames 0", Frames(0)},
      {"frames 2147483647", Frames(2147483647)},
      {"tap 640,360", Pointer(ScriptOp::Tap, At(640, 360))},
      {"tap 12.5,7", Pointer(ScriptOp::Tap, At(12.5f, 7))},
      {"tap -3,0.5", Pointer(ScriptOp::Tap, At(-3, 0.5f))},  // a drag may leave the window
      {"tap @btnPause", Pointer(ScriptOp::Tap, On("btnPause"))},
      {"tap @Canvas/BlockAll", Pointer(ScriptOp::Tap, On("Canvas/BlockAll"))},
      {"tap @RoomScene.btnHintsLeft", Pointer(ScriptOp::Tap, On("RoomScene.btnHintsLeft"))},
      {"press 1,2", Pointer(ScriptOp::Press, At(1, 2))},
      {"move @Item", Pointer(ScriptOp::Move, On("Item"))},
      {"release 3,4", Pointer(ScriptOp::Release, At(3, 4))},
      {"drag @Pillow_A 100,200", Drag(On("Pillow_A"), At(100, 200), 0.5)},
      {"drag 1,1 @Bed 2", Drag(At(1, 1), On("Bed"), 2)},
      {"key escape", KeyCmd(ScriptOp::Key, "escape", engine::KeyCode::Escape)},
      {"key back", KeyCmd(ScriptOp::Key, "escape", engine::KeyCode::Escape)},
      {"key right", KeyCmd(ScriptOp::Key, "right", engine::KeyCode::Right)},
      {"key return", KeyCmd(ScriptOp::Key, "enter", engine::KeyCode::Enter)},
      {"key 2", KeyCmd(ScriptOp::Key, "2", engine::KeyCode::Digit2)},
      {"key-down space", KeyCmd(ScriptOp::KeyDown, "space", engine::KeyCode::Space)},
      {"key-up tab", KeyCmd(ScriptOp::KeyUp, "tab", engine::KeyCode::Tab)},
      {"dump", Cmd(ScriptOp::Dump)},
      {"quit", Cmd(ScriptOp::Quit)},
      {"expect-log Level  completed", Text(ScriptOp::ExpectLog, "Level  completed")},
      {"expect-log <color=red>#3</color> # not a comment", Text(ScriptOp::ExpectLog, "<color=red>#3</color> # not a comment")},
      {"expect-log  leading space", Text(ScriptOp::ExpectLog, " leading space")},
      {"expect-log 看视频获得提示", Text(ScriptOp::ExpectLog, "看视频获得提示")},
      // A recording's frames, each length read as the float it was, and its input.
      {"step 0.016666668", Steps({1.0f / 60.0f})},
      {"step 0 0.0171 0.000002354 0.1", Steps({0.0f, 0.0171f, 0.000002354f, 0.1f})},
      {"input press 330.5,420.5", Input(engine::PlatformEvent::Type::PointerDown, At(330.5f, 420.5f))},
      {"input move 1,2 3", Input(engine::PlatformEvent::Type::PointerMove, At(1, 2), 3)},
      {"input release -4,2", Input(engine::PlatformEvent::Type::PointerUp, At(-4, 2))},
      {"input key-down escape", InputKey(engine::PlatformEvent::Type::KeyDown)},
      {"input key-up back", InputKey(engine::PlatformEvent::Type::KeyUp)},
      {"input key-down h", InputKey(engine::PlatformEvent::Type::KeyDown, "h", engine::KeyCode::H)},
      {"input pause", Input(engine::PlatformEvent::Type::Pause)},
      {"input resume", Input(engine::PlatformEvent::Type::Resume)},
      {"input size 1600x900", InputSize(1600, 900)},
      // Spacing, comments and Windows line ends around a command.
      {"  \ttap\t 5,6   ", Pointer(ScriptOp::Tap, At(5, 6))},
      {"wait 2 # settle", Seconds(ScriptOp::Wait, 2)},
      {"tap @btnPause#comment", Pointer(ScriptOp::Tap, On("btnPause"))},
      {"quit\r", Cmd(ScriptOp::Quit)},
      {"expect-log done\r", Text(ScriptOp::ExpectLog, "done")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto result = ParseScript(c.line);
    ASSERT_TRUE(result.ok()) << result.error;
    // An assertion, not an expectation, since the next line indexes the first command.
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0], c.expected);
    // And back: the written form reads as the same command.
    std::string written = FormatScriptCommand(result.commands[0]);
    // Commands are compared here and not texts, because several spellings read as one command:
    // "key back" and "key escape" give the same one and so cannot be written differently.
    auto again = ParseScript(written);
    ASSERT_TRUE(again.ok()) << again.error;
    ASSERT_EQ(again.commands.size(), 1u);
    EXPECT_EQ(again.commands[0], c.expected) << written;
  }
}

TEST(ScriptTest, ScriptKeepsOrderAndLineNumbersSkippingCommentsAndBlanks) {
  auto result = ParseScript("# start\r\n\r\nwait 1\r\n   \n  # indented comment\ntap @a\n\ndump\nquit");
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.commands.size(), 4u);
  EXPECT_EQ(result.commands[0].op, ScriptOp::Wait);
  EXPECT_EQ(result.commands[0].line, 3);
  EXPECT_EQ(result.commands[1].line, 6);
  EXPECT_EQ(result.commands[2].line, 8);
  EXPECT_EQ(result.commands[3].op, ScriptOp::Quit);
  EXPECT_EQ(result.commands[3].line, 9);

  // A script with nothing to do is a good script: no error and no commands.
  for (const char* empty : {"", "\n\n", "# only a comment", "   \t"}) {
    auto r = ParseScript(empty);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.commands.empty());
  }
}

// `what` is a part of the message, not all of it; the tests check the line number separately.
struct BadLine {
  const char* line;
  const char* what;
};

TEST(ScriptTest, BadLinesAreReportedWithTheirNumberAndText) {
  // Numbers are plain decimals: an exponent, a leading plus, "nan" and "inf" are refused, though
  // the C library's number reading takes them. Command names must match in case, so "Tap" is
  // unknown. In "tap # comment only" the comment is cut off first, which leaves the argument
  // missing. Bad numbers and targets are quoted in the message, so that a long line shows which
  // part was wrong.
  const BadLine cases[] = {
      {"jump 1,2", "unknown command \"jump\""},
      {"Tap 1,2", "unknown command \"Tap\""},
      {"wait", "missing argument"},
      {"wait 1 2", "too many arguments"},
      {"wait nan", "bad number \"nan\""},
      {"wait inf", "bad number \"inf\""},
      {"wait -1", "negative number \"-1\""},
      {"wait 1.5s", "bad number \"1.5s\""},
      {"wait 1e3", "bad number \"1e3\""},
      {"wait +1", "bad number \"+1\""},
      {"wait .", "bad number \".\""},
      {"wait 1.2.3", "bad number \"1.2.3\""},
      {"wait 1000001", "too many seconds"},
      {"frames 1.5", "bad frame count"},
      {"frames -2", "negative frame count"},
      {"frames 99999999999", "frame count out of range"},
      {"tap", "missing argument"},
      {"tap 1,2 3,4", "too many arguments"},
      {"tap @", "bad target \"@\""},
      {"tap 1,", "bad target \"1,\""},
      {"tap ,1", "bad target \",1\""},
      {"tap 1,2,3", "bad target \"1,2,3\""},
      {"tap 12", "bad target \"12\""},
      {"tap x,y", "bad target \"x,y\""},
      {"tap 1e40,1", "bad target"},
      {"tap 1,nan", "bad target"},
      {"tap # comment only", "missing argument"},
      {"drag 1,2", "missing argument"},
      {"drag 1,2 3,4 0.5 9", "too many arguments"},
      {"drag 1,2 3,4 -1", "negative number"},
      {"drag 1,2 @ 1", "bad target \"@\""},
      {"key", "missing argument"},
      {"key shift", "unknown key \"shift\""},
      {"key-down", "missing argument"},
      {"key-up left right", "too many arguments"},
      {"dump now", "too many arguments"},
      {"quit 0", "too many arguments"},
      {"expect-log", "missing the log text"},
      {"expect-log ", "missing the log text"},
      {"expect-log#x", "missing the log text"},
      {"step", "missing argument"},
      {"step 0.1 -0.1", "negative number"},
      {"step 0.1 x", "bad number \"x\""},
      {"input", "missing argument"},
      {"input jump", "unknown input \"jump\""},
      {"input press", "takes a target"},
      {"input press @Item", "an input's target is a point"},
      {"input press 1,2 99", "bad pointer \"99\""},
      {"input pause now", "takes nothing more"},
      {"input key-down shift", "unknown key \"shift\""},
      {"input size 10x10", "expected WIDTHxHEIGHT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Two good lines first, so the number must come from counting.
    auto result = ParseScript(std::string("wait 1\n# note\n") + c.line + "\nquit\n");
    ASSERT_FALSE(result.ok());
    // One bad line refuses the whole script: the good "wait 1" before it is not handed back
    // either, so a script is never run in part.
    EXPECT_TRUE(result.commands.empty());
    // rfind from position 0 can match at the very start only, so this asks that the message begins
    // with the line number.
    EXPECT_EQ(result.error.rfind("line 3: ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.what), std::string::npos) << result.error;
    // The message ends with the line as it was written, down to the trailing space of "expect-log
    // ".
    EXPECT_EQ(result.error.substr(result.error.size() - std::string_view(c.line).size()), c.line) << result.error;
  }
}

TEST(ScriptTest, RecordedCommandsReadBackExactly) {
  // Values a recording produces: pointer positions and waits that are not short decimals.
  const ScriptCommand commands[] = {
      Seconds(ScriptOp::Wait, 1.0 / 60.0),
      Seconds(ScriptOp::Wait, 0.1 + 0.2),
      Seconds(ScriptOp::Wait, 1e-9),
      Seconds(ScriptOp::Wait, kMaxScriptSeconds),
      Frames(123),
      Pointer(ScriptOp::Press, At(1.0f / 3.0f, 719.999f)),
      Pointer(ScriptOp::Move, At(-0.001f, 1e7f)),
      Pointer(ScriptOp::Release, On("Canvas/Room/Items/Pillow_A")),
      Drag(At(0.1f, 0.2f), On("RoomScene.btnHintsLeft"), 0.017),
      Text(ScriptOp::ExpectLog, "  a # b  "),
      KeyCmd(ScriptOp::Key, "escape", engine::KeyCode::Escape),
      KeyCmd(ScriptOp::KeyDown, "down", engine::KeyCode::Down),
      InputKey(engine::PlatformEvent::Type::KeyUp, "3", engine::KeyCode::Digit3),
  };
  // The commands go into one script, so a written form that spilled into the next line or
  // swallowed it would shift the ones after it.
  std::string script;
  for (const auto& c : commands) script += FormatScriptCommand(c) + "\n";
  auto result = ParseScript(script);
  ASSERT_TRUE(result.ok()) << result.error;
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(result.commands.size(), std::size(commands));
  for (size_t i = 0; i < std::size(commands); ++i) {
    SCOPED_TRACE(FormatScriptCommand(commands[i]));
    ScriptCommand expected = commands[i];
    // The helpers number every command 1; here the command at index i stands on line i + 1.
    expected.line = static_cast<int>(i + 1);
    EXPECT_EQ(result.commands[i], expected);
  }
}

TEST(ScriptTest, WrittenFormIsPlainDecimalsAReaderCanFollow) {
  // No exponents, even for very small or large values, since the parser refuses them: 1e-9 written
  // as such would not read back. A float is written with the digits it needs, so -0.001f gives
  // "-0.001" and not the longer decimal it is stored as.
  EXPECT_EQ(FormatScriptCommand(Seconds(ScriptOp::Wait, 1e-9)), "wait 0.000000001");
  EXPECT_EQ(FormatScriptCommand(Pointer(ScriptOp::Move, At(-0.001f, 1e7f))), "move -0.001,10000000");
  // The duration is written out even when it equals the 0.5 that a drag gets without one.
  EXPECT_EQ(FormatScriptCommand(Drag(On("Pillow_A"), At(640, 360), 0.5)), "drag @Pillow_A 640,360 0.5");
  EXPECT_EQ(FormatScriptCommand(Frames(3)), "frames 3");
  EXPECT_EQ(FormatScriptCommand(Cmd(ScriptOp::Dump)), "dump");
}

TEST(ScriptTest, LongInputIsHandledInOnePass) {
  // A long script, a very long line and a line of very many words.
  std::string script;
  for (int i = 0; i < 100000; ++i) script += "tap 1,2\n";
  auto result = ParseScript(script);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.commands.size(), 100000u);
  // The last line's number shows that counting holds over the whole script.
  EXPECT_EQ(result.commands.back().line, 100000);

  // A line up to the cap is read; a longer one (a binary file, a runaway recording) is refused
  // without being echoed.
  std::string longPath = "tap @" + std::string(kMaxScriptLineBytes - 5, 'a');
  // "tap @" is 5 bytes, so the line is exactly at the cap, and the path keeps all the rest of it.
  result = ParseScript(longPath);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.commands[0].a.path.size(), kMaxScriptLineBytes - 5);
  result = ParseScript("frames 1\ntap @" + std::string(1 << 20, 'a'));
  // The whole message is compared, which shows that none of the megabyte of text is in it. The
  // number is 2 because the good line before it is counted.
  EXPECT_EQ(result.error, "line 2: longer than 4096 bytes");

  std::string words = "dump";
  // 4 bytes and 2000 times 2 make 4004, below the cap of 4096, so it is the number of words that
  // is refused here and not the length.
  for (int i = 0; i < 2000; ++i) words += " x";
  result = ParseScript(words);
  EXPECT_NE(result.error.find("line 1: too many arguments"), std::string::npos);

  // Far over the cap, so the digits need not be read as a number; just the line number is asked
  // for.
  result = ParseScript("wait " + std::string(100000, '9'));
  EXPECT_NE(result.error.find("line 1: "), std::string::npos);
}

// A pad's commands: what each reads as, and the written form reads back the same, the recorder's
// input lines with the values a stick really sends.
ScriptCommand PadCmd(ScriptOp op, PadButton b, int pad = 0, PlatformEvent::Type input = PlatformEvent::Type::PointerDown) {
  // Pressing, plugging and unplugging share ScriptOp::Pad and differ in `input`: PadButtonDown,
  // PadAdded or PadRemoved. The last two concern the pad itself, so their button is None. pad-down
  // and pad-up have ops of their own and leave `input` at its default.
  auto c = Cmd(op);
  c.button = b;
  c.pad = pad;
  c.input = input;
  return c;
}
ScriptCommand StickCmd(ScriptOp op, Vec2 v, double seconds, int pad = 0) {
  auto c = Cmd(op);
  c.stick = v;
  c.seconds = seconds;
  c.pad = pad;
  // Just a recorded stick line needs its kind of input; the stick command is told by its op. The
  // recorded one has no duration, so its number after the position is the pad: "input stick
  // 0.713,-0.0003 12" is pad 12, while in "stick -1,1 0 4" the 0 is seconds and the 4 the pad.
  if (op == ScriptOp::Input) c.input = PlatformEvent::Type::PadStick;
  return c;
}

TEST(ScriptTest, PadLinesReadAsCommandsAndBack) {
  using T = PlatformEvent::Type;
  // Each line is in the form the writer uses, because the text is compared as well. Pad 0 is left
  // out after a button, as in "pad a", but plugging and unplugging always name their pad, as in
  // "pad unplug 0".
  const GoodLine cases[] = {
      {"pad a", PadCmd(ScriptOp::Pad, PadButton::A, 0, T::PadButtonDown)},
      {"pad left", PadCmd(ScriptOp::Pad, PadButton::DpadLeft, 0, T::PadButtonDown)},
      {"pad lb 2", PadCmd(ScriptOp::Pad, PadButton::LeftShoulder, 2, T::PadButtonDown)},
      {"pad ls", PadCmd(ScriptOp::Pad, PadButton::LeftStick, 0, T::PadButtonDown)},
      {"pad plug 1", PadCmd(ScriptOp::Pad, PadButton::None, 1, T::PadAdded)},
      {"pad unplug 0", PadCmd(ScriptOp::Pad, PadButton::None, 0, T::PadRemoved)},
      {"pad-down start", PadCmd(ScriptOp::PadDown, PadButton::Start)},
      {"pad-up rb 7", PadCmd(ScriptOp::PadUp, PadButton::RightShoulder, 7)},
      {"stick 0.7,-0.2 0.3", StickCmd(ScriptOp::Stick, {0.7f, -0.2f}, 0.3)},
      {"stick -1,1 0 4", StickCmd(ScriptOp::Stick, {-1, 1}, 0, 4)},
      {"input pad-down a 3", PadCmd(ScriptOp::Input, PadButton::A, 3, T::PadButtonDown)},
      {"input pad-up down", PadCmd(ScriptOp::Input, PadButton::DpadDown, 0, T::PadButtonUp)},
      {"input stick 0.713,-0.0003 12", StickCmd(ScriptOp::Input, {0.713f, -0.0003f}, 0, 12)},
      {"input pad-plug 5", PadCmd(ScriptOp::Input, PadButton::None, 5, T::PadAdded)},
      {"input pad-unplug 5", PadCmd(ScriptOp::Input, PadButton::None, 5, T::PadRemoved)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto result = ParseScript(c.line);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0], c.expected);
    const std::string written = FormatScriptCommand(result.commands[0]);
    // Stricter than for the other commands above, where a line may come back in another spelling.
    // A new case must be written the writer's way: "pad a 0" would fail here if it came back as
    // "pad a".
    EXPECT_EQ(written, c.line) << "written as it is read";
    auto again = ParseScript(written);
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.commands[0], c.expected);
  }
  // Every button has its word, and no two share one.
  for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) EXPECT_EQ(PadButtonNamed(PadButtonName(static_cast<PadButton>(i))), static_cast<PadButton>(i));
}

TEST(ScriptTest, BadPadLinesSayWhy) {
  // A button may go without a pad, but plug and unplug need the id. Each axis of a stick has a
  // range: -1 and 1 are read in the good lines, 1.5 is refused here. "stick 0.5 1" fails at its
  // position, which lacks the second number, before the 1 matters as a duration.
  const BadLine cases[] = {
      {"pad", "missing argument"},
      {"pad z", "unknown pad button \"z\""},
      {"pad A", "unknown pad button \"A\""},
      {"pad a -1", "bad pad \"-1\""},
      {"pad a 1 2", "too many arguments"},
      {"pad plug", "pad plug takes the pad's id"},
      {"pad unplug x", "bad pad \"x\""},
      {"pad-down", "missing argument"},
      {"stick 0.5,0", "missing argument"},
      {"stick 1.5,0 1", "bad stick position \"1.5,0\""},
      {"stick 0.5 1", "bad stick position"},
      {"stick 0,nan 1", "bad stick position"},
      {"stick 0,0 -1", "negative number"},
      {"input stick 0,0 1 2", "too many arguments"},
      {"input pad-down", "takes one argument and an optional pad"},
      {"input pad-plug", "takes one argument"},
      {"input pad-plug 1 2", "takes one argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The good line and the comment come first so that the bad line is the third, and the number
    // in the message has to come from counting both.
    auto result = ParseScript(std::string("wait 1\n# note\n") + c.line + "\n");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error.rfind("line 3: ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.what), std::string::npos) << result.error;
  }
}

}  // namespace
}  // namespace engine
