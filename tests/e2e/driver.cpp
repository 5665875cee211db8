#include "tests/e2e/driver.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tests/e2e/remote_buffer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

#ifndef VOREL_EXE_UNIX_PATH
#error "the build passes the path of the Vorel.exe under test"
#endif

namespace e2e {
namespace {

using test_support::kEventDeadlineMs;
using test_support::WaitUntil;

// Wine maps the Linux root to drive Z:.
std::string WindowsPath(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

std::string ClassName(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Exactly, in the form of tests/support/temp_folder.h.
std::string WindowText(HWND window) {
  // WM_GETTEXT is marshalled across processes; GetWindowText is not.
  wchar_t text[1024] = L"";
  SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
  return test_support::NameOf(std::wstring(text));
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

}  // namespace

Installation::Installation(const std::string& folder) {
  exePath_ = folder + "\\Vorel.exe";
  iniPath_ = folder + "\\Vorel.ini";
  const std::string source = WindowsPath(VOREL_EXE_UNIX_PATH);
  if (!CopyFileW(test_support::ExactName(source).c_str(), test_support::ExactName(exePath_).c_str(), FALSE))
    throw std::runtime_error("cannot copy " + source + " to " + exePath_);
}

std::string Installation::IniString(const char* section, const char* key) const {
  const std::wstring wideSection(section, section + std::strlen(section)),
      wideKey(key, key + std::strlen(key));
  std::wstring value(1024, L'\0');
  value.resize(GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), L"<missing>", value.data(),
                                        static_cast<DWORD>(value.size()),
                                        test_support::ExactName(iniPath_).c_str()));
  return test_support::NameOf(value);
}

App::App(const Installation& installation, const std::string& startFolder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const std::wstring exe = test_support::ExactName(installation.ExePath());
  const std::wstring start = test_support::ExactName(startFolder);
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      startFolder.empty() ? nullptr : start.c_str(), &startup, &process_))
    throw std::runtime_error("cannot start " + installation.ExePath() + ": error " +
                             std::to_string(GetLastError()));
  WaitForInputIdle(process_.hProcess, kEventDeadlineMs);
  struct Context {
    DWORD process;
  } context{process_.dwProcessId};
  const bool found = WaitUntil(kEventDeadlineMs, [&] {
    dialog_ = FindTopLevel(
        [](HWND window, void* c) {
          return ProcessOf(window) == static_cast<Context*>(c)->process && IsWindowVisible(window) &&
                 ClassName(window) == "#32770" && GetDlgItem(window, 1019) != nullptr;
        },
        &context);
    return dialog_ != nullptr;
  });
  if (!found) throw std::runtime_error("the main dialog did not appear");
}

