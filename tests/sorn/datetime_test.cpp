/*
 * Checks Sorn's Date and Time value types. The tests cover parsing from six- or eight-digit text
 * and packed numbers, validity limits and leap years, the text layouts, day and second arithmetic,
 * comparisons and ranges, time-zone shifts that carry hours into the date, and conversion to a
 * system time. An invalid Date is expected to print as empty text and stay put under day
 * arithmetic. An invalid Time reads as hour 24.
 */
#include <sorn/datetime.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Sorn::Types::Date;
using Sorn::Types::Time;

void ExpectDate(unsigned year, unsigned mon, unsigned day, const Date& d) {
  EXPECT_EQ(year, d.Year);
  EXPECT_EQ(mon, d.Mon);
  EXPECT_EQ(day, d.Day);
}

// Six digits give a two-digit year, and 24 becomes 2024. Years before 1900 or after 2100 are
// rejected, as are the non-leap 1900-02-29, month 13, day 0, letters and any trailing character.
TEST(DateParse, TextsOfSixOrEightDigits) {
  struct Case {
    const char* text;
    bool valid;
    unsigned year, mon, day;
  } const cases[] = {
      {"240229", true, 2024, 2, 29},   {"230229", false, 0, 0, 0},
      {"20240305", true, 2024, 3, 5},  {"2024035", false, 0, 0, 0},
      {"19000229", false, 0, 0, 0},    {"20000229", true, 2000, 2, 29},
      {"21001231", true, 2100, 12, 31}, {"21010101", false, 0, 0, 0},
      {"18991231", false, 0, 0, 0},    {"24a305", false, 0, 0, 0},
      {"241305", false, 0, 0, 0},      {"240300", false, 0, 0, 0},
      {"", false, 0, 0, 0},            {"240305 ", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Date d(c.text);
    EXPECT_EQ(c.valid, !d.IsInvalid()) << c.text;
    if (c.valid) ExpectDate(c.year, c.mon, c.day, d);
  }
  EXPECT_TRUE(Date(static_cast<const char*>(nullptr)).IsInvalid());

  unsigned y = 0, m = 0, d = 0;
  // FromYYMMDD leaves the year as the two digits, 99, without a century.
  EXPECT_TRUE(Date::FromYYMMDD("991231", y, m, d));
  EXPECT_EQ(99u, y);
  EXPECT_FALSE(Date::FromYYMMDD("9912311", y, m, d));
  EXPECT_TRUE(Date::FromYYYYMMDD("19991231", y, m, d));
  EXPECT_EQ(1999u, y);
}

// In the packed numbers, 1240131 means 2024-01-31 and 991231 means 1999-12-31; an invalid date
// packs as 0.
TEST(DateParse, NumericFormRoundTrips) {
  ExpectDate(2024, 1, 31, Date(1240131u));
  EXPECT_EQ(1240131u, Date(1240131u).GetBinaryRepresentation());
  ExpectDate(1999, 12, 31, Date(991231u));
  EXPECT_EQ(991231u, Date(1999, 12, 31).GetBinaryRepresentation());
  EXPECT_TRUE(Date(0).IsInvalid());
  EXPECT_TRUE(Date(12345678u).IsInvalid());
  EXPECT_EQ(0u, Date(0).GetBinaryRepresentation());
  EXPECT_EQ(0u, Date(2023, 2, 29).GetBinaryRepresentation());
  // A two-digit year also expands here: 24 gives 2024.
  ExpectDate(2024, 3, 5, Date(24, 3, 5));
  EXPECT_TRUE(Date(1900, 2, 29).IsInvalid());
  EXPECT_FALSE(Date(2000, 2, 29).IsInvalid());
  EXPECT_TRUE(Date().IsInvalid());
}

TEST(DateText, EveryLayout) {
  const Date d(2024, 3, 5);
  const char* const expected[] = {
      "Marzo 5, 2024", "240305",        "20240305",   "Marzo 5, 2024", "5 Marzo, 2024",
      "05/03/24",      "050324",        "05/03/2024", "05-03-2024",    "03/05/24",
      "03/05/2024",    "2024, Marzo 5", "2024, Marzo", "2024-03-05",
  };
  // The expected texts follow the Formats order, and layouts 0 and 3 give the same text.
  for (unsigned f = 0; f < sizeof expected / sizeof expected[0]; ++f)
    EXPECT_STREQ(expected[f], d.ToString(static_cast<Date::Formats>(f))) << f;
  EXPECT_STREQ("991231", Date(1999, 12, 31).ToString(Date::YYMMDD));
}

TEST(DateText, InvalidDateOrUnknownLayoutGivesEmptyText) {
  // Fill the ring first, so stale text would show.
  for (int k = 0; k < 30; ++k) Date(2024, 3, 5).ToString(Date::YYYYMMDD);
  // 14 is one past the last layout listed above.
  EXPECT_STREQ("", Date(2024, 3, 5).ToString(static_cast<Date::Formats>(14)));
  EXPECT_STREQ("", Date(2024, 3, 5).ToString(static_cast<Date::Formats>(1000)));
  EXPECT_STREQ("", Date(2023, 2, 29).ToString());
  EXPECT_STREQ("", Sorn::Types::InvalidDate.ToString(Date::YYYYMMDD));

  char small[5] = "zzzz";
  // The caller's 5-byte buffer holds only "2024" and its NUL.
  EXPECT_STREQ("2024", Date(2024, 3, 5).ToString(small, sizeof small, Date::YYYYMMDD));
  EXPECT_STREQ("", Date().ToString(small, sizeof small, Date::YYYYMMDD));
}

// DefaultFormat is a static shared by every Date and by the combined Date and Time ToString, so it
// is restored before the final check.
TEST(DateText, DefaultFormatIsProcessWide) {
  const Date::Formats saved = Date::DefaultFormat;
  Date::DefaultFormat = Date::YYYY_MM_DD;
  EXPECT_STREQ("2024-03-05", Date(2024, 3, 5).ToString());
  EXPECT_STREQ("2024-03-05 09:05:07", Sorn::Types::ToString(Date(2024, 3, 5), Time(9, 5, 7)));
  Date::DefaultFormat = saved;
  EXPECT_STREQ("Marzo 5, 2024 09:05:07", Sorn::Types::ToString(Date(2024, 3, 5), Time(9, 5, 7)));
}

// 3650 days from 2024-01-15 lands on 2034-01-12, because the leap days of 2024, 2028 and 2032 take
// three days. 2100 is no leap year, so the day before 2100-03-01 is 02-28.
TEST(DateArithmetic, DaysCarryThroughTheCalendar) {
  struct Case {
    Date from;
    int days;  // negative: subtract
    Date to;
  } const cases[] = {
      {Date(2023, 2, 28), 1, Date(2023, 3, 1)},
      {Date(2024, 2, 28), 1, Date(2024, 2, 29)},
      {Date(2024, 1, 1), -1, Date(2023, 12, 31)},
      {Date(2024, 3, 1), -1, Date(2024, 2, 29)},
      {Date(2024, 1, 31), 31, Date(2024, 3, 2)},
      {Date(2024, 1, 31), 60, Date(2024, 3, 31)},
      {Date(2023, 12, 31), 366, Date(2024, 12, 31)},
      {Date(2024, 1, 15), 3650, Date(2034, 1, 12)},
      {Date(2024, 3, 31), -31, Date(2024, 2, 29)},
      {Date(2024, 3, 31), -366, Date(2023, 3, 31)},
      {Date(2000, 3, 1), -1, Date(2000, 2, 29)},
      {Date(2100, 3, 1), -1, Date(2100, 2, 28)},
      {Date(2024, 5, 5), 0, Date(2024, 5, 5)},
  };
  for (const Case& c : cases) {
    Date d = c.from;
    if (c.days >= 0)
      d.AddDays(static_cast<unsigned>(c.days));
    else
      d.SubtractDays(static_cast<unsigned>(-c.days));
    EXPECT_EQ(c.to, d) << c.from.ToString(Date::YYYY_MM_DD) << " " << c.days << " gave "
                       << d.Year << "-" << d.Mon << "-" << d.Day;
  }
}

TEST(DateArithmetic, InvalidDatesStayPut) {
  Date d(2023, 2, 30);
  d.AddDays(1);
  ExpectDate(2023, 2, 30, d);
  d.SubtractDays(1);
  ExpectDate(2023, 2, 30, d);
  // Setting Year to 1 directly lets 1000 days back go below any valid year, which must leave the
  // date invalid.
  Date early(1, 1, 1);  // year 2001 after the century rule; go before year 0
  early.Year = 1;
  early.SubtractDays(1000);
  EXPECT_TRUE(early.IsInvalid());
}

TEST(DateCompare, FieldByField) {
  EXPECT_TRUE(Date(2023, 12, 31) < Date(2024, 1, 1));
  EXPECT_TRUE(Date(2024, 2, 1) > Date(2024, 1, 31));
  EXPECT_TRUE(Date(2024, 1, 1) <= Date(2024, 1, 1));
  EXPECT_TRUE(Date(2024, 1, 2) >= Date(2024, 1, 1));
  EXPECT_TRUE(Date(2024, 1, 2) != Date(2024, 1, 1));
  // The default date is 2012-01-01.
  EXPECT_EQ(Date(2012, 1, 1), Sorn::Types::DateDefault);
}

// Inside means both dates fall within a to b, inclusive. Overlap means at least one day is shared,
// so 21..31 January misses a range ending on the 20th.
TEST(DateRanges, InsideAndOverlap) {
  const Date a(2024, 1, 10), b(2024, 1, 20);
  struct Case {
    Date from, to;
    bool inside, overlap;
  } const cases[] = {
      {Date(2024, 1, 12), Date(2024, 1, 15), true, true},
      {Date(2024, 1, 10), Date(2024, 1, 20), true, true},
      {Date(2024, 1, 5), Date(2024, 1, 12), false, true},
      {Date(2024, 1, 15), Date(2024, 1, 25), false, true},
      {Date(2024, 1, 1), Date(2024, 1, 31), false, true},
      {Date(2024, 1, 21), Date(2024, 1, 31), false, false},
      {Date(2024, 1, 1), Date(2024, 1, 9), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.inside, Sorn::Types::DatesInsideRange(a, b, c.from, c.to)) << c.from.Day;
    EXPECT_EQ(c.overlap, Sorn::Types::DatesOverlapRange(a, b, c.from, c.to)) << c.from.Day;
  }
}

// A rejected time reads 24:00:00, except "246000", which keeps the hour 24 and minute 60 it read.
TEST(TimeParse, TextsAndNumbers) {
  struct Case {
    Time t;
    bool valid;
    unsigned hour, min, sec;
  } const cases[] = {
      {Time("123456"), true, 12, 34, 56}, {Time("12345"), false, 24, 0, 0},
      {Time("12a456"), false, 24, 0, 0},  {Time("1234567"), false, 24, 0, 0},
      {Time("000000"), true, 0, 0, 0},    {Time("246000"), false, 24, 60, 0},
      {Time(0), true, 0, 0, 0},           {Time(235959u), true, 23, 59, 59},
      {Time(1000000u), false, 24, 0, 0},  {Time(), false, 24, 0, 0},
      {Time(static_cast<const char*>(nullptr)), false, 24, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.valid, !c.t.IsInvalid()) << c.hour << ":" << c.min << ":" << c.sec;
    EXPECT_EQ(c.hour, c.t.Hour);
    EXPECT_EQ(c.min, c.t.Min);
    EXPECT_EQ(c.sec, c.t.Sec);
  }
  EXPECT_EQ(123456u, Time(12, 34, 56).GetBinaryRepresentation());
  // An invalid time packs as 240000.
  EXPECT_EQ(240000u, Time().GetBinaryRepresentation());
}

TEST(TimeText, EveryLayout) {
  const Time t(9, 5, 7);
  const char* const expected[] = {"09:05:07", "09:05:07", "090507", "09:05", "0905"};
  for (unsigned f = 0; f < sizeof expected / sizeof expected[0]; ++f)
    EXPECT_STREQ(expected[f], t.ToString(static_cast<Time::Formats>(f))) << f;
  // A layout outside the five falls back to HH:MM:SS.
  EXPECT_STREQ("09:05:07", t.ToString(static_cast<Time::Formats>(9)));
  EXPECT_STREQ("", Time().ToString());
  EXPECT_STREQ("", Sorn::Types::InvalidTime.ToString(Time::HHMM));
}

// Adding wraps past midnight, whole days included: 3 days and 61 seconds from noon gives 12:01:01.
// Subtracting below 00:00:00 gives the invalid 24:00:00 instead of wrapping.
TEST(TimeArithmetic, SecondsWrapAtMidnight) {
  struct Case {
    Time from;
    int seconds;  // negative: subtract
    Time to;
  } const cases[] = {
      {Time(23, 59, 59), 1, Time(0, 0, 0)},
      {Time(10, 59, 59), 1, Time(11, 0, 0)},
      {Time(10, 0, 0), -1, Time(9, 59, 59)},
      {Time(0, 0, 0), -1, Time(24, 0, 0)},
      {Time(0, 0, 5), -6, Time(24, 0, 0)},
      {Time(0, 0, 5), -5, Time(0, 0, 0)},
      {Time(12, 0, 0), 86400 * 3 + 61, Time(12, 1, 1)},
      {Time(1, 2, 3), 0, Time(1, 2, 3)},
  };
  for (const Case& c : cases) {
    Time t = c.from;
    if (c.seconds >= 0)
      t.AddSeconds(static_cast<unsigned>(c.seconds));
    else
      t.SubtractSeconds(static_cast<unsigned>(-c.seconds));
    EXPECT_EQ(c.to, t) << c.from.ToString() << " " << c.seconds << " gave " << t.Hour << ":"
                       << t.Min << ":" << t.Sec;
  }
}

// negate flips the sign of hours. A 36-hour shift from 2024-02-28 12:00 passes the leap day to
// reach 03-01 00:00. An invalid date or time makes the call fail.
TEST(TimeZone, HoursCarryIntoTheDate) {
  struct Case {
    Date d;
    Time t;
    int hours;
    bool negate;
    Date toDate;
    Time toTime;
  } const cases[] = {
      {Date(2023, 12, 31), Time(23, 30, 0), 1, false, Date(2024, 1, 1), Time(0, 30, 0)},
      {Date(2023, 12, 31), Time(23, 30, 0), 1, true, Date(2023, 12, 31), Time(22, 30, 0)},
      {Date(2024, 1, 1), Time(2, 0, 0), -3, false, Date(2023, 12, 31), Time(23, 0, 0)},
      {Date(2024, 1, 1), Time(2, 0, 0), 3, true, Date(2023, 12, 31), Time(23, 0, 0)},
      {Date(2024, 2, 28), Time(12, 0, 0), 36, false, Date(2024, 3, 1), Time(0, 0, 0)},
      {Date(2024, 3, 1), Time(0, 0, 0), -49, false, Date(2024, 2, 27), Time(23, 0, 0)},
      {Date(2024, 3, 1), Time(5, 6, 7), 0, false, Date(2024, 3, 1), Time(5, 6, 7)},
  };
  for (const Case& c : cases) {
    Date d = c.d;
    Time t = c.t;
    EXPECT_TRUE(Sorn::Types::GetDateTimeWithTimeZone(d, t, c.hours, c.negate)) << c.hours;
    EXPECT_EQ(c.toDate, d) << c.hours;
    EXPECT_EQ(c.toTime, t) << c.hours;
  }
  Date bad(2023, 2, 29);
  Time t(1, 0, 0);
  EXPECT_FALSE(Sorn::Types::GetDateTimeWithTimeZone(bad, t, 0, false));
  Date good(2024, 1, 1);
  Time badTime;
  EXPECT_FALSE(Sorn::Types::GetDateTimeWithTimeZone(good, badTime, 1, false));
}

TEST(TimeEpoch, LocalTimeThroughTheSystem) {
  const std::time_t at = Sorn::Types::ToEpoch(Date(2024, 3, 5), Time(9, 5, 7));
  ASSERT_NE(std::time_t(-1), at);
  // localtime returns shared storage, so the result is copied at once.
  const std::tm local = *std::localtime(&at);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
  EXPECT_EQ(124, local.tm_year);
  EXPECT_EQ(2, local.tm_mon);
  EXPECT_EQ(5, local.tm_mday);
  EXPECT_EQ(9, local.tm_hour);
  EXPECT_EQ(5, local.tm_min);
  EXPECT_EQ(7, local.tm_sec);
}

}  // namespace
