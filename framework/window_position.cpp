#include "framework/window_position.h"

#include <algorithm>

int ScaleToSystemDpi(int pixelsAt96) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return MulDiv(pixelsAt96, dpi > 0 ? dpi : 96, 96);
}

POINT ReachablePosition(POINT topLeft, SIZE size) {
  // Far beyond any screen, and far enough from the ends of int that the
  // rectangle below stays in range.
  constexpr LONG kFar = 1 << 24;
  const LONG left = std::clamp<LONG>(topLeft.x, -kFar, kFar);
  const LONG top = std::clamp<LONG>(topLeft.y, -kFar, kFar);
  const LONG width = std::clamp<LONG>(size.cx, 0, kFar);
  const LONG height = std::clamp<LONG>(size.cy, 0, kFar);
  const RECT wanted{left, top, left + width, top + height};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& work = info.rcWork;
  // Inside the work area.  Along a side where the window is larger than the
  // work area it starts at the work area's start, so that as much of it as
  // can shows, caption and left edge first.
  const auto inside = [](LONG at, LONG first, LONG last, LONG size) {
    return std::max(first, std::min(at, last - size));
  };
  return {inside(wanted.left, work.left, work.right, width),
          inside(wanted.top, work.top, work.bottom, height)};
}
