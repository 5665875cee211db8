#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <span>
#include <type_traits>

#include "framework/data_exchange.h"
#include "framework/wnd.h"

class CDialog;

// A message-map handler as the table stores it: the dialog, and the message's
// parameters; the result goes where the message wants its result.
using MessageHandler = LRESULT (*)(CDialog& dialog, WPARAM wParam, LPARAM lParam);

// One entry of a message map.  For WM_COMMAND and WM_NOTIFY, `code` is the
// notification code and `id` the control's identifier; for every other
// message both are 0 and only `message` is compared.  A WM_NOTIFY entry of
// code kAnyNotification takes every notification of its control that no
// entry before it takes (a control class of its own answers them).
struct MessageMapEntry {
  UINT message;
  UINT code;
  UINT id;
  MessageHandler handler;
};

using MessageMap = std::span<const MessageMapEntry>;

inline constexpr UINT kAnyNotification = 0xFFFFFFFFu;

// A dialog built from a template in the resources, driven by one dialog
// procedure that dispatches through the derived class's message map.  The
// dialog and its controls are made through the wide functions: an edit
// control keeps its text in the form it was created in, and one created
// through the ANSI functions holds only what the code page holds, whatever
// is written to it later.
class CDialog : public CWnd {
 public:
  CDialog(UINT templateId, HWND parent = nullptr);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Runs the dialog modally and returns the value it was ended with.
  INT_PTR DoModal();
  // Creates the dialog without a modal loop (OnOK and OnCancel then destroy
  // the window).  False when the window could not be created.
  BOOL Create();

 protected:
  // The entries scanned in order for every message; whatever none takes gets
  // the dialog manager's default processing.
  virtual MessageMap GetMessageMap() const;
  virtual void DoDataExchange(CDataExchange* pDX);
  // Fills the controls from the template's initialisation data, then runs
  // DoDataExchange.  The result is WM_INITDIALOG's: TRUE lets the system set
  // the focus.
  virtual BOOL OnInitDialog();
  // End the dialog; reached through IDOK and IDCANCEL when the map has no
  // entry for them.
  virtual void OnOK();
  virtual void OnCancel();

  // From inside a handler: let the dialog manager process the current message
  // as well, once the handler returns.
  void Default();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR InitDialog();
  const MessageMapEntry* FindEntry(UINT message, WPARAM wParam, LPARAM lParam) const;
  void ExecuteDlgInit();
  void EndWith(INT_PTR result);
  void Detach(HWND window);

  UINT m_nIDTemplate;
  HWND m_hWndParent;
  bool m_bModal = false;
  // Points to the flag of the dispatch under way, so that a message handled
  // inside a handler keeps its own.
  bool* m_pDefaultRequested = nullptr;
};

// Moves `window` (keeping its size) to the centre of its owner, or of the
// work area when it has no visible owner, and then into the work area.
void CenterWindow(HWND window);

namespace framework_detail {

template <class Handler>
struct HandlerTraits;
template <class Dialog, class Result, class... Arguments>
struct HandlerTraits<Result (Dialog::*)(Arguments...)> {
  using DialogType = Dialog;
};
template <class>
inline constexpr bool kUnsupportedHandler = false;

}  // namespace framework_detail

// Binds a member function to a message-map entry:
//   {WM_COMMAND, EN_CHANGE, IDC_DIR, &Thunk<&CRenameDlg::OnChangeDir>}
// Supported signatures: void(); void(WPARAM) for WM_TIMER; void(UINT, LPARAM)
// for WM_SYSCOMMAND and WM_ACTIVATE; void(HWND, LPARAM) for WM_CONTEXTMENU;
// void(HDROP) for WM_DROPFILES; HCURSOR() for WM_QUERYDRAGICON; LRESULT() for
// a message whose answer is all there is (WM_NOTIFYFORMAT); void(NMHDR*) and
// LRESULT(NMHDR*) for WM_NOTIFY.
template <auto Member>
LRESULT Thunk(CDialog& dialog, WPARAM wParam, LPARAM lParam) {
  using Handler = decltype(Member);
  using Dialog = typename framework_detail::HandlerTraits<Handler>::DialogType;
  Dialog& self = static_cast<Dialog&>(dialog);
  if constexpr (std::is_same_v<Handler, void (Dialog::*)()>) {
    (self.*Member)();
    return 0;
  } else if constexpr (std::is_same_v<Handler, void (Dialog::*)(WPARAM)>) {
    (self.*Member)(wParam);
    return 0;
  } else if constexpr (std::is_same_v<Handler, void (Dialog::*)(UINT, LPARAM)>) {
    (self.*Member)(static_cast<UINT>(wParam), lParam);
    return 0;
  } else if constexpr (std::is_same_v<Handler, void (Dialog::*)(HWND, LPARAM)>) {
    (self.*Member)(reinterpret_cast<HWND>(wParam), lParam);
    return 0;
  } else if constexpr (std::is_same_v<Handler, void (Dialog::*)(HDROP)>) {
    (self.*Member)(reinterpret_cast<HDROP>(wParam));
    return 0;
  } else if constexpr (std::is_same_v<Handler, LRESULT (Dialog::*)()>) {
    return (self.*Member)();
  } else if constexpr (std::is_same_v<Handler, HCURSOR (Dialog::*)()>) {
    return reinterpret_cast<LRESULT>((self.*Member)());
  } else if constexpr (std::is_same_v<Handler, void (Dialog::*)(NMHDR*)>) {
    (self.*Member)(reinterpret_cast<NMHDR*>(lParam));
    return 0;
  } else if constexpr (std::is_same_v<Handler, LRESULT (Dialog::*)(NMHDR*)>) {
    return (self.*Member)(reinterpret_cast<NMHDR*>(lParam));
  } else {
    static_assert(framework_detail::kUnsupportedHandler<Handler>, "no thunk for this handler signature");
  }
}
