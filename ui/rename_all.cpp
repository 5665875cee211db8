// The rename button: reads the dialog, hands the rows to the batch rename and
// shows what came of it.

#include <cstdio>

#include "rename/batch_rename.h"
#include "res/resource.h"
#include "ui/busy_scope.h"
#include "ui/rename_dlg.h"
#include "ui/rename_texts.h"

namespace {

void ShowError(HWND dialog, const std::string& text) {
  MessageBoxA(dialog, text.c_str(), "Error", MB_OK | MB_ICONERROR);
}

}  // namespace

void CRenameDlg::OnRenameAll() {
  if (m_nBusy) return;
  BusyScope busy(*this);
  char folderText[kNameBufferBytes] = "";
  GetDlgItemTextA(m_hWnd, IDC_DIR, folderText, sizeof folderText);

  BatchRenameRequest request;
  request.folderTextEmpty = folderText[0] == '\0';
  request.folder = m_preview.ListedFolder();
  request.ruleInEffect = !IsRuleEmpty(ReadRenameOptions());
  request.rows = m_preview.Rows();
  request.unlisted = m_preview.Unlisted();
  request.own = m_programFiles;
  HWND status = GetDlgItem(m_hWnd, IDC_STATUS);
  request.beforeMove = [status](const std::string& currentName) {
    SetWindowTextA(status, ProgressText(currentName).c_str());
    // The dialog takes no input during the run, but shows how far it got.
    UpdateWindow(status);
  };

  const BatchRenameResult result = BatchRename(m_fileSystem, request);
  // Only the search for a work folder writes the name; a refusal before it
  // leaves the last one as it was.
  if (!result.workFolder.empty())
    std::snprintf(m_szWorkDir, sizeof m_szWorkDir, "%s", result.workFolder.c_str());

  if (result.refusal != RenameRefusal::kNone) {
    std::string text = RefusalMessage(result.refusal);
    // When nothing moved because no file could, the same box says why.
    if (HasRenameProblems(result)) text += "\r\n\r\n" + RenameReport(result);
    ShowError(m_hWnd, text);
    return;
  }

  // The list shows the folder that was renamed, also when the folder field
  // holds a relative path (which the drive root, where the rename left the
  // current directory, would resolve differently).
  RefreshFileListOf(m_preview.ListedFolder());
  UpdatePreview();
  SetDlgItemTextA(m_hWnd, IDC_STATUS, RenamedText(result.renamed).c_str());
  if (HasRenameProblems(result)) ShowError(m_hWnd, RenameReport(result));
}
