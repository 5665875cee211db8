#pragma once

#include <windows.h>

#include <commctrl.h>

#include "framework/wnd.h"

class CComboBox : public CWnd {
 public:
  int GetCurSel() const { return static_cast<int>(SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
};

class CListCtrl : public CWnd {
 public:
  // Replaces every extended style by `style` (a mask of 0 means all bits).
  void SetExtendedStyle(DWORD style) const { SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style); }
  int InsertColumn(int column, const LVCOLUMNA& format) const {
    return static_cast<int>(
        SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&format)));
  }
  // For a list whose rows live with its owner: how many rows there are.
  BOOL SetItemCountEx(int count, DWORD flags = 0) const {
    return static_cast<BOOL>(SendMessageA(m_hWnd, LVM_SETITEMCOUNT, count, flags));
  }
  BOOL DeleteAllItems() const { return static_cast<BOOL>(SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0)); }
};
