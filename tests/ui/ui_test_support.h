#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/app_globals.h"
#include "fs/win32_file_system.h"
#include "res/resource.h"
#include "tests/fs/failing_file_system.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"
#include "ui/rename_dlg.h"

namespace ui_test {

using TempFolder = test_support::TempFolder;

// The file list's columns.
inline constexpr int kNameColumn = 0, kNewNameColumn = 1, kTimeColumn = 2, kShootingTimeColumn = 3;
// 2026-01-01 00:00 UTC in 100 ns steps since 1601, and one minute: last-write
// times a test gives its files.
inline constexpr std::uint64_t kNewYear = 134115552000000000ull;
inline constexpr std::uint64_t kMinute = 600000000ull;

// Removes the settings file and the undo record beside this test program,
// so that a dialog starts from the defaults with no run to undo, and leaves
// nothing for the next test.
void RemoveSettingsFile();

// Delivers every posted message, passing those for `dialog` through
// IsDialogMessage as a dialog's message loop does, in the wide forms as the
// dialog manager's own loop: a character posted in UTF-16 arrives so.
void PumpMessages(HWND dialog);
// Sends WM_CONTEXTMENU for `list` to `dialog` with `where`, and returns where
// the menu opened (its top left corner on the screen), closing it at once;
// {-100, -100} when none opened.
POINT ContextMenuCorner(HWND dialog, HWND list, LPARAM where);

// Texts exactly: in the program's code page as far as it holds them, and
// every other character as "{U+XXXX}" (test_support::NameOf).
std::string WindowText(HWND window);

// The texts of one column of a list view, read with LVM_GETITEMTEXTW, in the
// same form.
std::vector<std::string> ListColumn(HWND list, int column);

// A click of the left button in the middle of the head of a list's column,
// with the mouse messages the header control takes.
void ClickHead(HWND list, int column);
// The sort arrows on a list's heads, per column: '^' up, 'v' down, '-' none.
std::string HeadArrows(HWND list);

// The main dialog with a clock that steps past the serving interval at every
// look: the window takes its messages between every two moves of a run and
// before every file the reading of shooting times reads, so that a test
// knows which one a click it posted comes before.  Its file list in reach.
class EveryStepServedDlg : public CRenameDlg {
 public:
  using CRenameDlg::CRenameDlg;
  using CRenameDlg::m_lcFiles;

 protected:
  std::uint64_t Now() override { return now_ += RenameSession::kServeIntervalMs; }

 private:
  std::uint64_t now_ = 0;
};

// Registers the list view class, as the program's entry point does.
void InitListViewClass();

// While it lives, closes every dialog that appears on this thread beside
// `keep` (a modal box, the shell's folder browser) from a thread timer, which
// runs inside whatever modal loop the thread is in: `inspect` sees the dialog
// first, then IDCANCEL is posted to it.  Whatever its owner, so that a box
// with the wrong one fails a test rather than hangs it.  One at a time.
// Where `ready` is given, the dialog is inspected once it says so (the
// browser has shown its first selection, which can come after the window),
// or after the deadline of every wait for an event.
class DialogCloser {
 public:
  static constexpr DWORD kReadyTimeoutMs = test_support::kEventDeadlineMs;
  DialogCloser(HWND keep, std::function<void(HWND dialog)> inspect,
               std::function<bool(HWND dialog)> ready = nullptr);
  ~DialogCloser();
  DialogCloser(const DialogCloser&) = delete;
  DialogCloser& operator=(const DialogCloser&) = delete;

  int Closed() const { return static_cast<int>(seen_.size()); }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  static BOOL CALLBACK OnWindow(HWND window, LPARAM self);

  HWND keep_;
  std::function<void(HWND dialog)> inspect_;
  std::function<bool(HWND dialog)> ready_;
  DWORD since_ = GetTickCount();
  std::set<HWND> seen_;
  UINT_PTR timer_ = 0;
};

// One message box as it opened.
struct SeenBox {
  HWND owner = nullptr;
  std::string caption;
  std::string text;
  // "error", "question", "warning", "information", or empty without an icon.
  std::string icon;
  std::vector<int> buttons;

