// Calendar values: a date and a time of day, with their compact numeric forms (CYYMMDD and
// HHMMSS), parsing from digit texts and display texts with Spanish month names.
#pragma once

#include <cstdint>
#include <ctime>

namespace Sorn::Types {

// Bytes of one buffer of the per-thread ring of date and time texts (a date and a time together;
// a date or a time alone takes 50).
inline constexpr unsigned MAX_BUF_DATETIME = 101;

struct Date {
  enum Formats : unsigned {
    DEFAULT = 0,      // the current DefaultFormat
    YYMMDD = 1,       // 240305
    YYYYMMDD = 2,     // 20240305
    MMMDDYYYY = 3,    // Marzo 5, 2024
    DDMMMYYYY = 4,    // 5 Marzo, 2024
    DDMMYY = 5,       // 05/03/24
    DDDMMMYYY = 6,    // 050324
    DDMMYYYY = 7,     // 05/03/2024
    DD_MM_YYYY = 8,   // 05-03-2024
    MMDDYY = 9,       // 03/05/24
    MMDDYYYY = 10,    // 03/05/2024
    YYYYMMMDD = 11,   // 2024, Marzo 5
    YYYYMMM = 12,     // 2024, Marzo
    YYYY_MM_DD = 13,  // 2024-03-05
  };

  static constexpr unsigned MIN_YEAR = 1900;
  static constexpr unsigned MAX_YEAR = 2100;

  // Process-wide; set at start-up if at all (not locked).
  static inline Formats DefaultFormat = MMMDDYYYY;

  uint32_t Year;
  uint32_t Mon;
  uint32_t Day;

  constexpr Date() : Year(0), Mon(0), Day(0) {}
  // A year below 100 counts from 2000. Not validated.
  constexpr Date(unsigned year, unsigned mon, unsigned day)
      : Year(year < 100 ? year + 2000 : year), Mon(mon), Day(day) {}
  // CYYMMDD (years since 1900); 0 or more than seven digits give the invalid date.
  explicit Date(unsigned number);
  explicit Date(int number) : Date(static_cast<unsigned>(number)) {}
  // "YYMMDD" (year 2000 + YY) or "YYYYMMDD"; anything else gives the invalid date.
  explicit Date(const char* text);

  static bool FromYYMMDD(const char* text, unsigned& year, unsigned& mon, unsigned& day);
  static bool FromYYYYMMDD(const char* text, unsigned& year, unsigned& mon, unsigned& day);

  bool IsInvalid() const;
  void Invalidate() { Year = Mon = Day = 0; }

  // CYYMMDD, 0 for an invalid date.
  uint32_t GetBinaryRepresentation() const;

  // The text in the calling thread's ring of date texts (valid until the ring wraps); the empty
  // text for an invalid date or an unknown format.
  const char* ToString(Formats f = DEFAULT) const;
  // The same into the caller's buffer, cut to size. Returns buffer.
  const char* ToString(char* buffer, unsigned size, Formats f) const;

  // Full calendar carry over any number of month and year ends. Nothing for an invalid date; a
  // result before year 0 leaves the date invalid.
  void AddDays(unsigned n);
  void SubtractDays(unsigned n);

  static unsigned GetMonthDays(unsigned year, unsigned mon);
  // "Enero" to "Diciembre"; the empty text outside 1..12.
  static const char* GetMonthName(unsigned mon);

  friend constexpr bool operator==(const Date& a, const Date& b) {
    return a.Year == b.Year && a.Mon == b.Mon && a.Day == b.Day;
  }
  friend constexpr bool operator!=(const Date& a, const Date& b) { return !(a == b); }
  friend constexpr bool operator<(const Date& a, const Date& b) {
    if (a.Year != b.Year) return a.Year < b.Year;
    if (a.Mon != b.Mon) return a.Mon < b.Mon;
    return a.Day < b.Day;
  }
  friend constexpr bool operator>(const Date& a, const Date& b) { return b < a; }
  friend constexpr bool operator<=(const Date& a, const Date& b) { return !(b < a); }
  friend constexpr bool operator>=(const Date& a, const Date& b) { return !(a < b); }
};

struct Time {
  enum Formats : unsigned {
    DEFAULT = 0,    // the current DefaultFormat
    HHHMMMSSS = 1,  // 09:05:07
    HHMMSS = 2,     // 090507
    HHHMMM = 3,     // 09:05
    HHMM = 4,       // 0905
  };

  static inline Formats DefaultFormat = HHHMMMSSS;

  uint32_t Hour;
  uint32_t Min;
  uint32_t Sec;

  constexpr Time() : Hour(24), Min(0), Sec(0) {}
  constexpr Time(unsigned hour, unsigned min, unsigned sec) : Hour(hour), Min(min), Sec(sec) {}
  // HHMMSS; more than six digits give the invalid time.
  explicit Time(unsigned number);
  explicit Time(int number) : Time(static_cast<unsigned>(number)) {}
  // Exactly six decimal digits, read pair by pair (no range check); else the invalid time.
  explicit Time(const char* text);

  bool IsInvalid() const { return Hour > 23 || Min > 59 || Sec > 59; }
  void Invalidate() { Hour = 24, Min = 0, Sec = 0; }

  // HHMMSS of the stored numbers, also for an invalid time.
  uint32_t GetBinaryRepresentation() const { return Hour * 10000 + Min * 100 + Sec; }

  const char* ToString(Formats f = DEFAULT) const;
  const char* ToString(char* buffer, unsigned size, Formats f) const;

  // Wrap around midnight. Subtracting past 00:00:00 leaves the invalid time. Nothing for an
  // invalid time.
  void AddSeconds(unsigned n);
  void SubtractSeconds(unsigned n);

  friend constexpr bool operator==(const Time& a, const Time& b) {
    return a.Hour == b.Hour && a.Min == b.Min && a.Sec == b.Sec;
  }
  friend constexpr bool operator!=(const Time& a, const Time& b) { return !(a == b); }
  friend constexpr bool operator<(const Time& a, const Time& b) {
    if (a.Hour != b.Hour) return a.Hour < b.Hour;
    if (a.Min != b.Min) return a.Min < b.Min;
    return a.Sec < b.Sec;
  }
  friend constexpr bool operator>(const Time& a, const Time& b) { return b < a; }
  friend constexpr bool operator<=(const Time& a, const Time& b) { return !(b < a); }
  friend constexpr bool operator>=(const Time& a, const Time& b) { return !(a < b); }
};

inline constexpr Date InvalidDate(0, 0, 0);
inline constexpr Time InvalidTime(24, 60, 60);
inline constexpr Date DateDefault(12, 1, 1);
inline constexpr Time TimeDefault(12, 0, 0);

// "date time" in the default formats, in the calling thread's ring.
const char* ToString(const Date& d, const Time& t);

// Seconds since the epoch of that local date and time, daylight saving left to the system;
// -1 when the system cannot represent it.
std::time_t ToEpoch(const Date& d, const Time& t);

// Moves the pair by whole hours (negated when negate is set), carrying into the date. False
// when either value is invalid.
bool GetDateTimeWithTimeZone(Date& d, Time& t, int hours, bool negate);

// [from2, to2] lies inside [from1, to1].
bool DatesInsideRange(const Date& from1, const Date& to1, const Date& from2, const Date& to2);
// The two ranges share a day.
bool DatesOverlapRange(const Date& from1, const Date& to1, const Date& from2, const Date& to2);

}  // namespace Sorn::Types
