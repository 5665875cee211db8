#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace ui_test {

using TempFolder = test_support::TempFolder;

// Removes the settings file beside this test program, so that a dialog
// starts from the defaults and leaves nothing for the next test.
void RemoveSettingsFile();

// Delivers every posted message, passing those for `dialog` through
// IsDialogMessage as a dialog's message loop does.
void PumpMessages(HWND dialog);

std::string WindowText(HWND window);

// The texts of one column of a list view, read with LVM_GETITEMTEXTA.
std::vector<std::string> ListColumn(HWND list, int column);

// Registers the list view class, as the program's entry point does.
void InitListViewClass();

// While it lives, closes every dialog that appears on this thread beside
// `keep` (a modal box, the shell's folder browser) from a thread timer, which
// runs inside whatever modal loop the thread is in: `inspect` sees the dialog
// first, then IDCANCEL is posted to it.  Whatever its owner, so that a box
// with the wrong one fails a test rather than hangs it.  One at a time.
class DialogCloser {
 public:
  DialogCloser(HWND keep, std::function<void(HWND dialog)> inspect);
  ~DialogCloser();
  DialogCloser(const DialogCloser&) = delete;
  DialogCloser& operator=(const DialogCloser&) = delete;

  int Closed() const { return static_cast<int>(seen_.size()); }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  static BOOL CALLBACK OnWindow(HWND window, LPARAM self);

  HWND keep_;
  std::function<void(HWND dialog)> inspect_;
  std::set<HWND> seen_;
  UINT_PTR timer_ = 0;
};

}  // namespace ui_test
