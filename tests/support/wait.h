#pragma once

// Waiting for something another thread, another process or Linux does: a
// test polls for the event itself.  The deadline only turns a fault that
// never brings the event into a failure rather than a hang; it lies far
// beyond what the event takes on a machine loaded with other builds and
// suites, where a Wine process can take half a minute to show its window.

#include <windows.h>

namespace test_support {

inline constexpr DWORD kEventDeadlineMs = 120000;

template <class Done>
bool WaitUntil(DWORD deadlineMs, Done done) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() - start > deadlineMs) return false;
    Sleep(20);
  }
}

template <class Done>
bool WaitUntil(Done done) {
  return WaitUntil(kEventDeadlineMs, done);
}

}  // namespace test_support
