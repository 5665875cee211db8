#include "framework/dialog.h"

#include <cstring>
#include <string>
#include <utility>

#include "framework/app.h"
#include "framework/error_report.h"
#include "framework/static_fit.h"

namespace {

// The resource type of a dialog's initial control data.
constexpr WORD kDlgInitResourceType = 240;
// The record's message: the 16-bit CB_ADDSTRING (WM_USER + 3).
constexpr WORD kDlgInitComboAddString = 0x0403;

// Messages whose result is the dialog procedure's return value rather than
// DWLP_MSGRESULT.
bool ResultIsReturnValue(UINT message) {
  switch (message) {
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
      return true;
    default:
      return false;
  }
}

// Restores the outer dispatch's flag however the handler leaves.
class DefaultRequestScope {
 public:
  DefaultRequestScope(bool*& slot, bool* flag) : slot_(slot), outer_(std::exchange(slot, flag)) {}
  ~DefaultRequestScope() { slot_ = outer_; }
  DefaultRequestScope(const DefaultRequestScope&) = delete;
  DefaultRequestScope& operator=(const DefaultRequestScope&) = delete;

 private:
  bool*& slot_;
  bool* outer_;
};

}  // namespace

CDialog::CDialog(UINT templateId, HWND parent) : m_nIDTemplate(templateId), m_hWndParent(parent) {}

CDialog::~CDialog() {
  // A modeless dialog's window may still exist: cut its link to this object
  // first, so that destroying it does not reach a half-destroyed object.
  if (m_hWnd) {
    HWND window = std::exchange(m_hWnd, nullptr);
    SetWindowLongPtrA(window, DWLP_USER, 0);
    DestroyWindow(window);
  }
}

INT_PTR CDialog::DoModal() {
  m_bModal = true;
  const INT_PTR result = DialogBoxParamW(GetResourceInstance(), MAKEINTRESOURCEW(m_nIDTemplate), m_hWndParent,
                                         DialogProc, reinterpret_cast<LPARAM>(this));
  m_bModal = false;
  return result;
}

BOOL CDialog::Create() {
  m_bModal = false;
  return CreateDialogParamW(GetResourceInstance(), MAKEINTRESOURCEW(m_nIDTemplate), m_hWndParent, DialogProc,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

MessageMap CDialog::GetMessageMap() const { return {}; }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
  ExecuteDlgInit();
  CDataExchange exchange{m_hWnd, FALSE};
  DoDataExchange(&exchange);
  return TRUE;
}

void CDialog::OnOK() { EndWith(IDOK); }

void CDialog::OnCancel() { EndWith(IDCANCEL); }

void CDialog::Default() {
  if (m_pDefaultRequested) *m_pDefaultRequested = true;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    self->m_hWnd = window;
  } else {
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  // Messages before WM_INITDIALOG (WM_SETFONT and the like) find no object.
  if (!self) return FALSE;

  INT_PTR result = FALSE;
  try {
    result = self->Dispatch(window, message, wParam, lParam);
  } catch (...) {
    ReportCurrentException(window);
    result = message == WM_INITDIALOG ? TRUE : FALSE;
  }
  if (message == WM_NCDESTROY) self->Detach(window);
  return result;
}

INT_PTR CDialog::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return InitDialog();

  if (const MessageMapEntry* entry = FindEntry(message, wParam, lParam)) {
    bool defaultRequested = false;
    LRESULT result = 0;
    {
      DefaultRequestScope scope(m_pDefaultRequested, &defaultRequested);
      result = entry->handler(*this, wParam, lParam);
    }
    if (defaultRequested) return FALSE;
    if (ResultIsReturnValue(message)) return static_cast<INT_PTR>(result);
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
  }

  // The dialog manager turns Enter and Escape into these commands but ends no
  // dialog by itself.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return FALSE;
}

INT_PTR CDialog::InitDialog() {
  RECT before{};
  GetWindowRect(m_hWnd, &before);
  FitStaticTexts(m_hWnd);
  const BOOL result = OnInitDialog();
  // A dialog that its initialisation neither showed nor moved is placed here;
  // the dialog manager shows it afterwards.
  if (m_hWnd && !IsWindowVisible(m_hWnd)) {
    RECT after{};
    GetWindowRect(m_hWnd, &after);
    if (EqualRect(&before, &after)) CenterWindow(m_hWnd);
  }
  return result;
}

const MessageMapEntry* CDialog::FindEntry(UINT message, WPARAM wParam, LPARAM lParam) const {
  UINT code = 0;
  UINT id = 0;
  if (message == WM_COMMAND) {
    code = HIWORD(wParam);
    id = LOWORD(wParam);
  } else if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return nullptr;
    code = header->code;
    id = static_cast<UINT>(header->idFrom);
  }
  for (const MessageMapEntry& entry : GetMessageMap()) {
    const bool anyNotification = message == WM_NOTIFY && entry.code == kAnyNotification;
    if (entry.message == message && (entry.code == code || anyNotification) && entry.id == id) return &entry;
  }
  return nullptr;
}

// The initialisation data: records of {WORD control, WORD message, DWORD
// length, bytes}, ended by a control of 0.
void CDialog::ExecuteDlgInit() {
  const HINSTANCE instance = GetResourceInstance();
  HRSRC found =
      FindResourceA(instance, MAKEINTRESOURCEA(m_nIDTemplate), MAKEINTRESOURCEA(kDlgInitResourceType));
  if (!found) return;
  HGLOBAL loaded = LoadResource(instance, found);
  const auto* data = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
  if (!data) return;
  const DWORD size = SizeofResource(instance, found);

  constexpr DWORD kHeaderBytes = 2 + 2 + 4;
  DWORD at = 0;
  while (at + 2 <= size) {
    WORD control = 0;
    std::memcpy(&control, data + at, 2);
    if (control == 0 || at + kHeaderBytes > size) break;
    WORD message = 0;
    DWORD length = 0;
    std::memcpy(&message, data + at + 2, 2);
    std::memcpy(&length, data + at + 4, 4);
    at += kHeaderBytes;
    if (length > size - at) break;
    if (message == kDlgInitComboAddString) {
      // The bytes normally end with their own NUL; a copy makes sure of it.
      const std::string text(reinterpret_cast<const char*>(data + at), length);
      SendDlgItemMessageA(m_hWnd, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    at += length;
  }
}

void CDialog::EndWith(INT_PTR result) {
  if (m_bModal)
    EndDialog(m_hWnd, result);
  else
    DestroyWindow(m_hWnd);
}

void CDialog::Detach(HWND window) {
  SetWindowLongPtrA(window, DWLP_USER, 0);
  if (m_hWnd == window) m_hWnd = nullptr;
  if (CWinApp* app = GetWinApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

void CenterWindow(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;

  HWND owner = GetWindow(window, GW_OWNER);
  if (owner && (!IsWindowVisible(owner) || IsIconic(owner))) owner = nullptr;

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;

  RECT centre = work;
  if (owner) GetWindowRect(owner, &centre);
  int x = centre.left + (centre.right - centre.left - width) / 2;
  int y = centre.top + (centre.bottom - centre.top - height) / 2;
  if (x + width > work.right) x = work.right - width;
  if (x < work.left) x = work.left;
  if (y + height > work.bottom) y = work.bottom - height;
  if (y < work.top) y = work.top;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
