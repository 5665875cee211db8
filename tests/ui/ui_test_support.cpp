#include "tests/ui/ui_test_support.h"

#include <commctrl.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace ui_test {

void RemoveSettingsFile() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length < 3) return;
  std::memcpy(path + length - 3, "ini", 3);
  DeleteFileA(path);
}

void PumpMessages(HWND dialog) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (IsWindow(dialog) && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

std::string WindowText(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::vector<std::string> ListColumn(HWND list, int column) {
  std::vector<std::string> cells;
  const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    char text[1024] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    cells.push_back(text);
  }
  return cells;
}

void InitListViewClass() {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
}

namespace {
DialogCloser* g_closer = nullptr;
}  // namespace

DialogCloser::DialogCloser(HWND keep, std::function<void(HWND dialog)> inspect)
    : keep_(keep), inspect_(std::move(inspect)) {
  g_closer = this;
  timer_ = SetTimer(nullptr, 0, 20, OnTimer);
}

DialogCloser::~DialogCloser() {
  KillTimer(nullptr, timer_);
  g_closer = nullptr;
}

void CALLBACK DialogCloser::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_closer) EnumThreadWindows(GetCurrentThreadId(), OnWindow, reinterpret_cast<LPARAM>(g_closer));
}

BOOL CALLBACK DialogCloser::OnWindow(HWND window, LPARAM self) {
  auto* closer = reinterpret_cast<DialogCloser*>(self);
  char className[16] = "";
  GetClassNameA(window, className, sizeof className);
  if (window == closer->keep_ || std::strcmp(className, "#32770") != 0 || !IsWindowVisible(window) ||
      !closer->seen_.insert(window).second)
    return TRUE;
  if (closer->inspect_) closer->inspect_(window);
  PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

}  // namespace ui_test
