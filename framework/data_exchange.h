#pragma once

#include <windows.h>

#include "framework/wnd.h"

// The context of one data exchange: which dialog, and in which direction.
// The program only binds controls, so the direction is never looked at.
struct CDataExchange {
  HWND m_hDialog = nullptr;
  BOOL m_bSaveAndValidate = FALSE;
};

// Binds the dialog's control `id` to a wrapper.
inline void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  control.m_hWnd = GetDlgItem(pDX->m_hDialog, id);
}
