#pragma once

#include <windows.h>

// A window handle and nothing else.  The control wrappers built on it hold no
// state of their own either: every call is one message to the window.
class CWnd {
 public:
  HWND m_hWnd = nullptr;

  void SetRedraw(BOOL redraw) const { SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }
  void Invalidate(BOOL erase = TRUE) const { InvalidateRect(m_hWnd, nullptr, erase); }
};
