#include "framework/window_position.h"

#include <algorithm>

namespace {

// How much of the caption must show on one work area: enough to take hold
// of with the mouse, and half its height.
struct CaptionSearch {
  RECT caption;
  int grip;
  bool reachable;
};

BOOL CALLBACK FindWorkAreaWithCaption(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* search = reinterpret_cast<CaptionSearch*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  RECT shown{};
  if (!IntersectRect(&shown, &search->caption, &info.rcWork)) return TRUE;
  const int captionHeight = search->caption.bottom - search->caption.top;
  if (shown.right - shown.left >= search->grip && 2 * (shown.bottom - shown.top) >= captionHeight) {
    search->reachable = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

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
  // Inside the work area; a window larger than it keeps its top left corner
  // (and with it the caption) on the screen.
  const auto inside = [](LONG at, LONG first, LONG last, LONG size) {
    return std::max(first, std::min(at, last - size));
  };
  const POINT moved{inside(wanted.left, work.left, work.right, width),
                    inside(wanted.top, work.top, work.bottom, height)};
  if (width <= work.right - work.left && height <= work.bottom - work.top) return moved;

  const int captionHeight = GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION);
  CaptionSearch search{{wanted.left, wanted.top, wanted.right, wanted.top + captionHeight},
                       static_cast<int>(std::min<LONG>(width, ScaleToSystemDpi(64))),
                       false};
  EnumDisplayMonitors(nullptr, nullptr, FindWorkAreaWithCaption, reinterpret_cast<LPARAM>(&search));
  return search.reachable ? topLeft : moved;
}
