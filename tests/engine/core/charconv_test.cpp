// The C-library stand-ins for floating-point to_chars / from_chars (used where the standard library
// lacks them) against the standard functions themselves.
#include "engine/core/charconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using engine::charconv_detail::FallbackFromChars;
using engine::charconv_detail::FallbackToChars;

// Runs the fallback functions and the standard ones on the same inputs and compares the outcomes,
// so almost no expected text is written down here. Std and Ours print into a local buffer and
// return the written part for comparison. For reading, the error code, the end position and the
// value are compared. Building this test therefore needs a standard library that has the
// floating-point versions.
template <typename Real>
std::string Std(Real v, std::chars_format f, bool withFormat) {
  char buf[512];
  auto r = withFormat ? std::to_chars(buf, buf + sizeof buf, v, f) : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// No null byte ends the output, so the string is cut at the returned pointer. The buffer has to
// hold long fixed forms: 5e-324 takes 326 characters.
template <typename Real>
std::string Ours(Real v, std::chars_format f) {
  char buf[512];
  auto r = FallbackToChars(buf, buf + sizeof buf, v, f);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(CharconvTest, WritesWhatTheStandardWrites) {
  const double values[] = {0.0, -0.0, 1.0, 100.0, 0.1, 2.5, 1e6, 1234567.0, 1e20, 1e-5, 0.000123, 3.14159265358979,
                           1.0 / 3.0, 123456789012345678.0, 5e-324, 1.7976931348623157e308, -42.125, 0.02};
  for (double d : values) {
    // The fallback's general form is held to the standard call without a format, which picks the
    // shortest text; Std ignores f here.
    EXPECT_EQ(Ours(d, std::chars_format::general), Std(d, std::chars_format::general, false)) << d;
    EXPECT_EQ(Ours(d, std::chars_format::fixed), Std(d, std::chars_format::fixed, true)) << d;
    float f = static_cast<float>(d);
    // 1.797e308 is beyond a float's range, so it is tested as a double only.
    if (!std::isfinite(f)) continue;
    EXPECT_EQ(Ours(f, std::chars_format::general), Std(f, std::chars_format::general, false)) << f;
    EXPECT_EQ(Ours(f, std::chars_format::fixed), Std(f, std::chars_format::fixed, true)) << f;
  }
  char small[3];
  // 1234.5 needs six characters and only three are there.
  EXPECT_EQ(FallbackToChars(small, small + sizeof small, 1234.5, std::chars_format::general).ec, std::errc::value_too_large);
}

TEST(CharconvTest, ReadsWhatTheStandardReads) {
  struct Case {
    std::string_view text;
    std::chars_format format;
  };
  // Many cases must stop early or be refused: a leading space or plus sign is not accepted, "0x10"
  // ends after its 0, and in fixed format "1e5" ends after its 1.
  const Case cases[] = {
      {"0.5", std::chars_format::fixed},   {"-12.25xyz", std::chars_format::fixed}, {"1e5", std::chars_format::fixed},
      {"1e5", std::chars_format::general}, {"2.5E-3 ", std::chars_format::general}, {".5", std::chars_format::general},
      {"5.", std::chars_format::general},  {"1e", std::chars_format::general},      {"+1", std::chars_format::general},
      {" 1", std::chars_format::general},  {"0x10", std::chars_format::general},    {"inf", std::chars_format::general},
      {"-", std::chars_format::general},   {".", std::chars_format::general},       {"", std::chars_format::general},
      {"1e999", std::chars_format::general}, {"-Infinity", std::chars_format::general}, {"nan(x1)", std::chars_format::general},
      {"INFx", std::chars_format::fixed},
  };
  for (const Case& c : cases) {
    const char* first = c.text.data();
    const char* last = first + c.text.size();
    // No case reads as -7, so a value that was not written would show.
    double expected = -7, got = -7;
    auto want = std::from_chars(first, last, expected, c.format);
    auto have = FallbackFromChars(first, last, got, c.format);
    EXPECT_EQ(have.ec, want.ec) << c.text;
    EXPECT_EQ(have.ptr - first, want.ptr - first) << c.text;
    if (want.ec != std::errc()) continue;
    // NaN is not equal even to itself, so it is checked apart from the other values.
    EXPECT_EQ(std::isnan(got), std::isnan(expected)) << c.text;
    if (!std::isnan(expected)) {
      EXPECT_EQ(got, expected) << c.text;
    }
  }
}

}  // namespace
