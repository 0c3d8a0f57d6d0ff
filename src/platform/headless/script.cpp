// Input-script parser and writer. One pass over the text, one line at a time, no backtracking, so a
// script of any length costs time in proportion to its size.
#include "platform/headless/script.h"

#include <algorithm>

#include <array>
#include <cmath>
#include <charconv>
#include <system_error>

#include "engine/core/charconv.h"
#include "engine/core/file_read.h"
#include "engine/core/text_checks.h"
#include "engine/input/key_names.h"

namespace engine {

namespace {

// Newline is absent because ParseScript has already split the text on it. A '\r' in the middle of
// a line counts as a blank, while those at its end are stripped before ParseLine sees the line.
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kExpectLog = "expect-log";

// How one script command is written: its word, what it does, how many arguments it takes, and
// the usage line an error shows.
struct CommandSyntax {
  // Matched exactly and with case by FindCommand, and written back by FormatScriptCommand, so
  // changing a word affects both reading and writing.
  std::string_view name;
  ScriptOp op;
  // Counted without the command's own word. ParseLine collects up to four words, so maxArgs has to
  // stay below four for an extra word to be noticed. ExpectLog and Step are read before this check
  // and do not use these bounds.
  size_t minArgs, maxArgs;
  std::string_view usage;
};

// Each op stands here once, which lets SyntaxOf go from op back to word. The array size is written
// out, so it must grow with the list: one entry too many does not compile, and one too few leaves
// an entry with an empty name. For "input" the bounds are only a first filter, and ParseLine then
// checks the count against the kind in kInputs.
constexpr std::array<CommandSyntax, 21> kCommands = {{
    {"wait", ScriptOp::Wait, 1, 1, "wait SECONDS"},
    {"frames", ScriptOp::Frames, 1, 1, "frames COUNT"},
    {"tap", ScriptOp::Tap, 1, 1, "tap TARGET"},
    {"drag", ScriptOp::Drag, 2, 3, "drag FROM TO [SECONDS]"},
    {"press", ScriptOp::Press, 1, 1, "press TARGET"},
    {"move", ScriptOp::Move, 1, 1, "move TARGET"},
    {"release", ScriptOp::Release, 1, 1, "release TARGET"},
    {"key", ScriptOp::Key, 1, 1, "key KEY"},
    {"key-down", ScriptOp::KeyDown, 1, 1, "key-down KEY"},
    {"key-up", ScriptOp::KeyUp, 1, 1, "key-up KEY"},
    {"dump", ScriptOp::Dump, 0, 0, "dump"},
    {kExpectLog, ScriptOp::ExpectLog, 1, 1, "expect-log TEXT"},
    {"quit", ScriptOp::Quit, 0, 0, "quit"},
    {"size", ScriptOp::Size, 1, 1, "size WIDTHxHEIGHT"},
    {"step", ScriptOp::Step, 1, 1, "step SECONDS [SECONDS ...]"},
    {"input", ScriptOp::Input, 1, 3,
     "input press|move|release TARGET [POINTER], input key-down|key-up KEY, input pause|resume, input size WIDTHxHEIGHT, "
     "input pad-down|pad-up BUTTON [PAD], input stick X,Y [PAD], input pad-plug|pad-unplug PAD"},
    {"idle", ScriptOp::Idle, 1, 1, "idle SECONDS"},
    {"pad", ScriptOp::Pad, 1, 2, "pad BUTTON [PAD], pad plug|unplug PAD"},
    {"pad-down", ScriptOp::PadDown, 1, 2, "pad-down BUTTON [PAD]"},
    {"pad-up", ScriptOp::PadUp, 1, 2, "pad-up BUTTON [PAD]"},
    {"stick", ScriptOp::Stick, 2, 3, "stick X,Y SECONDS [PAD]"},
}};

// The kinds of input command, by the word that follows "input".
struct InputKind {
  std::string_view name;
  PlatformEvent::Type type;
  size_t args;  // after the kind's word: 1 (a target, the pointer optional), 1 (a key or a size) or 0
};
// Each event type stands here once, so that FormatScriptCommand can find the word from the type. A
// new kind also needs a branch in ParseLine and FormatScriptCommand if it takes an argument, and a
// place in the "unknown input" message, which is written by hand.
constexpr std::array<InputKind, 13> kInputs = {{
    {"press", PlatformEvent::Type::PointerDown, 1},
    {"move", PlatformEvent::Type::PointerMove, 1},
    {"release", PlatformEvent::Type::PointerUp, 1},
    {"key-down", PlatformEvent::Type::KeyDown, 1},
    {"key-up", PlatformEvent::Type::KeyUp, 1},
    {"pause", PlatformEvent::Type::Pause, 0},
    {"resume", PlatformEvent::Type::Resume, 0},
    {"size", PlatformEvent::Type::Resize, 1},
    {"pad-down", PlatformEvent::Type::PadButtonDown, 1},
    {"pad-up", PlatformEvent::Type::PadButtonUp, 1},
    {"stick", PlatformEvent::Type::PadStick, 1},
    {"pad-plug", PlatformEvent::Type::PadAdded, 1},
    {"pad-unplug", PlatformEvent::Type::PadRemoved, 1},
}};
// The limit is inclusive: pointer 64 is accepted and 65 is refused.
constexpr size_t kMaxPointerId = 64;

bool IsPointerInput(PlatformEvent::Type t) {
  return t == PlatformEvent::Type::PointerDown || t == PlatformEvent::Type::PointerMove || t == PlatformEvent::Type::PointerUp;
}
// A pad's button or stick: the pad is an optional last argument.
bool IsPadInput(PlatformEvent::Type t) {
  // A stick counts as a pad input here, so code that treats sticks differently has to test for
  // PadStick before calling this.
  return t == PlatformEvent::Type::PadButtonDown || t == PlatformEvent::Type::PadButtonUp || t == PlatformEvent::Type::PadStick;
}
bool IsPlugInput(PlatformEvent::Type t) { return t == PlatformEvent::Type::PadAdded || t == PlatformEvent::Type::PadRemoved; }

// A name's position is its button's enum value, because PadButtonName and PadButtonNamed cast
// between the two. The order must therefore follow PadButton, or scripts would press the wrong
// buttons.
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadButtonNames = {
    "a", "b", "x", "y", "back", "guide", "start", "ls", "rs", "lb", "rb", "up", "down", "left", "right"};
constexpr std::string_view kPlug = "plug", kUnplug = "unplug";

// The result points into the constant table, so it stays valid for the whole run. Null means that
// no command has this word.
const CommandSyntax* FindCommand(std::string_view name) {
  for (const auto& syntax : kCommands)
    if (syntax.name == name) return &syntax;
  return nullptr;
}

const CommandSyntax& SyntaxOf(ScriptOp op) {
  for (const auto& syntax : kCommands)
    if (syntax.op == op) return syntax;
  // Keeps the returned reference valid for an op that is not in the table, at the price of naming
  // it "wait". A new op therefore needs its entry in kCommands before it can be written out.
  return kCommands.front();
}

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Adds the marks only and escapes nothing inside them. Messages that reach ParseLine's fail go
// through PrintableText there.
std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A key by its name: the command keeps the key and its own name (an alias is written back as it).
bool ParseKey(std::string_view s, ScriptCommand& command, std::string& error) {
  const std::optional<KeyCode> key = KeyFromName(s);
  if (!key) {
    // The list of known names is built only once the lookup has failed, so valid keys do not pay
    // for it.
    std::string known;
    for (std::string_view name : KeyNames()) known += (known.empty() ? "" : ", ") + std::string(name);
    error = "unknown key " + Quote(s) + " (expected one of " + known + ")";
    return false;
  }
  command.key = static_cast<int>(*key);
  command.text = std::string(KeyName(*key));
  return true;
}

// Digits with an optional fraction ("3", "0.25", ".5", "5."), optionally after a minus sign. Nothing
// else: no exponent, no "nan" or "inf", no unit after the number.
bool IsPlainDecimal(std::string_view s, bool allowMinus) {
  size_t i = 0;
  if (allowMinus && i < s.size() && s[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      digits = true;
    } else if (s[i] == '.' && !point) {
      // Only the first point gets here. In "1.2.3" the second one falls to the last branch and the
      // text is refused.
      point = true;
    } else {
      return false;
    }
  }
  // At least one digit is required, so an empty text, "-" and "." are all refused although no
  // single character in them is wrong.
  return digits;
}

template <typename Real>
bool ParseReal(std::string_view s, bool allowMinus, Real& out, std::string& error) {
  // Tested before the general syntax check so that "-1" is reported as a negative number and not
  // as a malformed one.
  if (!allowMinus && !s.empty() && s[0] == '-') {
    error = "negative number " + Quote(s);
    return false;
  }
  // The syntax is settled before the conversion because number parsers of the from_chars kind also
  // take words such as "inf" and "nan", which would then pass as values.
  if (!IsPlainDecimal(s, allowMinus)) {
    error = "bad number " + Quote(s) + " (expected a decimal such as 0.5)";
    return false;
  }
  auto [end, ec] = FromChars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
  // The syntax is known to be good by now, so a failure here is put down to the value's size.
  // Comparing `end` makes sure that the whole text was used and not just its beginning.
  if (ec != std::errc() || end != s.data() + s.size()) {
    error = "number out of range " + Quote(s);
    return false;
  }
  return true;
}

bool ParseSeconds(std::string_view s, double& out, std::string& error) {
  if (!ParseReal(s, false, out, error)) return false;
  // The limit itself is allowed. Negative values were already refused by ParseReal, so an accepted
  // length lies between 0 and kMaxScriptSeconds.
  if (out > kMaxScriptSeconds) {
    error = "too many seconds " + Quote(s) + " (at most " + std::to_string(static_cast<int>(kMaxScriptSeconds)) + ")";
    return false;
  }
  return true;
}

// Also reads pointer and pad ids, whose callers replace the message with their own. Only digits
// pass, so "007" gives 7 while "+7" and "7.0" are refused.
bool ParseFrames(std::string_view s, int& out, std::string& error) {
  if (!s.empty() && s[0] == '-') {
    error = "negative frame count " + Quote(s);
    return false;
  }
  for (char c : s) {
    if (!IsDigit(c)) {
      error = "bad frame count " + Quote(s) + " (expected a whole number)";
      return false;
    }
  }
  // The digits are checked, but their value may still not fit: with a 32-bit int, 2147483647 is
  // read and 2147483648 is reported as out of range.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size()) {
    error = "frame count out of range " + Quote(s);
    return false;
  }
  return true;
}

// `s` must not be empty, since its first character is read at once. ParseLine keeps to this by
// passing only words it has split off and counted.
bool ParseTarget(std::string_view s, ScriptTarget& out, std::string& error) {
  auto bad = [&](std::string_view why) {
    error = "bad target " + Quote(s) + " (" + std::string(why) + ")";
    return false;
  };
  // Tested before any comma is looked for, so an object path may contain commas. It cannot hold
  // blanks or '#', because ParseLine has already split the line at those.
  if (s[0] == '@') {
    if (s.size() == 1) return bad("expected an object path after @");
    out.isPoint = false;
    out.path = std::string(s.substr(1));
    return true;
  }
  size_t comma = s.find(',');
  if (comma == std::string_view::npos) return bad("expected x,y or @path");
  if (s.find(',', comma + 1) != std::string_view::npos) return bad("expected exactly two coordinates x,y");
  std::string_view xs = s.substr(0, comma), ys = s.substr(comma + 1);
  if (xs.empty() || ys.empty()) return bad("expected x,y with both coordinates");
  // ParseReal's own message is collected here and nested in the target's, so "a,1" is reported as
  // a bad target with the bad number "a" as the reason.
  std::string why;
  out.isPoint = true;
  if (!ParseReal(xs, true, out.point.x, why) || !ParseReal(ys, true, out.point.y, why)) return bad(why);
  return true;
}

// "WxH", each side from 64 to 16384.
bool ParseSize(std::string_view a, ScriptCommand& command, std::string& error) {
  // The first 'x' divides the text. In "800x600" the sides are 800 and 600, while in "800x600x2"
  // the second side is "600x2" and fails at its 'x'.
  size_t x = a.find('x');
  auto side = [](std::string_view d, int& out) {
    // Five digits are enough for 16384 and keep the sum below at 99999 or less, so it cannot
    // overflow an int.
    if (d.empty() || d.size() > 5) return false;
    out = 0;
    for (char ch : d) {
      if (!IsDigit(ch)) return false;
      out = out * 10 + (ch - '0');
    }
    return out >= 64 && out <= 16384;
  };
  // The width may already be stored when the height turns out bad. That does no harm, because
  // ParseLine drops the whole command on failure.
  if (x != std::string_view::npos && side(a.substr(0, x), command.width) && side(a.substr(x + 1), command.height)) return true;
  error = "expected WIDTHxHEIGHT, each from 64 to 16384, got " + Quote(a);
  return false;
}

bool ParsePadId(std::string_view s, int& out, std::string& error) {
  if (!ParseFrames(s, out, error)) {
    // Replaces the message from ParseFrames, which would speak of a frame count.
    error = "bad pad " + Quote(s) + " (expected a whole number from 0)";
    return false;
  }
  return true;
}

bool ParsePadButton(std::string_view s, PadButton& out, std::string& error) {
  // PadButton::None doubles as the "not found" answer, so "none" cannot be given as a button in a
  // script.
  out = PadButtonNamed(s);
  if (out != PadButton::None) return true;
  error = "unknown pad button " + Quote(s) + " (expected a, b, x, y, back, guide, start, ls, rs, lb, rb, up, down, left or right)";
  return false;
}

// "X,Y", each from -1 to 1.
bool ParseStick(std::string_view s, Vec2& out, std::string& error) {
  // There must be exactly one comma. The range is tested only after both numbers have been read:
  // "0.5,-1" passes and "1.01,0" does not. The reason kept in `why` is dropped, since one message
  // covers every way to fail.
  const size_t comma = s.find(',');
  std::string why;
  if (comma != std::string_view::npos && s.find(',', comma + 1) == std::string_view::npos && ParseReal(s.substr(0, comma), true, out.x, why) &&
      ParseReal(s.substr(comma + 1), true, out.y, why) && std::fabs(out.x) <= 1 && std::fabs(out.y) <= 1)
    return true;
  error = "bad stick position " + Quote(s) + " (expected X,Y, each from -1 to 1)";
  return false;
}

// Everything wrong with a line is reported the same way, naming it.
bool ParseLine(std::string_view line, int number, ScriptParseResult& result) {
  auto fail = [&](std::string_view what) {
    result.error = "line " + std::to_string(number) + ": " + PrintableText(what) + ": " + PrintableText(line);
    return false;
  };

  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  // An empty or comment line succeeds without adding a command, so a command's index in the result
  // can differ from its line number.
  if (start == line.size() || line[start] == '#') return true;
  // A '#' ends the word even with no blank before it, so "dump#note" is read as "dump".
  size_t wordEnd = start;
  while (wordEnd < line.size() && !IsBlank(line[wordEnd]) && line[wordEnd] != '#') ++wordEnd;
  std::string_view word = line.substr(start, wordEnd - start);
  const CommandSyntax* syntax = FindCommand(word);
  if (!syntax) return fail("unknown command " + Quote(word));

  ScriptCommand command;
  command.op = syntax->op;
  // Kept with the command because blank and comment lines leave no trace in the list from which
  // the number could be worked out.
  command.line = number;

  if (syntax->op == ScriptOp::ExpectLog) {
    // The text is kept whole: a log line may hold '#' and runs of spaces.
    std::string_view rest = line.substr(wordEnd);
    // `rest` still begins with the blank after the word, so two characters are the least that hold
    // any text. Only that one blank is removed: with two spaces after the word, the expected text
    // starts with a space.
    if (rest.size() < 2 || !IsBlank(rest[0])) return fail("missing the log text, expected: " + std::string(syntax->usage));
    command.text = std::string(rest.substr(1));
    result.commands.push_back(std::move(command));
    return true;
  }

  std::string_view rest = line.substr(wordEnd);
  // Without a '#', find gives npos and substr keeps everything.
  rest = rest.substr(0, rest.find('#'));
  // Handled before the general splitting, which stops at four words and would lose the later
  // lengths. "step 0.016 0.017" becomes one command with two entries in `steps`.
  if (syntax->op == ScriptOp::Step) {
    // As many lengths as the line holds (a recording writes several frames a line).
    for (size_t i = 0; i < rest.size();) {
      while (i < rest.size() && IsBlank(rest[i])) ++i;
      if (i == rest.size()) break;
      size_t end = i;
      while (end < rest.size() && !IsBlank(rest[end])) ++end;
      // Read as the float the frame's length is, so that a written length reads back to the bit.
      float seconds = 0;
      std::string error;
      if (!ParseReal(rest.substr(i, end - i), false, seconds, error)) return fail(error);
      if (seconds > kMaxScriptSeconds) return fail("too many seconds " + Quote(rest.substr(i, end - i)));
      command.steps.push_back(seconds);
      i = end;
    }
    // Reached by a bare "step" and also by "step # note", whose comment has been cut off.
    if (command.steps.empty()) return fail("missing argument, expected: " + std::string(syntax->usage));
    result.commands.push_back(std::move(command));
    return true;
  }
  // At most one more than a command takes, so that a line of a million words is not split up.
  std::array<std::string_view, 4> args;
  size_t count = 0;
  // Stops once four words are held. That is one more than any maxArgs, so the count is enough to
  // report too many arguments.
  for (size_t i = 0; i < rest.size() && count < args.size();) {
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    if (i == rest.size()) break;
    size_t end = i;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    args[count++] = rest.substr(i, end - i);
    i = end;
  }
  if (count < syntax->minArgs) return fail("missing argument, expected: " + std::string(syntax->usage));
  if (count > syntax->maxArgs) return fail("too many arguments, expected: " + std::string(syntax->usage));

  // The cases below only set `ok` and `error`. The single test after the switch turns them into a
  // report, so a failing case must fill `error` before it breaks.
  std::string error;
  bool ok = true;
  switch (syntax->op) {
    case ScriptOp::Wait:
    case ScriptOp::Idle:
      ok = ParseSeconds(args[0], command.seconds, error);
      break;
    case ScriptOp::Frames:
      ok = ParseFrames(args[0], command.frames, error);
      break;
    case ScriptOp::Tap:
    case ScriptOp::Press:
    case ScriptOp::Move:
    case ScriptOp::Release:
      ok = ParseTarget(args[0], command.a, error);
      break;
    case ScriptOp::Drag:
      // Set first and overwritten only when a third argument is given.
      command.seconds = kDefaultDragSeconds;
      // The && chain stops at the first bad argument, so the message is about the leftmost one.
      ok = ParseTarget(args[0], command.a, error) && ParseTarget(args[1], command.b, error) &&
           (count < 3 || ParseSeconds(args[2], command.seconds, error));
      break;
    case ScriptOp::Key:
    case ScriptOp::KeyDown:
    case ScriptOp::KeyUp:
      ok = ParseKey(args[0], command, error);
      break;
    case ScriptOp::Size:
      ok = ParseSize(args[0], command, error);
      break;
    case ScriptOp::Step:
      break;  // read whole above
    case ScriptOp::Input: {
      const InputKind* kind = nullptr;
      for (const auto& k : kInputs)
        if (k.name == args[0]) kind = &k;
      if (!kind) {
        ok = false;
        error = "unknown input " + Quote(args[0]) +
                " (expected press, move, release, key-down, key-up, pause, resume, size, pad-down, pad-up, stick, pad-plug or pad-unplug)";
        break;
      }
      command.input = kind->type;
      // Pointer and pad inputs allow one optional word more. In "input press 10,20 3" the count is
      // 3, which leaves 2 words after the kind, within the range of 1 to 2. For "pause" both
      // bounds are 0.
      const size_t most = kind->args + (IsPointerInput(kind->type) || IsPadInput(kind->type) ? 1 : 0);
      // This check also guarantees that args[1] is filled for the kinds that read it below.
      if (count - 1 < kind->args || count - 1 > most) {
        ok = false;
        error = "input " + std::string(kind->name) + " takes " +
                (kind->args == 0                 ? std::string("nothing more")
                 : IsPointerInput(kind->type)    ? "a target and an optional pointer"
                 : IsPadInput(kind->type)        ? "one argument and an optional pad"
                                                 : "one argument");
        break;
      }
      if (IsPointerInput(kind->type)) {
        ok = ParseTarget(args[1], command.a, error);
        // ParseTarget accepts "@path" as well, which is refused here because an input command
        // takes its position only as coordinates.
        if (ok && !command.a.isPoint) {
          ok = false;
          error = "an input's target is a point x,y";
        }
        if (ok && count == 3) {
          int id = 0;
          ok = ParseFrames(args[2], id, error) && id >= 0 && static_cast<size_t>(id) <= kMaxPointerId;
          // One message stands for all failures: not a number, negative, or above the limit.
          if (!ok) error = "bad pointer " + Quote(args[2]) + " (expected 0 to " + std::to_string(kMaxPointerId) + ")";
          command.pointer = id;
        }
      } else if (kind->type == PlatformEvent::Type::KeyDown || kind->type == PlatformEvent::Type::KeyUp) {
        ok = ParseKey(args[1], command, error);
      } else if (kind->type == PlatformEvent::Type::Resize) {
        ok = ParseSize(args[1], command, error);
      } else if (kind->type == PlatformEvent::Type::PadStick) {
        // This branch has to come before the IsPadInput one, which is true for a stick too and
        // would try to read "0.5,0" as a button name.
        ok = ParseStick(args[1], command.stick, error) && (count < 3 || ParsePadId(args[2], command.pad, error));
      } else if (IsPadInput(kind->type)) {
        ok = ParsePadButton(args[1], command.button, error) && (count < 3 || ParsePadId(args[2], command.pad, error));
      } else if (IsPlugInput(kind->type)) {
        ok = ParsePadId(args[1], command.pad, error);
      }
      break;
    }
    case ScriptOp::Pad:
      // Tested before the button names, since neither word is a button and ParsePadButton would
      // refuse them.
      if (args[0] == kPlug || args[0] == kUnplug) {
        command.input = args[0] == kPlug ? PlatformEvent::Type::PadAdded : PlatformEvent::Type::PadRemoved;
        // The count is tested first so that a missing id is not parsed as an empty text. In that
        // case the next line supplies the message, while a malformed id keeps the one from
        // ParsePadId.
        ok = count == 2 && ParsePadId(args[1], command.pad, error);
        if (count != 2) error = "pad " + std::string(args[0]) + " takes the pad's id";
        break;
      }
      // Marks the command as a button press. FormatScriptCommand looks at this field to tell "pad
      // BUTTON" from "pad plug" and "pad unplug".
      command.input = PlatformEvent::Type::PadButtonDown;
      ok = ParsePadButton(args[0], command.button, error) && (count < 2 || ParsePadId(args[1], command.pad, error));
      break;
    case ScriptOp::PadDown:
    case ScriptOp::PadUp:
      ok = ParsePadButton(args[0], command.button, error) && (count < 2 || ParsePadId(args[1], command.pad, error));
      break;
    case ScriptOp::Stick:
      ok = ParseStick(args[0], command.stick, error) && ParseSeconds(args[1], command.seconds, error) &&
           (count < 3 || ParsePadId(args[2], command.pad, error));
      break;
    case ScriptOp::Dump:
    case ScriptOp::Quit:
    case ScriptOp::ExpectLog:
      break;
  }
  // The command is added only after this test, so a half-filled one never reaches the list.
  if (!ok) return fail(error);
  result.commands.push_back(std::move(command));
  return true;
}

// The shortest text that reads back as exactly the same value, never in exponent form.
template <typename Real>
std::string FormatReal(Real value) {
  std::array<char, 512> buffer;  // the longest fixed form of a double is about 330 characters
  // No precision is passed, which for to_chars means the shortest digits that still give the same
  // value. A float is formatted as a float, so 0.1f is written "0.1" and not with the long tail of
  // its double value.
  auto [end, ec] = ToChars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  // ParseReal refuses this word, so a value that could not be written is not read back as some
  // other number.
  if (ec != std::errc()) return "nan";
  return std::string(buffer.data(), end);
}

// Writes what ParseTarget reads: "@" and the path for an object, or "x,y" without a space, since a
// blank would split the point into two arguments.
std::string FormatTarget(const ScriptTarget& target) {
  if (!target.isPoint) return "@" + target.path;
  return FormatReal(target.point.x) + "," + FormatReal(target.point.y);
}

// " PAD", or nothing for pad 0.
std::string FormatPad(int pad) { return pad != 0 ? " " + std::to_string(pad) : std::string(); }
std::string FormatStick(Vec2 v) { return FormatReal(v.x) + "," + FormatReal(v.y); }

}  // namespace

