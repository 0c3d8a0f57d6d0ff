// Checks on outside text: UTF-8, printable log text, JSON nesting.
#include "engine/core/text_checks.h"

#include <vector>

namespace engine {

// Byte-level scans that judge text without changing it. Utf8SequenceLength is the base: IsUtf8 and
// PrintableText advance by the length it returns and take 0 to mean a bad byte at that place. It
// reads s[i] before any length check, so i must be below s.size(). JsonNestingDepth stands apart
// and follows just brackets and string state.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    // The narrower second byte rejects what the lead byte alone cannot: E0 80 and F0 80 would be
    // overlong, ED A0 begins the surrogates, and F4 90 lies past U+10FFFF.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would run past the end of a sequence that is cut
  // short.
  if (i + need > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k < need; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return need;
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string PrintableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t n = Utf8SequenceLength(text, i);
    if (n == 0 || c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      // Moves one byte even inside a broken sequence, so valid text after it survives: bytes C3 41
      // become \xc3 and then A.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) {
        deepest = depth;
        // With limit 2, the text [[[[ returns 3 at its third bracket.
        if (deepest > limit) return deepest;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

namespace {

// Where each character of UTF-8 text starts (a byte that is not UTF-8 counts as one).
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    const size_t n = Utf8SequenceLength(text, i);
    i += n == 0 ? 1 : n;
  }
  return starts;
}

}  // namespace

std::string ShownText(std::string_view text) {
  // The head and the tail are shown, so that a long path keeps its file name. A huge argument is
  // not made printable whole: its ends are enough for the characters shown, four bytes each at most.
  constexpr size_t kHead = (kShownTextChars - 3) / 2, kTail = kShownTextChars - 3 - kHead;
  constexpr size_t kLook = (kShownTextChars + 1) * 4;
  const std::string head = PrintableText(text.substr(0, kLook));
  const std::vector<size_t> headStarts = CharacterStarts(head);
  if (text.size() <= kLook && headStarts.size() <= kShownTextChars) return head;
  const std::string tail = text.size() <= kLook ? head : PrintableText(text.substr(text.size() - kLook));
  const std::vector<size_t> tailStarts = CharacterStarts(tail);
  return head.substr(0, headStarts[kHead]) + "..." + tail.substr(tailStarts[tailStarts.size() - kTail]);
}

}  // namespace engine
