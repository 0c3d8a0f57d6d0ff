// Checks on text that comes from outside (files, the command line) before it is used or shown.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF are not well formed).
size_t Utf8SequenceLength(std::string_view s, size_t i);
bool IsUtf8(std::string_view s);

// `text` made safe to write to a terminal or a log file: control bytes (NUL, escape, newline, ...)
// and bytes that are not UTF-8 become "\xNN"; well-formed UTF-8 passes through unchanged.
std::string PrintableText(std::string_view text);

// What a message shows of text from outside (a command-line argument, a path): printable, and at
// most 80 characters; past that its first 38 and last 39 with "..." between them, so that a long
// path keeps its file name.
inline constexpr size_t kShownTextChars = 80;
std::string ShownText(std::string_view text);

// The deepest nesting of arrays and objects in JSON text, counted without parsing it (brackets
// inside strings do not count). Stops counting at `limit` + 1, so a huge file costs one pass.
int JsonNestingDepth(std::string_view text, int limit);

}  // namespace engine