App::~App() {
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, kEventDeadlineMs);
  }
  drops_.clear();
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND App::FindTopLevel(bool (*match)(HWND, void*), void* context) const {
  struct Search {
    bool (*match)(HWND, void*);
    void* context;
    HWND found;
  } search{match, context, nullptr};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* s = reinterpret_cast<Search*>(parameter);
        if (!s->match(window, s->context)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND App::Control(int id) const { return GetDlgItem(dialog_, id); }

std::string App::Text(int id) const { return WindowText(Control(id)); }

void App::SetText(int id, const std::string& text) {
  SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(test_support::ExactName(text).c_str()));
}

bool App::Type(int id, const std::string& text, DWORD timeoutMs) {
  const std::string before = Text(id);
  for (wchar_t unit : test_support::ExactName(text)) PostMessageW(Control(id), WM_CHAR, unit, 1);
  return WaitUntil(timeoutMs, [&] { return Text(id) == before + text; });
}

bool App::IsChecked(int id) const { return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool App::IsEnabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }

void App::Click(int id) { SendMessageA(Control(id), BM_CLICK, 0, 0); }

void App::ClickAsync(int id) { PostMessageA(Control(id), BM_CLICK, 0, 0); }

void App::ChooseDigits(int index) {
  HWND combo = Control(1003);
  SendMessageA(combo, CB_SETCURSEL, index, 0);
  SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(1003, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void App::PressEnterIn(int id) {
  PostMessageA(Control(id), WM_KEYDOWN, VK_RETURN, 1);
  PostMessageA(Control(id), WM_KEYUP, VK_RETURN, 0xC0000001);
}

// A DROPFILES header with the wide names after it, each ended, and one more
// NUL: the shell's block, which the program reads with DragQueryFileW and
// frees with DragFinish (that a block not from its heap survives).
void App::Drop(const std::string& path) {
  const std::wstring name = test_support::ExactName(path);
  std::vector<char> block(sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t), '\0');
  auto* header = reinterpret_cast<DROPFILES*>(block.data());
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  std::memcpy(header + 1, name.c_str(), name.size() * sizeof(wchar_t));
  auto remote = std::make_unique<RemoteBuffer>(process_.hProcess, block.size());
  if (!remote->Ready()) throw std::runtime_error("VirtualAllocEx failed");
  remote->Write(0, block.data(), block.size());
  PostMessageW(dialog_, WM_DROPFILES, reinterpret_cast<WPARAM>(remote->At(0)), 0);
  drops_.push_back(std::move(remote));
}

namespace {

// The text of a tree item of another process, exactly.
std::string RemoteTreeItemText(HWND tree, const RemoteBuffer& remote, HTREEITEM item) {
  constexpr int kRoom = 512;
  TVITEMW request{};
  request.mask = TVIF_TEXT;
  request.hItem = item;
  request.pszText = reinterpret_cast<wchar_t*>(remote.At(sizeof(TVITEMW)));
  request.cchTextMax = kRoom;
  remote.Write(0, &request, sizeof request);
  wchar_t text[kRoom] = L"";
  remote.Write(sizeof(TVITEMW), text, sizeof(wchar_t));
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At(0)))) return "<no item>";
  remote.Read(sizeof(TVITEMW), text, sizeof text - sizeof(wchar_t));
  return test_support::NameOf(std::wstring(text));
}

HTREEITEM NextItem(HWND tree, UINT which, HTREEITEM from = nullptr) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(from)));
}

}  // namespace

std::string App::BrowseToSubfolder(const std::string& selected, const std::string& child, DWORD timeoutMs) {
  ClickAsync(1014);
  HWND browser = nullptr, tree = nullptr;
  const bool opened = WaitUntil(timeoutMs, [&] {
    browser = WaitForOwnedBox(0);
    tree = browser ? FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr) : nullptr;
    return tree != nullptr;
  });
  if (!opened) return "no browser opened";
  RemoteBuffer remote(process_.hProcess, sizeof(TVITEMW) + 512 * sizeof(wchar_t));
  if (!remote.Ready()) throw std::runtime_error("VirtualAllocEx failed");
  HTREEITEM at = nullptr;
  std::string seen;
  if (!WaitUntil(timeoutMs, [&] {
        at = NextItem(tree, TVGN_CARET);
        seen = at ? RemoteTreeItemText(tree, remote, at) : "<none>";
        return seen == selected;
      }))
    return "opened at " + seen;
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(at));
  HTREEITEM item = nullptr;
  if (!WaitUntil(timeoutMs, [&] {
        seen.clear();
        for (item = NextItem(tree, TVGN_CHILD, at); item; item = NextItem(tree, TVGN_NEXT, item)) {
          const std::string text = RemoteTreeItemText(tree, remote, item);
          if (text == child) return true;
          seen += " " + text;
        }
        return false;
      }))
    return "no " + child + " among" + seen;
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  if (NextItem(tree, TVGN_CARET) != item) return "not selected";
  Answer(browser, IDOK);
  return IsWindow(browser) ? "the browser stays" : "";
}

int App::RowCount() const { return static_cast<int>(SendMessageA(Control(1019), LVM_GETITEMCOUNT, 0, 0)); }

std::vector<std::string> App::Column(int column) const {
  std::vector<std::string> cells;
  const int rows = RowCount();
  RemoteBuffer remote(process_.hProcess, kCellBufferSize);
  if (!remote.Ready()) throw std::runtime_error("VirtualAllocEx failed");
  for (int row = 0; row < rows; ++row) cells.push_back(RemoteCellText(Control(1019), remote, row, column));
  return cells;
}

