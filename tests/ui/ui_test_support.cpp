#include "tests/ui/ui_test_support.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace ui_test {

void RemoveSettingsFile() {
  const std::string settings = test_support::SettingsFileOfThisProgram();
  DeleteFileA(settings.c_str());
  // The undo record beside it would outlive the test too, and a later test's
  // new folder can be taken for one of its folders: Linux hands a deleted
  // folder's number to the next folder made.
  DeleteFileA((settings.substr(0, settings.rfind('.')) + ".undo").c_str());
}

POINT ContextMenuCorner(HWND dialog, HWND list, LPARAM where) {
  static POINT opened;
  opened = {-100, -100};
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    RECT rect{};
    GetWindowRect(menu, &rect);
    opened = {rect.left, rect.top};
    PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), where);
  KillTimer(nullptr, timer);
  return opened;
}

void PumpMessages(HWND dialog) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (IsWindow(dialog) && IsDialogMessageW(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::string WindowText(HWND window) {
  wchar_t text[1024] = L"";
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return test_support::NameOf(std::wstring(text));
}

std::vector<std::string> ListColumn(HWND list, int column) {
  std::vector<std::string> cells;
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    wchar_t text[1024] = L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    cells.push_back(test_support::NameOf(std::wstring(text)));
  }
  return cells;
}

void ClickHead(HWND list, int column) {
  HWND heads = ListView_GetHeader(list);
  RECT head{};
  if (!SendMessageA(heads, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&head))) {
    ADD_FAILURE() << "the list has no column " << column;
    return;
  }
  const LPARAM at = MAKELPARAM((head.left + head.right) / 2, (head.top + head.bottom) / 2);
  SendMessageA(heads, WM_MOUSEMOVE, 0, at);
  SendMessageA(heads, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(heads, WM_LBUTTONUP, 0, at);
}

std::string HeadArrows(HWND list) {
  HWND heads = ListView_GetHeader(list);
  std::string arrows;
  const int columns = static_cast<int>(SendMessageA(heads, HDM_GETITEMCOUNT, 0, 0));
  for (int column = 0; column < columns; ++column) {
    HDITEMA head{};
    head.mask = HDI_FORMAT;
    SendMessageA(heads, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&head));
    const int arrow = head.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    arrows += arrow == HDF_SORTUP ? '^' : arrow == HDF_SORTDOWN ? 'v' : arrow ? '?' : '-';
  }
  return arrows;
}

void InitListViewClass() {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
}

namespace {
DialogCloser* g_closer = nullptr;
}  // namespace

DialogCloser::DialogCloser(HWND keep, std::function<void(HWND dialog)> inspect,
                           std::function<bool(HWND dialog)> ready)
    : keep_(keep), inspect_(std::move(inspect)), ready_(std::move(ready)) {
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
      closer->seen_.count(window))
    return TRUE;
  if (closer->ready_ && !closer->ready_(window) && GetTickCount() - closer->since_ < kReadyTimeoutMs)
    return TRUE;
  closer->seen_.insert(window);
  if (closer->inspect_) closer->inspect_(window);
  PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

namespace {
thread_local BoxCatcher* g_catcher = nullptr;
thread_local StatusRecorder* g_recorder = nullptr;

std::string IconName(HICON icon) {
  const struct {
    LPCSTR id;
    const char* name;
  } kIcons[] = {{IDI_HAND, "error"},
                {IDI_QUESTION, "question"},
                {IDI_EXCLAMATION, "warning"},
                {IDI_ASTERISK, "information"}};
  for (const auto& known : kIcons) {
    if (icon == LoadIconA(nullptr, known.id)) return known.name;
  }
  return icon ? "other" : "";
}
}  // namespace

BoxCatcher::~BoxCatcher() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (g_catcher == this) g_catcher = nullptr;
}

void BoxCatcher::Install(Answer answer) {
  answer_ = std::move(answer);
  g_catcher = this;
  hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &BoxCatcher::Hook, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK BoxCatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && g_catcher && call->message == WM_INITDIALOG) {
    BoxCatcher& self = *g_catcher;
    self.boxes.push_back(Read(call->hwnd));
    const SeenBox& box = self.boxes.back();
    int command = self.answer_ ? self.answer_(box) : 0;
    if (command == 0) {
      const auto has = [&](int id) {
        return std::find(box.buttons.begin(), box.buttons.end(), id) != box.buttons.end();
      };
      command = has(IDOK) ? IDOK : has(IDNO) ? IDNO : IDCANCEL;
    }
    PostMessageA(call->hwnd, WM_COMMAND, command, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

SeenBox BoxCatcher::Read(HWND box) {
  SeenBox seen;
  seen.owner = GetWindow(box, GW_OWNER);
  seen.caption = WindowText(box);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Button") == 0) {
      if (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) seen.buttons.push_back(GetDlgCtrlID(child));
    } else if (lstrcmpiA(name, "Static") == 0) {
      if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        seen.icon = IconName(reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)));
      } else {
        seen.text += WindowText(child);
      }
    }
  }
  return seen;
}

void StatusRecorder::Attach(HWND status) {
  g_recorder = this;
  status_ = status;
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StatusRecorder::Proc)));
}

void StatusRecorder::Detach() {
  if (previous_ && IsWindow(status_))
    SetWindowLongPtrA(status_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  previous_ = nullptr;
  if (g_recorder == this) g_recorder = nullptr;
}

std::vector<std::string> StatusRecorder::Texts() const {
  std::vector<std::string> texts;
  for (const StatusEvent& event : events) {
    if (!event.paint) texts.push_back(event.text);
  }
  return texts;
}

LRESULT CALLBACK StatusRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  StatusRecorder* self = g_recorder;
  if (message == WM_PAINT) self->events.push_back({true, WindowText(window)});
  const LRESULT result = CallWindowProcA(self->previous_, window, message, wParam, lParam);
  if (message == WM_SETTEXT) {
    self->events.push_back({false, reinterpret_cast<const char*>(lParam)});
    InvalidateRect(window, nullptr, TRUE);
  }
  return result;
}

}  // namespace ui_test
