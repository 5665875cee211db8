#include "session/file_time_text.h"

#include <windows.h>

std::string LastWriteText(std::uint64_t lastWriteTime) {
  if (lastWriteTime == 0) return {};
  const FILETIME utcTime{static_cast<DWORD>(lastWriteTime), static_cast<DWORD>(lastWriteTime >> 32)};
  SYSTEMTIME utc{}, local{};
  // The time zone's rule for that date, as the shell shows it, not today's
  // offset.
  if (!FileTimeToSystemTime(&utcTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return {};
  char date[80] = "", time[80] = "";
  if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, sizeof date)) return {};
  if (!GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &local, nullptr, time, sizeof time)) return date;
  return std::string(date) + " " + time;
}
