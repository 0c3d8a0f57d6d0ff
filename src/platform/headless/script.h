// Input scripts for the headless platform: the text form of taps, drags, keys and checks that a test,
// a replay or a recording holds, parsed into commands and written back one command a line.
//
//   # comment                 whole-line comments, blank lines and "cmd ... # comment" are allowed
//   wait S                    S game seconds, a non-negative decimal (0.25, 3)
//   frames N                  N frames, N >= 0
//   tap T | press T | move T | release T
//   drag T1 T2 [S]            press on T1, move to T2 over S seconds (0.5 by default), release
//   key K                     a press and release of key K, one frame apart: escape (or back), enter,
//                             space, tab, up, down, left, right, w, a, s, d, h, 1, 2, 3, f11
//   key-down K | key-up K     key K goes down (and stays down, as a held key) or comes up
//   size WxH                  the window (or headless screen) becomes W × H pixels, each 64 to 16384
//   dump
//   expect-log TEXT           TEXT is everything after one space, exactly, '#' included
//   quit
//   pad BUTTON [PAD]          a pad's button pressed and released (a frame each); BUTTON is a, b,
//                             x, y, back, guide, start, ls, rs (the sticks pressed), lb, rb (the
//                             shoulders) or up, down, left, right (the d-pad); PAD is the pad's id,
//                             0 by default; a pad not plugged in yet is plugged in first
//   pad-down BUTTON [PAD] | pad-up BUTTON [PAD]
//                             the button only goes down (or up), for a hold; a frame each
//   stick X,Y S [PAD]         the left stick held at X,Y (each -1..1, y up) for S game seconds,
//                             then back at rest for a frame
//   pad plug N | pad unplug N pad N plugged in or unplugged, and a frame
//
// What a recording holds, so that its replay runs the very frames the player's game ran:
//   step S [S ...]            one frame of each length S, in game seconds (0 allowed), in order
//   input press T [P] | input move T [P] | input release T [P]
//                             pointer P's (0, the mouse, by default) event, handed to the next frame
//   input key-down K | input key-up K | input pause | input resume
//                             a key, or the game sent to the background and back, the same way
//   input size WxH            the screen is W × H pixels from the next frame on
//   input pad-down BUTTON [PAD] | input pad-up BUTTON [PAD] | input stick X,Y [PAD]
//   input pad-plug PAD | input pad-unplug PAD
//                             a pad's button, its stick's new place, or the pad plugged or unplugged
// An input command runs no frame of its own: those before a step all reach its first frame, in order.
//
// A target T is "x,y" (window pixels from the top-left, decimals allowed, negative when a drag leaves
// the window) or "@PATH": a scene-object path or name, or a component field such as
// "@RoomScene.btnHintsLeft", resolved by whoever runs it. Paths hold no spaces and no '#'.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/platform.h"

namespace engine {

struct ScriptTarget {
  bool isPoint = true;
  Vec2 point;
  std::string path;  // without the '@'
  bool operator==(const ScriptTarget&) const = default;
};

enum class ScriptOp { Wait, Frames, Tap, Drag, Press, Move, Release, Key, KeyDown, KeyUp, Dump, ExpectLog, Quit, Size, Step, Input,
                      Idle, Pad, PadDown, PadUp, Stick };

struct ScriptCommand {
  ScriptOp op = ScriptOp::Wait;
  int line = 0;         // 1-based line of the script it came from
  double seconds = 0;   // Wait, Drag, Idle
  int frames = 0;       // Frames
  int width = 0, height = 0;  // Size
  ScriptTarget a, b;    // the target; Drag: from a to b
  std::string text;     // ExpectLog: the log text; keys: the key's own name ("escape", "enter")
  int key = 0;          // keys: the KeyCode
  std::vector<float> steps;  // Step: each frame's length
  // Input: what reaches the next frame (PointerDown/Move/Up at `a`, KeyDown/KeyUp of `key`,
  // Pause, Resume, or Resize to width × height), and the pointer's id.
  PlatformEvent::Type input = PlatformEvent::Type::PointerDown;
  int pointer = 0;
  // Pad, PadDown, PadUp, Stick and their inputs: which pad, its button, its stick. Pad is a press
  // and release (input PadButtonDown) or a plug (PadAdded) or unplug (PadRemoved).
  int pad = 0;
  PadButton button = PadButton::None;
  Vec2 stick;
  bool operator==(const ScriptCommand&) const = default;
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Longest wait or drag a script may ask for, so that turning it into frames cannot overflow.
inline constexpr double kMaxScriptSeconds = 1000000;
inline constexpr double kDefaultDragSeconds = 0.5;
inline constexpr std::string_view kEscapeKey = "escape";
// The words a script names a pad's buttons by ("a", "lb", "left"), and back.
std::string_view PadButtonName(PadButton b);
PadButton PadButtonNamed(std::string_view name);

// A script is a text someone wrote or recorded; these are far past any real one.
inline constexpr size_t kMaxScriptLineBytes = 4096;
inline constexpr size_t kMaxScriptBytes = 16u << 20;

// Reads a script file: a regular file only (a folder, a FIFO or a device is refused at once), at most
// kMaxScriptBytes. False with `error` saying why.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// The names of the script commands ("wait", "frames", ...), in the order they are defined.
std::vector<std::string_view> ScriptCommandNames();

// Stops at the first error, reported as "line N: <what is wrong>: <the line>".
ScriptParseResult ParseScript(std::string_view text);
// One line (no newline) that parses back to the same command.
std::string FormatScriptCommand(const ScriptCommand& command);

}  // namespace engine
