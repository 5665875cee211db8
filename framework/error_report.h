#pragma once

#include <windows.h>

#include <utility>

// Tells the user that the operation under way failed with an exception.  Call
// it only inside a catch block: it looks at the exception being handled.  The
// box is owned by `owner` (may be null).
void ReportCurrentException(HWND owner) noexcept;

// Runs `body` for a window procedure of the program's (a subclass procedure,
// a callback the system calls): an exception it throws is reported as above,
// owned by `owner`, and the procedure answers `failed` instead of letting it
// cross into the system.
template <class Body>
auto Guarded(HWND owner, decltype(std::declval<Body>()()) failed, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportCurrentException(owner);
    return failed;
  }
}
