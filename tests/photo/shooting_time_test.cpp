// The time of an EXIF date text, its sub-second digits, its order and its
// text in the list.

#include "photo/shooting_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row goes through ShootingTimeOf with no sub-second digits, and the kind, the list text and,
// for a time not taken, a zero dateTime are checked. The rows keep two failures apart: a text of
// only blanks, NULs, colons or zeros is kNone, while one that says something unusable is
// kOutOfRange. So "0000:00:00 00:00:00" is none, but "0000:05:01 10:20:30" is out of range. The
// leap-year rows pin the century rule: 2000 has a February 29, 1900 has not.
TEST(ShootingTimeOf, DatesOfTheCalendarAndTheReasonsForNone) {
  struct Case {
    // A std::string with a given length keeps the NULs inside a row; built from a plain literal it
    // would end at the first one.
    std::string date;
    ShootingTimeKind kind;
    const char* text;  // for a taken time
  };
  const Case kCases[] = {
      {std::string("2026:05:01 10:20:30\0", 20), ShootingTimeKind::kTaken, "2026/05/01 10:20:30"},
      // Padded with NULs, or with more after the seconds.
      {std::string("2026:05:01 10:20:30\0\0\0\0", 23), ShootingTimeKind::kTaken, "2026/05/01 10:20:30"},
      {"2026:05:01 10:20:30+09:00", ShootingTimeKind::kTaken, "2026/05/01 10:20:30"},
      {"2026-05-01T10:20:30", ShootingTimeKind::kTaken, "2026/05/01 10:20:30"},
      {"0001:01:01 00:00:00", ShootingTimeKind::kTaken, "0001/01/01 00:00:00"},
      {"9999:12:31 23:59:59", ShootingTimeKind::kTaken, "9999/12/31 23:59:59"},
      {"2024:02:29 12:00:00", ShootingTimeKind::kTaken, "2024/02/29 12:00:00"},
      {"2000:02:29 12:00:00", ShootingTimeKind::kTaken, "2000/02/29 12:00:00"},
      // A camera without a clock.
      {"", ShootingTimeKind::kNone, ""},
      {std::string("\0\0\0\0", 4), ShootingTimeKind::kNone, ""},
      {"    :  :     :  :  ", ShootingTimeKind::kNone, ""},
      {"0000:00:00 00:00:00", ShootingTimeKind::kNone, ""},
      {"                   ", ShootingTimeKind::kNone, ""},
      // No day of the calendar.
      {"2026:13:01 10:20:30", ShootingTimeKind::kOutOfRange, ""},
      {"2026:00:01 10:20:30", ShootingTimeKind::kOutOfRange, ""},
      {"2026:01:32 10:20:30", ShootingTimeKind::kOutOfRange, ""},
      {"2026:04:31 10:20:30", ShootingTimeKind::kOutOfRange, ""},
      {"2025:02:29 10:20:30", ShootingTimeKind::kOutOfRange, ""},
      {"1900:02:29 10:20:30", ShootingTimeKind::kOutOfRange, ""},
      {"2026:05:00 10:20:30", ShootingTimeKind::kOutOfRange, ""},
      {"2026:05:01 24:00:00", ShootingTimeKind::kOutOfRange, ""},
      {"2026:05:01 10:60:30", ShootingTimeKind::kOutOfRange, ""},
      {"2026:05:01 10:20:60", ShootingTimeKind::kOutOfRange, ""},
      {"0000:05:01 10:20:30", ShootingTimeKind::kOutOfRange, ""},
      // Not a date at all.
      {"2026:05:01 10:20", ShootingTimeKind::kOutOfRange, ""},
      {"2026:05:01", ShootingTimeKind::kOutOfRange, ""},
      {"yesterday noon", ShootingTimeKind::kOutOfRange, ""},
      {"2026:5:01 10:20:30 ", ShootingTimeKind::kOutOfRange, ""},
      {"2026:05:01-10:20:30", ShootingTimeKind::kOutOfRange, ""},
      {"2026:05:01 10-20-30", ShootingTimeKind::kOutOfRange, ""},
      {"+026:05:01 10:20:30", ShootingTimeKind::kOutOfRange, ""},
  };
  for (const Case& c : kCases) {
    const ShootingTime time = ShootingTimeOf(c.date, "");
    EXPECT_EQ(time.kind, c.kind) << c.date;
    EXPECT_EQ(ShootingTimeText(time), c.text) << c.date;
    // Both failing kinds must leave dateTime at zero; for a taken time only the text is compared.
    if (!time.IsTaken()) {
      EXPECT_EQ(time.dateTime, 0u) << c.date;
    }
  }
}

// The digits count as decimals after the point, scaled to nine places: "5" is 0.5 s or 500000000
// ns, "05" is 50000000. Leading zeros therefore matter and trailing ones do not. Blanks around the
// digits are passed over, and a NUL ends them: "25", NUL, "9" gives 250000000, not 259000000.
TEST(ShootingTimeOf, SubSecondDigitsAreAFraction) {
  struct Case {
    std::string digits;
    std::uint32_t nanoseconds;
  };
  const Case kCases[] = {
      {"", 0},
      {"0", 0},
      {"5", 500000000},
      {"50", 500000000},
      {"05", 50000000},
      {"007", 7000000},
      {"123456789", 123456789},
      {"1234567891", 123456789},  // a tenth digit tells nothing more
      {" 25", 250000000},
      {"25  ", 250000000},
      {std::string("25\0"
                   "9",
                   4),
       250000000},
      {"x1", 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(ShootingTimeOf("2026:05:01 10:20:30", c.digits).subSecond, c.nanoseconds) << c.digits;
  // A date that is none carries no fraction.
  EXPECT_EQ(ShootingTimeOf("", "5").subSecond, 0u);
}

TEST(CompareTakenTimes, DateAndTimeFirstThenTheFraction) {
  // The earlier time has the larger fraction, .9 against none, so comparing fractions before
  // seconds would fail here.
  const ShootingTime early = ShootingTimeOf("2026:05:01 10:20:30", "9");
  const ShootingTime late = ShootingTimeOf("2026:05:01 10:20:31", "");
  const ShootingTime lateHalf = ShootingTimeOf("2026:05:01 10:20:31", "5");
  // Month, day and clock are all lower than in lateHalf; only the year makes this one later.
  const ShootingTime nextYear = ShootingTimeOf("2027:01:01 00:00:00", "");
  EXPECT_EQ(CompareTakenTimes(early, late), -1);
  EXPECT_EQ(CompareTakenTimes(late, early), 1);
  EXPECT_EQ(CompareTakenTimes(late, lateHalf), -1);
  EXPECT_EQ(CompareTakenTimes(lateHalf, nextYear), -1);
  // "5" and "50" both come to 500000000 ns, so different digit texts still compare equal.
  EXPECT_EQ(CompareTakenTimes(lateHalf, ShootingTimeOf("2026:05:01 10:20:31", "50")), 0);
}

}  // namespace