std::string_view PadButtonName(PadButton b) {
  const auto i = static_cast<size_t>(b);
  // A value beyond the table gives "none". That word is not in the table, so PadButtonNamed maps
  // it to PadButton::None.
  return i < kPadButtonNames.size() ? kPadButtonNames[i] : std::string_view("none");
}

PadButton PadButtonNamed(std::string_view name) {
  for (size_t i = 0; i < kPadButtonNames.size(); ++i)
    if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
  return PadButton::None;
}

// The names come in table order and are views of string literals, so they outlive the returned
// vector.
std::vector<std::string_view> ScriptCommandNames() {
  std::vector<std::string_view> names;
  for (const auto& syntax : kCommands) names.push_back(syntax.name);
  return names;
}

// A script is taken whole or not at all: the first bad line stops the parse, clears the commands
// read so far and leaves the reason in `error`.
ScriptParseResult ParseScript(std::string_view text) {
  ScriptParseResult result;
  // At most one command a line: the list is made once, not grown by doubling (a long replay
  // script's commands are most of its run's memory).
  result.commands.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  int number = 0;
  size_t pos = 0;
  // The comparison includes the end of the text, so an empty text or the part after a final
  // newline counts as one more empty line, which adds nothing. For "dump\n" the positions are 0, 5
  // and 6, and 6 ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Scripts written on other systems end lines with "\r\n".
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    // Measured after the '\r' has been removed and before ParseLine, so an oversized line is
    // neither split nor repeated in the message.
    if (line.size() > kMaxScriptLineBytes) {
      result.error = "line " + std::to_string(number) + ": longer than " + std::to_string(kMaxScriptLineBytes) + " bytes";
      result.commands.clear();
      return result;
    }
    if (!ParseLine(line, number, result)) {
      result.commands.clear();
      return result;
    }
    // Steps over the newline. On the last line `end` is the text's size, so this moves past it and
    // the loop stops.
    pos = end + 1;
  }
  return result;
}

