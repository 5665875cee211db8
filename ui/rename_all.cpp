// The rename button: reads the dialog, hands the rows to the batch rename and
// shows what came of it.

#include <cstdio>

#include "rename/batch_rename.h"
#include "res/resource.h"
#include "ui/busy_scope.h"
#include "ui/rename_dlg.h"
#include "ui/rename_texts.h"
#include "ui/settings_keys.h"

namespace {

void ShowError(HWND dialog, const std::string& text) {
  MessageBoxA(dialog, text.c_str(), "Error", MB_OK | MB_ICONERROR);
}

}  // namespace

void CRenameDlg::OnRenameAll() {
  if (m_bRunning) {
    m_bStopRequested = true;
    SetDlgItemTextA(m_hWnd, IDC_STATUS, kStoppingText);
    return;
  }
  if (m_nBusy) return;
  BusyScope busy(*this);
  if (m_pszFolderRefusal) {
    ShowError(m_hWnd, m_pszFolderRefusal);
    return;
  }
  // As listed; the run itself finds out again whether another window holds
  // the folder now.
  if (m_runs.heldElsewhere) {
    ShowError(m_hWnd, RefusalMessage(RenameRefusal::kHeldElsewhere));
    return;
  }
  m_strRunNote.clear();
  SetDlgItemTextA(m_hWnd, IDC_STATUS, "");
  char folderText[kNameBufferBytes] = "";
  GetDlgItemTextA(m_hWnd, IDC_DIR, folderText, sizeof folderText);

  BatchRenameRequest request;
  request.folderTextEmpty = folderText[0] == '\0';
  request.folder = m_preview.ListedFolder();
  request.ruleInEffect = !IsRuleEmpty(ReadRenameOptions());
  request.rows = m_preview.Rows();
  request.unlisted = m_preview.Unlisted();
  request.own = m_programFiles;
  request.progress = [this](const RunProgress& progress) { OnRunProgress(progress); };
  request.stopRequested = [this] { return m_bStopRequested; };
  request.undo = m_pUndo.get();

  // Should the program die during the run, its next start lists this folder
  // and finds the run there.
  if (m_pSettings && !request.folder.empty())
    m_pSettings->WriteString(kSettingsSection, kKeyDir, m_fileSystem.Shown(request.folder).c_str());

  BatchRenameResult result;
  {
    RunScope running(*this);
    result = BatchRename(m_fileSystem, request);
  }
  // Only the search for a work folder writes the name; a refusal before it
  // leaves the last one as it was.
  if (!result.workFolder.empty())
    std::snprintf(m_szWorkDir, sizeof m_szWorkDir, "%s", result.workFolder.c_str());
  ShowRunResult(result);
  if (m_bChangeWaiting) {
    m_bChangeWaiting = false;
    RefreshFileList();
    UpdatePreview();
  }
}

void CRenameDlg::ShowRunResult(const BatchRenameResult& result) {
  if (result.stopped && result.refusal == RenameRefusal::kNone) {
    RefreshFileListOf(m_preview.ListedFolder());
    UpdatePreview();
    SetRunNote(StoppedText(result.putBack), false);
    if (HasRenameProblems(result)) ShowError(m_hWnd, StoppedReport(result));
    return;
  }
  if (result.refusal != RenameRefusal::kNone) {
    std::string text = result.refusal == RenameRefusal::kNothingMoved
                           ? NothingMovedMessage(m_preview.Rows().size(), HasRenameProblems(result))
                           : RefusalMessage(result.refusal);
    // When nothing moved because no file could, the same box says why.
    if (HasRenameProblems(result)) text += "\r\n\r\n" + RenameReport(result);
    // A stopped run that could not be put right is a run cut off: the
    // listing finds it and asks.
    if (result.stopped) {
      RefreshFileListOf(m_preview.ListedFolder());
      UpdatePreview();
    }
    ShowStatus();
    ShowError(m_hWnd, text);
    return;
  }

  // The list shows the folder that was renamed, also when the folder field
  // holds a relative path (which the drive root, where the rename left the
  // current directory, would resolve differently).
  RefreshFileListOf(m_preview.ListedFolder());
  UpdatePreview();
  std::string done = RenamedText(result.renamed);
  if (result.undoKeptInMemoryOnly) done += kUndoKeptInMemoryText;
  SetRunNote(done, true);
  if (HasRenameProblems(result)) ShowError(m_hWnd, RenameReport(result));
}

void CRenameDlg::OnRunProgress(const RunProgress& progress) {
  if (!m_bStopRequested || progress.pass == 0)
    SetDlgItemTextA(m_hWnd, IDC_STATUS, ProgressText(progress).c_str());
  PumpDuringRun();
}

void CRenameDlg::PumpDuringRun() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the loop that owns it, once the run is over.
      PostQuitMessage(static_cast<int>(message.wParam));
      m_bStopRequested = true;
      return;
    }
    if (!IsDialogMessageA(m_hWnd, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

RunScope::RunScope(CRenameDlg& dialog) : dialog_(dialog) {
  HWND window = dialog_.m_hWnd;
  HWND button = GetDlgItem(window, IDC_RENAME_ALL);
  char text[kButtonTextBytes] = "";
  GetWindowTextA(button, text, sizeof text);
  buttonText_ = text;
  // Only the stop button and the list take input while the files move.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const bool input = (GetWindowLongPtrA(child, GWL_STYLE) & WS_TABSTOP) != 0;
    if (!input || child == button || GetDlgCtrlID(child) == IDC_FILES || !IsWindowEnabled(child)) continue;
    EnableWindow(child, FALSE);
    disabled_.push_back(child);
  }
  SetWindowTextA(button, kStopButtonText);
  dialog_.m_bRunning = true;
  dialog_.m_bStopRequested = false;
}

RunScope::~RunScope() {
  dialog_.m_bRunning = false;
  dialog_.m_bStopRequested = false;
  for (HWND child : disabled_) EnableWindow(child, TRUE);
  SetDlgItemTextA(dialog_.m_hWnd, IDC_RENAME_ALL, buttonText_.c_str());
}
