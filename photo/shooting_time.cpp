#include "photo/shooting_time.h"

#include <cstdio>

namespace {

constexpr std::size_t kDateTextLength = 19;  // "YYYY:MM:DD HH:MM:SS"
constexpr int kSubSecondDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of `length` digits at `at`, or -1 when one is not a digit.
int NumberAt(std::string_view text, std::size_t at, std::size_t length) {
  int value = 0;
  for (std::size_t i = at; i < at + length; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The text up to its first NUL: a tag's count includes the NUL, and some
// writers pad with more of them.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// A camera that knows no time writes blanks or zeros in place of the digits.
bool SaysNoTime(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '0' && c != ':') return false;
  }
  return true;
}

// Writers differ in the separators ("2026:05:01", "2026-05-01",
// "2026:05:01T10:20:30"); the digits stand where EXIF puts them.
bool IsSeparatorAt(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (at == 10) return c == ' ' || c == 'T';
  return c == ':' || (at < 10 && (c == '-' || c == '/' || c == '.'));
}

std::uint32_t SubSecondOf(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  std::uint32_t value = 0;
  int digits = 0;
  for (; at < text.size() && IsDigit(text[at]) && digits < kSubSecondDigits; ++at, ++digits)
    value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
  for (; digits < kSubSecondDigits; ++digits) value *= 10;
  return value;
}

}  // namespace

int CompareTakenTimes(const ShootingTime& a, const ShootingTime& b) {
  if (a.dateTime != b.dateTime) return a.dateTime < b.dateTime ? -1 : 1;
  if (a.subSecond != b.subSecond) return a.subSecond < b.subSecond ? -1 : 1;
  return 0;
}

ShootingTime ShootingTimeOf(std::string_view dateText, std::string_view subSecondText) {
  ShootingTime time;
  const std::string_view text = UpToNul(dateText);
  if (SaysNoTime(text)) return time;
  time.kind = ShootingTimeKind::kOutOfRange;
  if (text.size() < kDateTextLength) return time;
  for (std::size_t at : {4, 7, 10, 13, 16}) {
    if (!IsSeparatorAt(text, at)) return time;
  }
  const int year = NumberAt(text, 0, 4);
  const int month = NumberAt(text, 5, 2);
  const int day = NumberAt(text, 8, 2);
  const int hour = NumberAt(text, 11, 2);
  const int minute = NumberAt(text, 14, 2);
  const int second = NumberAt(text, 17, 2);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return time;
  // What follows the seconds ("+09:00", a fraction) is not part of the tag.
  time.kind = ShootingTimeKind::kTaken;
  time.dateTime = static_cast<std::uint64_t>(year);
  for (int part : {month, day, hour, minute, second})
    time.dateTime = time.dateTime * 100 + static_cast<std::uint64_t>(part);
  time.subSecond = SubSecondOf(UpToNul(subSecondText));
  return time;
}

std::string ShootingTimeText(const ShootingTime& time) {
  if (!time.IsTaken()) return {};
  std::uint64_t rest = time.dateTime;
  int parts[6];
  for (int i = 5; i > 0; --i) {
    parts[i] = static_cast<int>(rest % 100);
    rest /= 100;
  }
  parts[0] = static_cast<int>(rest);
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", parts[0], parts[1], parts[2], parts[3],
                parts[4], parts[5]);
  return text;
}
