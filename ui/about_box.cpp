/*
 * Shows the modal about box with the program's name, its version and two clickable links. While
 * the dialog initialises, the version is read from the running executable's own version resource
 * and two static controls are turned into links. From then on each link handles its own cursor,
 * painting and mouse input, and a completed click joins the control's stored prefix to its text
 * and hands the result to a replaceable opener. The link cursor is shared state, loaded when the
 * first link is made.
 */
#include "ui/about_box.h"

#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "framework/app.h"
#include "framework/app_globals.h"
#include "framework/dialog.h"
#include "framework/static_fit.h"
#include "res/resource.h"

namespace {

constexpr std::size_t kPathBytes = 260;
constexpr int kLinkTextBytes = 260;
// Room for the longest link: 7 characters of "mailto:", at most 259 of text and the terminator
// make 267.
constexpr std::size_t kLinkTargetBytes = 268;
constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;

void OpenWithShell(HWND link, const char* target) {
  ShellExecuteA(link, nullptr, target, nullptr, nullptr, SW_SHOW);
}

HCURSOR LoadSystemHandCursor() { return LoadCursorA(nullptr, IDC_HAND); }

// Builds the target from the control's current text, so what is displayed is also what opens. The
// prefix is the pointer MakeLinkControl left in the user data; null adds nothing.
void OpenLinkTarget(HWND link) {
  const char* prefix = reinterpret_cast<const char*>(GetWindowLongPtrA(link, GWLP_USERDATA));
  char text[kLinkTextBytes];
  GetWindowTextA(link, text, kLinkTextBytes);
  char target[kLinkTargetBytes];
  std::snprintf(target, sizeof target, "%s%s", prefix != nullptr ? prefix : "", text);
  g_pfnOpenLinkTarget(link, target);
}

}  // namespace

HCURSOR g_hLinkCursor = nullptr;
// Link clicks and cursor loading go through these two pointers, so replacing one changes the
// behaviour for all links.
void (*g_pfnOpenLinkTarget)(HWND link, const char* target) = OpenWithShell;
HCURSOR (*g_pfnLoadSystemHandCursor)() = LoadSystemHandCursor;

// Returns once the box is closed, with the IDOK or IDCANCEL that AboutDlgProc gave to EndDialog.
INT_PTR ShowAboutBox(HWND owner) {
  return DialogBoxParamA(GetResourceInstance(), MAKEINTRESOURCEA(IDD_ABOUTBOX), owner, AboutDlgProc, 0);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      // The caption names the program under whatever name it runs.
      SetWindowTextA(dialog, (std::string(g_pszAppName) + "について").c_str());
      SetDlgItemTextA(dialog, IDC_APP_NAME, g_pszAppName);
      char version[kVersionTextBytes];
      GetVersionText(version);
      SetDlgItemTextA(dialog, IDC_VERSION, version);
      MakeLinkControl(GetDlgItem(dialog, IDC_SUPPORT_URL), nullptr);
      MakeLinkControl(GetDlgItem(dialog, IDC_SUPPORT_MAIL), "mailto:");
      FitStaticTexts(dialog);
      // The raw dialog manager leaves the box where its template puts it (0, 0).
      CenterWindow(dialog);
      return FALSE;  // no initial focus
    }
    case WM_COMMAND:
      // The whole parameter: a notification code in the high half is not a close.
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Uses the low byte of the first three 16-bit version parts and leaves out the fourth: 0x00010002
// and 0x00030004 give "Version 1.2.3".
void FormatVersionText(char* buffer, std::size_t size, DWORD fileVersionMS, DWORD fileVersionLS) {
  std::snprintf(buffer, size, "Version %d.%d.%d", static_cast<int>((fileVersionMS >> 16) & 0xFF),
                static_cast<int>(fileVersionMS & 0xFF), static_cast<int>((fileVersionLS >> 16) & 0xFF));
}

// The buffer must hold kVersionTextBytes. It is emptied first, so each early return leaves an
// empty string.
void GetVersionTextOfFile(const char* path, char* buffer) {
  buffer[0] = '\0';
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return;
  // No exception may leave the dialog procedure that asks for this.
  std::unique_ptr<char[]> block(new (std::nothrow) char[size]);
  if (!block || !GetFileVersionInfoA(path, 0, size, block.get())) return;
  void* record = nullptr;
  UINT length = 0;
  // The root block "\\" holds the fixed file information. The record points into the block's
  // memory, so it must be used before the block is freed.
  if (!VerQueryValueA(block.get(), "\\", &record, &length) || record == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(record);
  if (info->dwSignature != kFixedFileInfoSignature) return;
  FormatVersionText(buffer, kVersionTextBytes, info->dwFileVersionMS, info->dwFileVersionLS);
}

void GetVersionText(char* buffer) {
  char path[kPathBytes];
  const DWORD length = GetModuleFileNameA(nullptr, path, kPathBytes);
  // A result equal to the buffer size means the path was cut short, so it is not used.
  if (length == 0 || length >= kPathBytes) {
    buffer[0] = '\0';
    return;
  }
  GetVersionTextOfFile(path, buffer);
}

void MakeLinkControl(HWND control, const char* prefix) {
  if (g_hLinkCursor == nullptr) {
    g_hLinkCursor = g_pfnLoadSystemHandCursor();
    if (g_hLinkCursor == nullptr) {
      g_hLinkCursor = LoadCursorA(GetResourceInstance(), MAKEINTRESOURCEA(IDC_LINK_HAND));
    }
  }
  // The static control's own procedure is dropped for good: with the default
  // hit-testing the link gets the mouse messages a static passes through.
  SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkWndProc));
  // Only the pointer is kept, so the prefix must outlive the control, as a string literal does.
  SetWindowLongPtrA(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(prefix));
}

LRESULT CALLBACK LinkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(g_hLinkCursor);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      DrawLinkText(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // With the capture held, the release arrives here even when the pointer has left the link,
      // and a release outside it opens nothing.
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() != window) return 0;
      ReleaseCapture();
      // Captured coordinates can be negative, hence the signed casts: a low word of 0xFFFB is -5,
      // not 65531.
      const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT client;
      GetClientRect(window, &client);
      if (PtInRect(&client, at)) OpenLinkTarget(window);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Draws in an underlined copy of the dialog's font, or of the system font when the dialog reports
// none.
void DrawLinkText(HWND window, HDC dc) {
  LOGFONTA description = {};
  auto parent_font = reinterpret_cast<HFONT>(SendMessageA(GetParent(window), WM_GETFONT, 0, 0));
  if (parent_font == nullptr || GetObjectA(parent_font, sizeof description, &description) == 0) {
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof description, &description);
  }
  description.lfUnderline = TRUE;
  HFONT underlined = CreateFontIndirectA(&description);

  // Painting must not throw out of the window procedure.
  const int textSize = GetWindowTextLengthA(window) + 1;
  std::unique_ptr<char[]> text(new (std::nothrow) char[textSize]);
  if (!text) {
    DeleteObject(underlined);
    return;
  }
  GetWindowTextA(window, text.get(), textSize);

  const COLORREF old_colour = SetTextColor(dc, RGB(0, 0, 255));
  HGDIOBJ old_font = SelectObject(dc, underlined);
  const int old_mode = SetBkMode(dc, TRANSPARENT);

  RECT client;
  GetClientRect(window, &client);
  // DT_NOPREFIX keeps an ampersand in an address visible instead of underlining the next
  // character.
  DrawTextA(dc, text.get(), -1, &client, DT_SINGLELINE | DT_NOPREFIX);

  // The old font goes back first, because a font must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old_font);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_colour);
  DeleteObject(underlined);
}
