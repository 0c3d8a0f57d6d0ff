// The device's local date and time, reached from anywhere like a platform service (tests install a
// fixed clock), and its text form in the device culture's default date-time format.
#pragma once
#include <locale>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  constexpr bool operator==(const LocalDateTime&) const = default;
};

class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  virtual LocalDateTime Now() const = 0;

  // nullptr: back to the system clock.
  static void Use(std::shared_ptr<DeviceClock> clock);
  static DeviceClock& Current();
  static LocalDateTime LocalNow() { return Current().Now(); }

 private:
  static std::shared_ptr<DeviceClock>& Installed();
};

// The system's wall clock in the device's time zone.
class SystemClock : public DeviceClock {
 public:
  LocalDateTime Now() const override;
};

// A clock that shows whatever it was last set to.
class FixedClock : public DeviceClock {
 public:
  explicit FixedClock(LocalDateTime now = {}) : now_(now) {}
  LocalDateTime Now() const override { return now_; }
  void Set(LocalDateTime now) { now_ = now; }

 private:
  LocalDateTime now_;
};

// Calendar helpers.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
bool IsValid(const LocalDateTime& t);
// Days since 1970-01-01 of the date part (proleptic Gregorian calendar).
long long DaysFromCivil(int year, int month, int day);

// The locale whose default date-time form the game writes: the user's (the environment's) when it
// can be created, else the classic "C" one.
std::locale DateTimeLocale();

// The text of `t` in the locale's default date-time form ("%c"). A locale whose form its own
// parser cannot read back (a time-zone name, say) gets the "C" form instead, so that every text
// written here parses again.
std::string FormatDateTime(const LocalDateTime& t, const std::locale& locale);
// The text a moment is kept in: the "C" locale's form ("Tue Feb  3 21:05:07 2026"), the same
// whatever the system's locale or the player's language, so that neither can make a kept moment
// unreadable when it changes.
std::string FormatDateTime(const LocalDateTime& t);
// Reads what FormatDateTime writes with the same locale (the locale's form, then the "C" form).
// False for text that is neither, leaving `out` untouched.
// Without a locale: the kept form, or the system locale's form, which earlier versions kept.
bool ParseDateTime(std::string_view text, LocalDateTime* out);
bool ParseDateTime(std::string_view text, LocalDateTime* out, const std::locale& locale);

}  // namespace engine
