// Numbers to and from text without locale, as std::to_chars / std::from_chars do for floating
// point. Some standard libraries (the browser build's) have those only for integers; there the same
// results come from the C library, checked so that they read and write exactly what the standard
// functions would: no leading whitespace or '+', no hex, inf or nan; the shortest text that reads
// back as the same value.
#pragma once
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

namespace charconv_detail {

// What the standard functions would do, through the C library; used where they are missing, and
// tested everywhere.

inline bool Digit(char c) { return c >= '0' && c <= '9'; }

// Whether [p, last) starts with `word`, in any case.
inline bool StartsWithWord(const char* p, const char* last, std::string_view word) {
  if (static_cast<size_t>(last - p) < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((p[i] | 0x20) != word[i]) return false;
  return true;
}

// The end of "inf", "infinity", "nan" or "nan(chars)" at p; p when there is none.
inline const char* SpecialEnd(const char* p, const char* last) {
  if (StartsWithWord(p, last, "infinity")) return p + 8;
  if (StartsWithWord(p, last, "inf")) return p + 3;
  if (!StartsWithWord(p, last, "nan")) return p;
  const char* q = p + 3;
  if (q != last && *q == '(') {
    const char* r = q + 1;
    while (r != last && (Digit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_')) ++r;
    if (r != last && *r == ')') return r + 1;
  }
  return q;
}

// The end of the longest prefix that is a number in `format`; `first` when there is none.
inline const char* NumberEnd(const char* first, const char* last, std::chars_format format) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (const char* special = SpecialEnd(p, last); special != p) return special;
  const char* digits = p;
  while (p != last && Digit(*p)) ++p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    const char* frac = p + 1;
    const char* q = frac;
    while (q != last && Digit(*q)) ++q;
    if (any || q != frac) {
      any = true;
      p = q;
    }
  }
  if (!any) return first;
  if (format != std::chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exp = q;
    while (q != last && Digit(*q)) ++q;
    if (q != exp) p = q;
  }
  return p;
}

template <typename Real>
Real Parse(const std::string& text, char** end) {
  if constexpr (std::is_same_v<Real, float>) return std::strtof(text.c_str(), end);
  else return static_cast<Real>(std::strtod(text.c_str(), end));
}

template <typename Real>
std::from_chars_result FallbackFromChars(const char* first, const char* last, Real& value, std::chars_format format) {
  const char* end = NumberEnd(first, last, format);
  if (end == first) return {first, std::errc::invalid_argument};
  Real v = Parse<Real>(std::string(first, end), nullptr);
  const bool written = SpecialEnd(first + (*first == '-'), end) != first + (*first == '-');
  if (std::isinf(v) && !written) return {end, std::errc::result_out_of_range};
  value = v;
  return {end, std::errc()};
}

// Shortest round trip. Fixed: the fewest decimals that read back as `value`. General: the fewest
// significant digits, written in fixed or exponent form, whichever is shorter (fixed on a tie).
template <typename Real>
std::to_chars_result FallbackToChars(char* first, char* last, Real value, std::chars_format format) {
  if (std::isnan(value) || std::isinf(value)) return {last, std::errc::value_too_large};
  auto readsBack = [value](const char* text) { return Parse<Real>(text, nullptr) == value; };
  const double v = static_cast<double>(value);
  char fixedText[400];
  std::string text;
  if (format == std::chars_format::fixed) {
    for (int decimals = 0; decimals <= 360 && text.empty(); ++decimals) {
      std::snprintf(fixedText, sizeof fixedText, "%.*f", decimals, v);
      if (readsBack(fixedText)) text = fixedText;
    }
  } else {
    char exponentText[64];
    int digits = 0;
    for (; digits <= 17; ++digits) {
      std::snprintf(exponentText, sizeof exponentText, "%.*e", digits, v);
      if (readsBack(exponentText)) break;
    }
    const int exponent = std::atoi(std::strchr(exponentText, 'e') + 1);
    std::snprintf(fixedText, sizeof fixedText, "%.*f", std::max(0, digits - exponent), v);
    text = std::strlen(fixedText) <= std::strlen(exponentText) ? fixedText : exponentText;
  }
  if (text.empty() || static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  for (char c : text) *first++ = c;
  return {first, std::errc()};
}

}  // namespace charconv_detail


template <typename Real>
std::from_chars_result FromChars(const char* first, const char* last, Real& value,
                                 std::chars_format format = std::chars_format::general) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value, format);
#else
  return charconv_detail::FallbackFromChars(first, last, value, format);
#endif
}

template <typename Real>
std::to_chars_result ToChars(char* first, char* last, Real value, std::chars_format format) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, format);
#else
  return charconv_detail::FallbackToChars(first, last, value, format);
#endif
}

template <typename Real>
std::to_chars_result ToChars(char* first, char* last, Real value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return charconv_detail::FallbackToChars(first, last, value, std::chars_format::general);
#endif
}

}  // namespace engine
