#pragma once

// When a photo was taken, as its camera wrote it: a local date and time of
// the calendar, without a zone, and the digits of a second's fraction that
// tell apart the shots of one second.

#include <cstdint>
#include <string>
#include <string_view>

enum class ShootingTimeKind {
  kTaken,  // the file says when it was taken
  kNone,   // it says nothing of it (no such tag, no metadata, another kind of file; a blank or zero date)
  kUnreadable,  // it cannot be read, or its metadata leads outside it or is broken where the time would be
  kOutOfRange,  // a date that is none of the calendar (month 13, day 32, hour 24, year 0, letters)
};

struct ShootingTime {
  ShootingTimeKind kind = ShootingTimeKind::kNone;
  // YYYYMMDDhhmmss as one number, so that it sorts as the time does.
  std::uint64_t dateTime = 0;
  // The fraction of the second in nanoseconds, from the first nine
  // sub-second digits ("5" and "50" are the same half second); 0 without.
  std::uint32_t subSecond = 0;

  bool IsTaken() const { return kind == ShootingTimeKind::kTaken; }
  bool operator==(const ShootingTime&) const = default;
};

inline constexpr ShootingTime kUnreadableTime{ShootingTimeKind::kUnreadable, 0, 0};

// Orders two taken times: by date and time, then by the fraction.  Returns
// -1, 0 or +1.
int CompareTakenTimes(const ShootingTime& a, const ShootingTime& b);

// The time of an EXIF date text ("YYYY:MM:DD HH:MM:SS", as many bytes as the
// tag holds, a NUL ending it) and its sub-second text (digits; empty when
// there is none).
ShootingTime ShootingTimeOf(std::string_view dateText, std::string_view subSecondText);

// "2026/05/01 10:20:30" for a taken time; empty for any other.
std::string ShootingTimeText(const ShootingTime& time);
