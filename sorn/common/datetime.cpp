/*
 * Converts calendar dates and times of day between packed numbers, digit strings and display text,
 * and moves them by days, seconds or hours. Dates shift through a day count of the Gregorian
 * 400-year cycle, so month and year carries and leap days come out of one division. Text goes
 * through Render, which walks a layout string per format, and each thread's text lands in its own
 * rotating buffer from LocalData. The free functions combine a Date with a Time for output, for
 * mktime, and for shifting by a time zone.
 */
#include <sorn/circular_buffer.h>
#include <sorn/datetime.h>
#include <sorn/thread_local_pointer.h>

#include <cstdio>
#include <cstring>

namespace Sorn::Types {

namespace {

// Room for one date's or one time's text, both when formatting into the thread's buffer and for
// the locals of the combined ToString.
constexpr unsigned ONE_VALUE_BUFFER = 50;

// Each thread gets its own rotating set of text buffers, so the pointers the no-buffer ToString
// overloads return are not written over by another thread.
ThreadLocalPointer<CircularChars<MAX_BUF_DATETIME, 10u>> LocalData;

// Indexed by month number 1 to 12, with slot 0 padding; February's 29 in leap years comes from
// GetMonthDays, not from here.
constexpr unsigned MonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr const char* MonthNames[13] = {
    "",      "Enero",  "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
    "Julio", "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre",
};

// Display layouts: Y year (4 digits), y year in the century (2), m month (2), N month name,
// D day (2), d day, H hour (2), M minutes (2), S seconds (2); any other character is itself.
constexpr const char* DateLayouts[] = {
    nullptr,   // DEFAULT
    "ymD",     // YYMMDD
    "YmD",     // YYYYMMDD
    "N d, Y",  // MMMDDYYYY
    "d N, Y",  // DDMMMYYYY
    "D/m/y",   // DDMMYY
    "Dmy",     // DDDMMMYYY
    "D/m/Y",   // DDMMYYYY
    "D-m-Y",   // DD_MM_YYYY
    "m/D/y",   // MMDDYY
    "m/D/Y",   // MMDDYYYY
    "Y, N d",  // YYYYMMMDD
    "Y, N",    // YYYYMMM
    "Y-m-D",   // YYYY_MM_DD
};

// Indexed by Time::Formats in the same order as the comments; slot 0 stays null because DEFAULT is
// mapped to a real layout before Render reads it.
constexpr const char* TimeLayouts[] = {
    nullptr,  // DEFAULT
    "H:M:S",  // HHHMMMSSS
    "HMS",    // HHMMSS
    "H:M",    // HHHMMM
    "HM",     // HHMM
};

// One carrier for both dates and times, so a single Render serves both; the fields a layout never
// names are passed as zero.
struct Values {
  unsigned Year, Mon, Day, Hour, Min, Sec;
};

// Appends each layout letter's text after the last, and cuts silently at size - 1; for example 15
// March 2024 with "D/m/y" gives "15/03/24".
void Render(const char* layout, const Values& v, char* buffer, unsigned size) {
  unsigned used = 0;
  auto put = [&](const char* format, auto value) {
    // Once only the terminator's room is left, every further piece is skipped.
    if (used + 1 >= size) return;
    const int n = std::snprintf(buffer + used, size - used, format, value);
    // snprintf returns the length it wanted, not what it wrote, so used is capped at size - 1 to
    // keep pointing at the terminator after a cut.
    if (n > 0) used += static_cast<unsigned>(n) < size - used ? static_cast<unsigned>(n) : size - used - 1;
  };
  for (const char* p = layout; *p; ++p) {
    switch (*p) {
      case 'Y': put("%04u", v.Year); break;
      case 'y': put("%02u", v.Year > 1999 ? v.Year - 2000 : v.Year - 1900); break;
      case 'm': put("%02u", v.Mon); break;
      case 'N': put("%s", Date::GetMonthName(v.Mon)); break;
      case 'D': put("%02u", v.Day); break;
      case 'd': put("%u", v.Day); break;
      case 'H': put("%02u", v.Hour); break;
      case 'M': put("%02u", v.Min); break;
      case 'S': put("%02u", v.Sec); break;
      default: put("%c", *p); break;
    }
  }
}

// True only for exactly n digits followed by the end of the string; a shorter text stops at its
// terminator, which is not a digit.
bool AllDigits(const char* text, unsigned n) {
  if (text == nullptr) return false;
  for (unsigned i = 0; i < n; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return text[n] == '\0';
}

// Two ASCII digits as a number, "07" giving 7; callers check the digits first with AllDigits.
unsigned Pair(const char* text) { return unsigned(text[0] - '0') * 10 + unsigned(text[1] - '0'); }

bool IsLeap(uint64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A day of the proleptic Gregorian calendar, whatever the year.
bool IsCalendarDay(const Date& d) {
  // GetMonthDays supplies 29 for February in leap years, so 29 February 2023 fails here and 29
  // February 2024 passes.
  return d.Mon >= 1 && d.Mon <= 12 && d.Day >= 1 && d.Day <= Date::GetMonthDays(d.Year, d.Mon);
}

// Days since 1 March of year 0, and back (the era arithmetic of the Gregorian 400-year cycle).
int64_t DayNumber(const Date& d) {
  // Counting years from March puts the leap day last; for 1 January 2000, y is 1999.
  const int64_t y = int64_t(d.Year) - (d.Mon <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t mp = d.Mon > 2 ? d.Mon - 3 : d.Mon + 9;
  // Maps a March-based month to its first day, March giving 0 and January (mp 10) giving 306.
  const int64_t dayOfYear = (153 * mp + 2) / 5 + d.Day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 1 January 2000: era 4, yearOfEra 399, dayOfEra 146037, so the result is 730425; 1 March
  // 2000 gives 730485, 60 days later.
  return era * 146097 + dayOfEra;
}

// Inverse of DayNumber: 730425 gives era 4, dayOfEra 146037, yearOfEra 399, dayOfYear 306, mp 10,
// so month 1 of year 2000, day 1.
void FromDayNumber(int64_t z, Date& d) {
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t mon = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yearOfEra + era * 400 + (mon <= 2 ? 1 : 0);
  // Years outside what uint32_t can hold leave the date invalidated instead of wrapped.
  if (year < 0 || year > INT64_C(0xFFFFFFFF)) {
    d.Invalidate();
    return;
  }
  d.Year = static_cast<uint32_t>(year);
  d.Mon = static_cast<uint32_t>(mon);
  d.Day = static_cast<uint32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
}

void MoveDays(Date& d, int64_t days) {
  // A day the calendar lacks has no day number, so the date is left as it is.
  if (!IsCalendarDay(d)) return;
  FromDayNumber(DayNumber(d) + days, d);
}

constexpr uint32_t SECONDS_PER_DAY = 86400;

}  // namespace

// ----- Date

Date::Date(unsigned number) : Year(0), Mon(0), Day(0) {
  // Packed as (year - 1900) * 10000 + month * 100 + day, so 1240315 is 15 March 2024; zero or more
  // than seven digits leaves all fields zero.
  if (number == 0 || number > 9999999) return;
  Year = 1900 + number / 10000;
  Mon = number / 100 % 100;
  Day = number % 100;
}

// Six characters are read as YYMMDD with 2000 added to the year, eight as YYYYMMDD; any other
// length, or text that fails the check, keeps the zero date.
Date::Date(const char* text) : Year(0), Mon(0), Day(0) {
  if (text == nullptr) return;
  unsigned year = 0, mon = 0, day = 0;
  const size_t n = std::strlen(text);
  if (n == 6 && FromYYMMDD(text, year, mon, day))
    *this = Date(year + 2000, mon, day);
  else if (n == 8 && FromYYYYMMDD(text, year, mon, day))
    *this = Date(year, mon, day);
}

bool Date::FromYYMMDD(const char* text, unsigned& year, unsigned& mon, unsigned& day) {
  if (!AllDigits(text, 6)) return false;
  year = Pair(text);
  mon = Pair(text + 2);
  day = Pair(text + 4);
  return !Date(year, mon, day).IsInvalid();
}

bool Date::FromYYYYMMDD(const char* text, unsigned& year, unsigned& mon, unsigned& day) {
  if (!AllDigits(text, 8)) return false;
  year = Pair(text) * 100 + Pair(text + 2);
  mon = Pair(text + 4);
  day = Pair(text + 6);
  return !Date(year, mon, day).IsInvalid();
}

// Needs the year within MIN_YEAR and MAX_YEAR as well as a real calendar day.
bool Date::IsInvalid() const {
  return Year < MIN_YEAR || Year > MAX_YEAR || !IsCalendarDay(*this);
}

uint32_t Date::GetBinaryRepresentation() const {
  // The inverse of the number constructor, so 15 March 2024 gives 1240315; an invalid date gives
  // 0.
  return IsInvalid() ? 0 : (Year - 1900) * 10000 + Mon * 100 + Day;
}

unsigned Date::GetMonthDays(unsigned year, unsigned mon) {
  if (mon < 1 || mon > 12) return 0;
  return mon == 2 && IsLeap(year) ? 29 : MonthDays[mon];
}

const char* Date::GetMonthName(unsigned mon) { return mon <= 12 ? MonthNames[mon] : ""; }

const char* Date::ToString(char* buffer, unsigned size, Formats f) const {
  if (buffer == nullptr || size == 0) return buffer;
  buffer[0] = '\0';
  if (f == DEFAULT) f = DefaultFormat;
  // A DefaultFormat that is itself DEFAULT, or an index past DateLayouts, leaves the buffer empty,
  // as does an invalid date.
  if (IsInvalid() || f == DEFAULT || f >= sizeof DateLayouts / sizeof DateLayouts[0]) return buffer;
  Render(DateLayouts[f], Values{Year, Mon, Day, 0, 0, 0}, buffer, size);
  return buffer;
}

const char* Date::ToString(Formats f) const {
  // The result lives in this thread's rotating buffers, so later calls on the same thread may
  // reuse it.
  return ToString(LocalData.GetPointer()->GetBuf(ONE_VALUE_BUFFER), ONE_VALUE_BUFFER, f);
}

void Date::AddDays(unsigned n) { MoveDays(*this, n); }

// The count is widened to 64 bits before negating, so even the largest unsigned subtracts
// correctly.
void Date::SubtractDays(unsigned n) { MoveDays(*this, -int64_t(n)); }

// ----- Time

Time::Time(unsigned number) : Hour(24), Min(0), Sec(0) {
  // Packed as HHMMSS, 123456 being 12:34:56; more than six digits leaves hour 24.
  if (number > 999999) return;
  Hour = number / 10000;
  Min = number / 100 % 100;
  Sec = number % 100;
}

Time::Time(const char* text) : Hour(24), Min(0), Sec(0) {
  if (!AllDigits(text, 6)) return;
  Hour = Pair(text);
  Min = Pair(text + 2);
  Sec = Pair(text + 4);
}

const char* Time::ToString(char* buffer, unsigned size, Formats f) const {
  if (buffer == nullptr || size == 0) return buffer;
  buffer[0] = '\0';
  if (IsInvalid()) return buffer;
  if (f == DEFAULT) f = DefaultFormat;
  // Unlike dates, a time with no usable format still prints, as "H:M:S".
  if (f == DEFAULT || f >= sizeof TimeLayouts / sizeof TimeLayouts[0]) f = HHHMMMSSS;
  Render(TimeLayouts[f], Values{0, 0, 0, Hour, Min, Sec}, buffer, size);
  return buffer;
}

const char* Time::ToString(Formats f) const {
  return ToString(LocalData.GetPointer()->GetBuf(ONE_VALUE_BUFFER), ONE_VALUE_BUFFER, f);
}

void Time::AddSeconds(unsigned n) {
  if (IsInvalid()) return;
  // Reducing n first keeps the sum small, and the wrap drops whole days: 23:59:50 plus 20 seconds
  // gives 00:00:10, with no date to carry into.
  const uint32_t total = (Hour * 3600 + Min * 60 + Sec + n % SECONDS_PER_DAY) % SECONDS_PER_DAY;
  Hour = total / 3600;
  Min = total / 60 % 60;
  Sec = total % 60;
}

void Time::SubtractSeconds(unsigned n) {
  if (IsInvalid()) return;
  const uint32_t total = Hour * 3600 + Min * 60 + Sec;
  // Going back past midnight invalidates the time rather than wrapping to the day before.
  if (n > total) {
    Invalidate();
    return;
  }
  const uint32_t left = total - n;
  Hour = left / 3600;
  Min = left / 60 % 60;
  Sec = left % 60;
}

// ----- Free functions

const char* ToString(const Date& d, const Time& t) {
  // Each half is formatted into a local buffer, then both are joined once into the thread's
  // rotating buffer.
  char date[ONE_VALUE_BUFFER], time[ONE_VALUE_BUFFER];
  d.ToString(date, sizeof date, Date::DEFAULT);
  t.ToString(time, sizeof time, Time::DEFAULT);
  char* buffer = LocalData.GetPointer()->GetBuf(MAX_BUF_DATETIME);
  std::snprintf(buffer, MAX_BUF_DATETIME, "%s %s", date, time);
  return buffer;
}

std::time_t ToEpoch(const Date& d, const Time& t) {
  std::tm parts{};
  parts.tm_year = static_cast<int>(d.Year) - 1900;
  parts.tm_mon = static_cast<int>(d.Mon) - 1;
  parts.tm_mday = static_cast<int>(d.Day);
  parts.tm_hour = static_cast<int>(t.Hour);
  parts.tm_min = static_cast<int>(t.Min);
  parts.tm_sec = static_cast<int>(t.Sec);
  // -1 lets mktime decide whether daylight saving time applies; the fields are taken as local
  // time.
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

bool GetDateTimeWithTimeZone(Date& d, Time& t, int hours, bool negate) {
  if (d.IsInvalid() || t.IsInvalid()) return false;
  if (hours == 0) return true;
  // negate turns the shift around, so one argument serves both directions.
  const int64_t shift = negate ? -int64_t(hours) : int64_t(hours);
  const int64_t total = int64_t(t.Hour) + shift;
  int64_t days = total / 24;
  int64_t hour = total % 24;
  // Integer division truncates toward zero, so negative totals are corrected here: hour 2 shifted
  // by -5 gives total -3, days 0, hour -3, then hour 21 and days -1, which moves the date back one
  // day.
  if (hour < 0) {
    hour += 24;
    --days;
  }
  t.Hour = static_cast<uint32_t>(hour);
  MoveDays(d, days);
  return true;
}

// True when the second range lies within the first, ends included.
bool DatesInsideRange(const Date& from1, const Date& to1, const Date& from2, const Date& to2) {
  return from2 >= from1 && to2 <= to1;
}

// Covers the three ways the ranges can meet: the second's end inside the first, its start inside
// the first, or the second enclosing the first.
bool DatesOverlapRange(const Date& from1, const Date& to1, const Date& from2, const Date& to2) {
  return (to2 >= from1 && to2 <= to1) || (from2 >= from1 && from2 <= to1) ||
         (from2 <= from1 && to2 >= to1);
}

}  // namespace Sorn::Types
