// The rename button, and what the window does while any operation moves
// files: the folder kept for the next start, the controls that take no
// input, the status line, the messages that come meanwhile.

#include "res/resource.h"
#include "session/rename_texts.h"
#include "ui/rename_dlg.h"
#include "ui/settings_keys.h"
#include "ui/win32_text.h"

namespace {

constexpr int kButtonTextBytes = 128;

}  // namespace

void CRenameDlg::OnRenameAll() { m_session.PressRename(); }

// Should the program die during the run, its next start lists this folder and
// finds the run there: the folder exactly, never a look-alike.
void CRenameDlg::RunStarts(const WideString& folder) {
  if (m_pSettings) m_pSettings->WriteText(kSettingsSection, kKeyDir, folder);
}

// Only the stop button and the list take input while the files move; every
// control that was enabled comes back enabled afterwards, and only those.
void CRenameDlg::EnterRun(bool stoppable) { DisableForRun(stoppable, nullptr); }

// Keys typed into the folder field while the times are read go on into it.
void CRenameDlg::EnterReading() { DisableForRun(true, GetDlgItem(m_hWnd, IDC_DIR)); }

void CRenameDlg::DisableForRun(bool stoppable, HWND keep) {
  HWND button = GetDlgItem(m_hWnd, IDC_RENAME_ALL);
  char text[kButtonTextBytes] = "";
  GetWindowTextA(button, text, sizeof text);
  m_strButtonText = text;
  m_disabledForRun.clear();
  for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const bool input = (GetWindowLongPtrA(child, GWL_STYLE) & WS_TABSTOP) != 0;
    if (!input || child == button || child == m_lcFiles.m_hWnd || child == keep || !IsWindowEnabled(child))
      continue;
    m_disabledForRun.push_back(child);
  }
  // The focus leaves a control before it is disabled, for the list, where it
  // can stay.
  const HWND focus = GetFocus();
  for (HWND child : m_disabledForRun) {
    if (child == focus) SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lcFiles.m_hWnd), TRUE);
    EnableWindow(child, FALSE);
  }
  SetWindowTextA(button, kStopButtonText);
  if (!stoppable && GetFocus() == button)
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lcFiles.m_hWnd), TRUE);
  EnableWindow(button, stoppable);
  SetDlgItemTextA(m_hWnd, IDC_STATUS, "");
}

void CRenameDlg::EnterWayBack() {
  HWND button = GetDlgItem(m_hWnd, IDC_RENAME_ALL);
  if (GetFocus() == button)
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lcFiles.m_hWnd), TRUE);
  EnableWindow(button, FALSE);
}

void CRenameDlg::ShowProgress(const WideString& text, std::size_t nameAt) { ShowStatus(text, nameAt); }

void CRenameDlg::TakeMessages() {
  // The wide forms, as the dialog's own loop: a character typed meanwhile is
  // not turned into the code page on its way.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the loop that owns it, once the operation is over.
      PostQuitMessage(static_cast<int>(message.wParam));
      m_session.PressRename();
      return;
    }
    if (!IsDialogMessageW(m_hWnd, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

// What was clicked or typed during the operation is taken while the controls
// are still disabled, so that none of it is carried out afterwards.
void CRenameDlg::LeaveRun() {
  TakeMessages();
  for (HWND child : m_disabledForRun) EnableWindow(child, TRUE);
  m_disabledForRun.clear();
  HWND button = GetDlgItem(m_hWnd, IDC_RENAME_ALL);
  SetWindowTextA(button, m_strButtonText.c_str());
  EnableWindow(button, TRUE);
}

// A window in the background is not brought forward: the list takes the
// focus when the window is active again.
void CRenameDlg::FocusTheList() {
  if (GetActiveWindow() == m_hWnd) {
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lcFiles.m_hWnd), TRUE);
  } else {
    m_hFocusWhenInactive = m_lcFiles.m_hWnd;
  }
}

std::uint64_t CRenameDlg::Now() { return GetTickCount64(); }
