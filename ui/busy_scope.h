#pragma once

#include <string>
#include <vector>

#include "ui/rename_dlg.h"

// While it lives the main dialog is busy with a run (a rename, an undo,
// putting a run right) and the boxes it shows; a question about a cut-off run
// that comes meanwhile is asked once the run is over.
class BusyScope {
 public:
  explicit BusyScope(CRenameDlg& dialog) : dialog_(dialog) { ++dialog_.m_nBusy; }
  ~BusyScope() {
    if (--dialog_.m_nBusy == 0 && dialog_.m_bQuestionWaiting) {
      dialog_.m_bQuestionWaiting = false;
      PostMessageA(dialog_.m_hWnd, kAskRecoveryMessage, 0, 0);
    }
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  CRenameDlg& dialog_;
};

// While it lives the rename button's run moves files: the button reads 中止
// and stops the run, and every other control but the file list is disabled;
// afterwards each comes back as it was.
class RunScope {
 public:
  explicit RunScope(CRenameDlg& dialog);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  static constexpr int kButtonTextBytes = 128;
  CRenameDlg& dialog_;
  std::string buttonText_;
  std::vector<HWND> disabled_;
};
