#include "engine/render/line_breaks.h"

#include <algorithm>
#include <vector>

#include "engine/core/text_checks.h"

namespace engine {

namespace {

struct Character {
  char32_t c;
  size_t begin, end;  // its bytes in the paragraph
};

// The characters of `text`; a byte that is not well-formed UTF-8 counts as one character of its own.
std::vector<Character> Decode(std::string_view text) {
  std::vector<Character> out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      out.push_back({U'\uFFFD', i, i + 1});
      ++i;
      continue;
    }
    const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
    char32_t c = n == 1 ? b(0) : n == 2 ? b(0) & 0x1F : n == 3 ? b(0) & 0x0F : b(0) & 0x07;
    for (size_t k = 1; k < n; ++k) c = c << 6 | (b(k) & 0x3F);
    out.push_back({c, i, i + n});
    i += n;
  }
  return out;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

bool OneOf(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// A line may break before `next` when `prev`, the last character that is not a space, is `last`.
bool MayBreak(char32_t prev, char32_t last, char32_t next) {
  if (IsLineStartProhibited(next) || IsLineEndProhibited(last)) return false;
  return IsSpace(prev) || IsCjkCharacter(prev) || IsCjkCharacter(next);
}

void BreakParagraph(std::string_view text, int width, const std::function<int(std::string_view)>& measure, std::string& out) {
  const std::vector<Character> cs = Decode(text);
  const size_t n = cs.size();
  // The bytes of characters [from, to) without the spaces that end them.
  auto line = [&](size_t from, size_t to) {
    while (to > from && IsSpace(cs[to - 1].c)) --to;
    return to > from ? text.substr(cs[from].begin, cs[to - 1].end - cs[from].begin) : std::string_view();
  };
  size_t start = 0;
  while (true) {
    // The most characters from `start` that fit.
    size_t fit = start;
    while (fit < n && measure(line(start, fit + 1)) <= width) ++fit;
    if (fit == n) {
      out += line(start, n);
      return;
    }
    // Spaces past the edge end the line without showing.
    size_t edge = fit;
    while (edge < n && IsSpace(cs[edge].c)) ++edge;
    if (edge == n) {
      out += line(start, n);
      return;
    }
    size_t at = 0;
    for (size_t b = edge; b > start && at == 0; --b) {
      if (IsSpace(cs[b].c)) continue;
      size_t last = b;
      while (last > start && IsSpace(cs[last - 1].c)) --last;
      if (last > start && MayBreak(cs[b - 1].c, cs[last - 1].c, cs[b].c)) at = b;
    }
    // No place to break: the line breaks where it overflows, with one character at the least.
    if (at == 0) at = std::max(fit, start + 1);
    out += line(start, at);
    out += '\n';
    start = at;
    while (start < n && IsSpace(cs[start].c)) ++start;
    if (start == n) return;
  }
}

}  // namespace

bool IsCjkCharacter(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||    // radicals
         (c >= 0x3000 && c <= 0x303F) ||    // CJK symbols and punctuation
         (c >= 0x3040 && c <= 0x30FF) ||    // hiragana, katakana
         (c >= 0x3100 && c <= 0x31FF) ||    // bopomofo, katakana extensions
         (c >= 0x3400 && c <= 0x4DBF) ||    // ideographs, extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||    // unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||    // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3134F);    // ideographs, extensions B to G
}

bool IsLineStartProhibited(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"、。，．・：；？！‼⁇⁈⁉゛゜ヽヾゝゞ々〻ー‐゠–〜～…‥"
      U"’”）〕］｝〉》」』】〙〗〟｠»"
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
      U"｡､･ｧｨｩｪｫｬｭｮｯｰ｣"
      U"),.!?:;]}%％‰℃";
  return OneOf(c, kClosing);
}

bool IsLineEndProhibited(char32_t c) {
  static constexpr std::u32string_view kOpening = U"‘“（〔［｛〈《「『【〘〖〝｟«｢([{＄￥￡＃№";
  return OneOf(c, kOpening);
}

bool HasCjkCharacters(std::string_view text) {
  for (const Character& ch : Decode(text))
    if (IsCjkCharacter(ch.c)) return true;
  return false;
}

std::string BreakCjkLines(std::string_view text, int width, const std::function<int(std::string_view)>& measure) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t at = 0;
  while (true) {
    const size_t end = text.find('\n', at);
    BreakParagraph(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at), width, measure, out);
    if (end == std::string_view::npos) return out;
    out += '\n';
    at = end + 1;
  }
}

}  // namespace engine
