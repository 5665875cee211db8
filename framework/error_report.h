#pragma once

#include <windows.h>

// Tells the user that the operation under way failed with an exception.  Call
// it only inside a catch block: it looks at the exception being handled.  The
// box is owned by `owner` (may be null).
void ReportCurrentException(HWND owner) noexcept;
