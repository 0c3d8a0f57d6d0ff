// The device clock and the culture-formatted text of a date and time.
#include "engine/core/device_clock.h"

#include <climits>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

constexpr const char* kLocaleForm = "%c";
// What "%c" is in the "C" locale. The standard library leaves that locale's parsing form empty,
// so the C form is spelled out for reading.
constexpr const char* kCForm = "%a %b %e %H:%M:%S %Y";
constexpr int kUnset = INT_MIN;
constexpr int kEpochWeekday = 4;  // 1970-01-01 was a Thursday

std::tm ToTm(const LocalDateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // The weekday and day of the year are printed by some forms, so they must match the date.
  long long days = DaysFromCivil(t.year, t.month, t.day);
  tm.tm_wday = static_cast<int>(((days % 7) + 7 + kEpochWeekday) % 7);
  tm.tm_yday = static_cast<int>(days - DaysFromCivil(t.year, 1, 1));
  tm.tm_isdst = -1;
  return tm;
}

std::string Put(const std::tm& tm, const std::locale& locale, const char* form) {
  std::ostringstream out;
  out.imbue(locale);
  out << std::put_time(&tm, form);
  return out.str();
}

// Reads `text` whole in `form`; the date must be there, a missing time of day reads as 0.
bool Get(std::string_view text, const std::locale& locale, const char* form, LocalDateTime* out) {
  std::tm tm{};
  tm.tm_year = tm.tm_mon = tm.tm_mday = kUnset;
  tm.tm_hour = tm.tm_min = tm.tm_sec = kUnset;
  std::istringstream in{std::string(text)};
  in.imbue(locale);
  in >> std::get_time(&tm, form);
  if (in.fail()) return false;
  in >> std::ws;
  if (in.peek() != std::char_traits<char>::eof()) return false;  // text left over: not this form
  if (tm.tm_year == kUnset || tm.tm_mon == kUnset || tm.tm_mday == kUnset) return false;
  auto orZero = [](int v) { return v == kUnset ? 0 : v; };
  LocalDateTime t{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, orZero(tm.tm_hour), orZero(tm.tm_min), orZero(tm.tm_sec)};
  if (!IsValid(t)) return false;
  *out = t;
  return true;
}

}  // namespace

// ---- clock ----

std::shared_ptr<DeviceClock>& DeviceClock::Installed() {
  static std::shared_ptr<DeviceClock> clock = std::make_shared<SystemClock>();
  return clock;
}

void DeviceClock::Use(std::shared_ptr<DeviceClock> clock) {
  Installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

DeviceClock& DeviceClock::Current() { return *Installed(); }

LocalDateTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// ---- calendar ----

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const LocalDateTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 &&
         t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 60;
}

long long DaysFromCivil(int year, int month, int day) {
  // Counted from 1 March so that the leap day ends the year.
  long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long mp = (month + 9) % 12;
  long long doy = (153 * mp + 2) / 5 + day - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// ---- text ----

std::locale DateTimeLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    // The environment names a locale this system does not have.
    return std::locale::classic();
  }
}

std::string FormatDateTime(const LocalDateTime& t) { return Put(ToTm(t), std::locale::classic(), kCForm); }

std::string FormatDateTime(const LocalDateTime& t, const std::locale& locale) {
  std::tm tm = ToTm(t);
  std::string text = Put(tm, locale, kLocaleForm);
  LocalDateTime back;
  if (Get(text, locale, kLocaleForm, &back) && back == t) return text;
  return Put(tm, std::locale::classic(), kCForm);
}

bool ParseDateTime(std::string_view text, LocalDateTime* out) {
  if (!out) return false;
  return Get(text, std::locale::classic(), kCForm, out) || ParseDateTime(text, out, DateTimeLocale());
}

bool ParseDateTime(std::string_view text, LocalDateTime* out, const std::locale& locale) {
  if (!out) return false;
  return Get(text, locale, kLocaleForm, out) || Get(text, std::locale::classic(), kCForm, out);
}

}  // namespace engine
