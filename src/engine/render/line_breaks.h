// Where a text in Japanese or Chinese may break across lines. Those languages put no spaces between
// words, so a line may end between almost any two characters, but not everywhere: a closing
// bracket, a full stop, a comma or a small kana never starts a line, and an opening bracket never
// ends one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Ideographs, kana, the CJK punctuation and the full-width forms: characters between which a line
// may break without a space.
bool IsCjkCharacter(char32_t c);
// Characters that must not start a line (、。」）！？ and the like).
bool IsLineStartProhibited(char32_t c);
// Characters that must not end a line (「（ and the like).
bool IsLineEndProhibited(char32_t c);

// Whether `text` holds a character of the CJK scripts, for which BreakCjkLines is wanted.
bool HasCjkCharacters(std::string_view text);

// `text` (UTF-8) with a newline at each place its lines break to fit `width`, as `measure` gives
// the width of a run of it. A line breaks after a space (which it drops) or between two characters
// of which one is CJK, unless that puts a line-start-prohibited character at the start of the next
// line or a line-end-prohibited one at the end of this one; then the break moves back to the last
// place it may be. Where a line has no such place at all, it breaks where it overflows, so that no
// line is wider than `width` when it can be helped. Newlines in the text are kept.
std::string BreakCjkLines(std::string_view text, int width, const std::function<int(std::string_view)>& measure);

}  // namespace engine
