// Fuzzes the date-and-time text of the daily reward's stored moment: text that reads as a moment
// writes back as text that reads as the same moment, and writing that again gives the same text.
#include <cstddef>
#include <cstdint>
#include <locale>
#include <string>
#include <string_view>

#include "engine/core/device_clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static const std::locale locales[] = {std::locale::classic(), engine::DateTimeLocale()};
  for (const std::locale& locale : locales) {
    engine::LocalDateTime t;
    if (!engine::ParseDateTime(text, &t, locale)) continue;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
        t.second < 0 || t.second > 61)
      __builtin_trap();
    const std::string written = engine::FormatDateTime(t, locale);
    engine::LocalDateTime back;
    if (!engine::ParseDateTime(written, &back, locale) || !(back == t)) __builtin_trap();
    if (engine::FormatDateTime(back, locale) != written) __builtin_trap();
    (void)engine::DaysFromCivil(t.year, t.month, t.day);
  }
  return 0;
}
