#pragma once

#include <windows.h>

// A window handle and nothing else.  The wrappers below hold no state of their
// own: every call is one message to the control.
class CWnd {
 public:
  HWND m_hWnd = nullptr;

  void SetRedraw(BOOL redraw) const { SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }
  void Invalidate(BOOL erase = TRUE) const { InvalidateRect(m_hWnd, nullptr, erase); }
};
