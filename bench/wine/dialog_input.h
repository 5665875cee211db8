#pragma once

// What the harnesses of the real dialog do to it, as its controls are used.

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "res/resource.h"
#include "tests/support/temp_folder.h"

// The settings file a dialog of this program would leave beside it.
inline void RemoveSettingsFile() { DeleteFileA(test_support::SettingsFileOfThisProgram().c_str()); }

// A click on a check box: the tick changes first, then the notification.
inline void Click(HWND dialog, int id, bool tick) {
  SendDlgItemMessageA(dialog, id, BM_SETCHECK, tick ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Every rule off but the prefix, which puts `prefix` before every name.
inline void OnlyThePrefix(HWND dialog, const char* prefix) {
  for (int id : {IDC_NUMBERING, IDC_NUM_ONLY, IDC_NUM_FIX, IDC_SUB_STR, IDC_SUFFIX, IDC_EXTENT})
    Click(dialog, id, false);
  SetDlgItemTextA(dialog, IDC_PRE_STR, prefix);
  Click(dialog, IDC_PREFIX, true);
}

// A click of the left button on a column's head, as the mouse gives it.
inline void ClickHead(HWND dialog, int column) {
  HWND heads = ListView_GetHeader(GetDlgItem(dialog, IDC_FILES));
  RECT head{};
  SendMessageA(heads, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&head));
  const LPARAM at = MAKELPARAM((head.left + head.right) / 2, (head.top + head.bottom) / 2);
  SendMessageA(heads, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(heads, WM_LBUTTONUP, 0, at);
}

// Paints what changed, the list too.
inline void Paint(HWND dialog) {
  UpdateWindow(dialog);
  UpdateWindow(GetDlgItem(dialog, IDC_FILES));
}