// The reverse of ParseLine, one line without a newline. Both switches must agree on the order of
// arguments and on which may be left out, or a written script would not read back.
std::string FormatScriptCommand(const ScriptCommand& command) {
  std::string out(SyntaxOf(command.op).name);
  switch (command.op) {
    case ScriptOp::Wait:
    case ScriptOp::Idle:
      return out + " " + FormatReal(command.seconds);
    case ScriptOp::Frames:
      return out + " " + std::to_string(command.frames);
    case ScriptOp::Tap:
    case ScriptOp::Press:
    case ScriptOp::Move:
    case ScriptOp::Release:
      return out + " " + FormatTarget(command.a);
    case ScriptOp::Drag:
      // The length is written even when it equals kDefaultDragSeconds, so the line keeps its
      // meaning if that default changes.
      return out + " " + FormatTarget(command.a) + " " + FormatTarget(command.b) + " " + FormatReal(command.seconds);
    case ScriptOp::Key:
    case ScriptOp::KeyDown:
    case ScriptOp::KeyUp:
    case ScriptOp::ExpectLog:
      // For keys this is the name ParseKey stored. For expect-log the single space is the one
      // blank that ParseLine removes, so leading spaces in the text survive.
      return out + " " + command.text;
    case ScriptOp::Size:
      return out + " " + std::to_string(command.width) + "x" + std::to_string(command.height);
    case ScriptOp::Step:
      for (float s : command.steps) out += " " + FormatReal(s);
      return out;
    case ScriptOp::Input: {
      for (const auto& k : kInputs)
        if (k.type == command.input) out += " " + std::string(k.name);
      if (IsPointerInput(command.input))
        return out + " " + FormatTarget(command.a) + (command.pointer != 0 ? " " + std::to_string(command.pointer) : "");
      if (command.input == PlatformEvent::Type::KeyDown || command.input == PlatformEvent::Type::KeyUp) return out + " " + command.text;
      if (command.input == PlatformEvent::Type::Resize)
        return out + " " + std::to_string(command.width) + "x" + std::to_string(command.height);
      // As in ParseLine, the stick goes before IsPadInput, which would otherwise write a button
      // name in place of the position.
      if (command.input == PlatformEvent::Type::PadStick) return out + " " + FormatStick(command.stick) + FormatPad(command.pad);
      if (IsPadInput(command.input)) return out + " " + std::string(PadButtonName(command.button)) + FormatPad(command.pad);
      // The pad is written even when it is 0, because for plugging the id is a required argument.
      // FormatPad would leave it out.
      if (IsPlugInput(command.input)) return out + " " + std::to_string(command.pad);
      return out;
    }
    case ScriptOp::Pad:
      if (IsPlugInput(command.input))
        return out + " " + std::string(command.input == PlatformEvent::Type::PadAdded ? kPlug : kUnplug) + " " + std::to_string(command.pad);
      return out + " " + std::string(PadButtonName(command.button)) + FormatPad(command.pad);
    case ScriptOp::PadDown:
    case ScriptOp::PadUp:
      return out + " " + std::string(PadButtonName(command.button)) + FormatPad(command.pad);
    case ScriptOp::Stick:
      // The pad comes last because the parser takes it as the optional third argument, after the
      // seconds.
      return out + " " + FormatStick(command.stick) + " " + FormatReal(command.seconds) + FormatPad(command.pad);
    case ScriptOp::Dump:
    case ScriptOp::Quit:
      return out;
  }
  return out;
}

// Only fetches the text, with kMaxScriptBytes passed as the size limit. Parsing is a separate call
// to ParseScript.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  return ReadRegularFile(path, kMaxScriptBytes, text, error);
}

}  // namespace engine