std::string App::Cell(int row, int column) const {
  const std::vector<std::string> cells = Column(column);
  return row < static_cast<int>(cells.size()) ? cells[row] : std::string("<no row>");
}

bool App::WaitForStatus(const std::string& prefix, DWORD timeoutMs) const {
  return WaitUntil(timeoutMs, [&] { return Text(1017).rfind(prefix, 0) == 0; });
}

bool App::WaitForMessageBox(std::string& caption, std::string& text, DWORD timeoutMs) {
  struct Context {
    DWORD process;
    HWND dialog;
  } context{process_.dwProcessId, dialog_};
  const bool found = WaitUntil(timeoutMs, [&] {
    messageBox_ = FindTopLevel(
        [](HWND window, void* c) {
          auto* context = static_cast<Context*>(c);
          return window != context->dialog && ProcessOf(window) == context->process &&
                 IsWindowVisible(window) && ClassName(window) == "#32770" &&
                 GetWindow(window, GW_OWNER) == context->dialog && GetDlgItem(window, 1019) == nullptr &&
                 GetDlgItem(window, IDOK) != nullptr;
        },
        &context);
    return messageBox_ != nullptr;
  });
  if (!found) return false;
  caption = WindowText(messageBox_);
  text.clear();
  for (HWND child = GetWindow(messageBox_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassName(child) == "Static") {
      const std::string piece = WindowText(child);
      if (!piece.empty()) text += piece;
    }
  }
  return true;
}

void App::CloseMessageBox() {
  if (messageBox_) PostMessageA(messageBox_, WM_COMMAND, IDOK, 0);
  WaitUntil(kEventDeadlineMs, [&] { return !IsWindow(messageBox_); });
  messageBox_ = nullptr;
}

HWND App::WaitForWindow(const std::string& captionPrefix, DWORD timeoutMs) const {
  struct Context {
    DWORD process;
    HWND dialog;
    const std::string* prefix;
  } context{process_.dwProcessId, dialog_, &captionPrefix};
  HWND found = nullptr;
  WaitUntil(timeoutMs, [&] {
    found = FindTopLevel(
        [](HWND window, void* c) {
          auto* context = static_cast<Context*>(c);
          return window != context->dialog && ProcessOf(window) == context->process &&
                 IsWindowVisible(window) && WindowText(window).rfind(*context->prefix, 0) == 0;
        },
        &context);
    return found != nullptr;
  });
  return found;
}

void App::SystemCommand(WPARAM command) { PostMessageA(dialog_, WM_SYSCOMMAND, command, 0); }

bool App::Close(DWORD timeoutMs) {
  SystemCommand(SC_CLOSE);
  return WaitForExit(timeoutMs);
}

bool App::WaitForExit(DWORD timeoutMs) {
  return WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

void App::Kill() {
  TerminateProcess(process_.hProcess, 1);
  WaitForSingleObject(process_.hProcess, kEventDeadlineMs);
}

void App::Pause() { SuspendThread(process_.hThread); }

void App::Resume() { ResumeThread(process_.hThread); }

HWND App::WaitForOwnedBox(DWORD timeoutMs) const {
  struct Context {
    DWORD process;
    HWND dialog;
  } context{process_.dwProcessId, dialog_};
  HWND box = nullptr;
  WaitUntil(timeoutMs, [&] {
    box = FindTopLevel(
        [](HWND window, void* c) {
          auto* context = static_cast<Context*>(c);
          return window != context->dialog && ProcessOf(window) == context->process &&
                 IsWindowVisible(window) && ClassName(window) == "#32770" &&
                 GetWindow(window, GW_OWNER) == context->dialog;
        },
        &context);
    return box != nullptr;
  });
  return box;
}

std::string App::BoxText(HWND box) {
  std::string text;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassName(child) == "Static") text += WindowText(child);
  }
  return text;
}

bool App::HasButton(HWND box, int id) { return GetDlgItem(box, id) != nullptr; }

void App::Answer(HWND box, int id) {
  PostMessageA(box, WM_COMMAND, id, 0);
  WaitUntil(kEventDeadlineMs, [&] { return !IsWindow(box); });
}

RECT App::WindowRect() const {
  RECT rect{};
  GetWindowRect(dialog_, &rect);
  return rect;
}

}  // namespace e2e