  bool errorIcon() const { return icon == "error"; }
};

// Once installed, reads every dialog box that this thread opens while the
// object lives, and ends it: with what `answer` says for it, else with OK, or
// with No where there is no OK.  A message box's controls are filled by its
// WM_INITDIALOG, so they are read just after that message returns.
class BoxCatcher {
 public:
  using Answer = std::function<int(const SeenBox& box)>;

  BoxCatcher() = default;
  ~BoxCatcher();
  BoxCatcher(const BoxCatcher&) = delete;
  BoxCatcher& operator=(const BoxCatcher&) = delete;

  void Install(Answer answer = nullptr);
  bool Installed() const { return hook_ != nullptr; }
  void SetAnswer(Answer answer) { answer_ = std::move(answer); }

  std::vector<SeenBox> boxes;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  static SeenBox Read(HWND box);

  HHOOK hook_ = nullptr;
  Answer answer_;
};

// What the status line received: the texts written to it, and each time it
// painted, the text it showed then.  The control is subclassed through the
// ANSI window procedure, so that its texts arrive as the program's bytes.
// Wine's static control draws a new text at once, where Windows' only marks
// itself for the next WM_PAINT; the recorder marks it as Windows does, so that
// a text nobody lets the control paint shows up here too.
struct StatusEvent {
  bool paint;
  std::string text;
};

class StatusRecorder {
 public:
  void Attach(HWND status);
  void Detach();
  bool Attached() const { return previous_ != nullptr; }

  // The texts written, in order.
  std::vector<std::string> Texts() const;

  std::vector<StatusEvent> events;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND status_ = nullptr;
  WNDPROC previous_ = nullptr;
};

// The real main dialog (or a test's subclass of it), created modeless from
// its template for one test and destroyed after it, with no settings file
// before or after, over the real file system seen through a fault injector
// that fails nothing until a test tells it to.  The helpers drive it the way
// its controls are used.
template <class Dialog>
class MainDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitListViewClass(); }

  void SetUp() override {
    RemoveSettingsFile();
    g_pszAppName = "VorelUiTest";
    ASSERT_TRUE(dialog_.Create());
    window_ = dialog_.m_hWnd;
  }

  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    RemoveSettingsFile();
  }

  // Unticks every rule and empties the folder field, whatever the dialog
  // started with.
  void ClearRules() {
    for (int id : {IDC_NUMBERING, IDC_NUM_ONLY, IDC_NUM_FIX, IDC_SUB_STR, IDC_PREFIX, IDC_SUFFIX, IDC_EXTENT})
      Click(id, false);
    SetText(IDC_DIR, "");
  }

 public:
  // Public, for the lambdas of case tables.
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  // A click on a check box: the tick changes first, then the notification.
  void Click(int id, bool tick) {
    SendMessageA(Item(id), BM_SETCHECK, tick ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  // A write from code raises EN_CHANGE by itself.
  void SetText(int id, const std::string& text) { SetDlgItemTextA(window_, id, text.c_str()); }
  std::string Text(int id) const { return WindowText(Item(id)); }
  void Prefix(const std::string& text) {
    SetText(IDC_PRE_STR, text);
    Click(IDC_PREFIX, true);
  }
  // The button's click notification, as the button sends it; also when the
  // button is disabled.
  void PressRename() {
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_RENAME_ALL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(IDC_RENAME_ALL)));
  }
  std::vector<std::string> Column(int column) const { return ListColumn(Item(IDC_FILES), column); }

 protected:
  // The next start of the program: the dialog that runs is destroyed (and
  // saves its settings), and a new one is made over the same file system.
  bool StartAgain() {
    if (IsWindow(window_)) DestroyWindow(window_);
    again_ = std::make_unique<Dialog>(faults_);
    window_ = again_->Create() ? again_->m_hWnd : nullptr;
    return window_ != nullptr;
  }
  // The dialog that runs now.
  Dialog& Current() { return again_ ? *again_ : dialog_; }

  Win32FileSystem fileSystem_;
  fs_test::FailingFileSystem faults_{fileSystem_};
  Dialog dialog_{faults_};
  HWND window_ = nullptr;

 private:
  std::unique_ptr<Dialog> again_;
};

}  // namespace ui_test
