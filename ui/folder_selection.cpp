// The two other ways of naming the folder: the shell's folder browser and a
// drop from the shell.  Both end by writing the folder field, whose change
// handler rebuilds the list and the preview.

#include "ui/folder_selection.h"

#include <shlobj.h>

#include <cstdio>

#include "folder/dropped_path.h"
#include "res/resource.h"
#include "ui/rename_dlg.h"

const char kBrowseTitle[] = "ファイル名を変換するフォルダを選択してください。";

namespace {

constexpr char kHasFilesText[] = "◎ このフォルダにファイルがあります。";
constexpr char kNoFilesText[] = "このフォルダにはファイルがありません。";

// Room for a path of kNameBufferBytes - 1 bytes, "\*.*" and the terminator.
constexpr std::size_t kPatternBytes = kNameBufferBytes + 4;

}  // namespace

BrowseSelectionState BrowseSelectionStateOf(FileSystem& fileSystem, const char* folder) {
  char pattern[kPatternBytes];
  std::snprintf(pattern, sizeof pattern, "%.*s\\*.*", static_cast<int>(kNameBufferBytes - 1), folder);
  const bool hasFiles = fileSystem.HasEntry(fileSystem.FromAnsi(pattern));
  return {hasFiles, hasFiles ? kHasFilesText : kNoFilesText};
}

int CALLBACK BrowseCallbackProc(HWND browser, UINT event, LPARAM parameter, LPARAM data) try {
  switch (event) {
    case BFFM_INITIALIZED: {
      // Open at the folder that the field names.
      const auto* dialog = reinterpret_cast<const CRenameDlg*>(data);
      char folder[kNameBufferBytes] = "";
      GetDlgItemTextA(dialog->m_hWnd, IDC_DIR, folder, sizeof folder);
      SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder));
      break;
    }
    case BFFM_SELCHANGED: {
      char folder[kNameBufferBytes];
      const auto item = reinterpret_cast<PCIDLIST_ABSOLUTE>(parameter);
      if (!item || !SHGetPathFromIDListA(item, folder)) break;
      const BrowseSelectionState state =
          BrowseSelectionStateOf(reinterpret_cast<const CRenameDlg*>(data)->GetFileSystem(), folder);
      SendMessageA(browser, BFFM_ENABLEOK, 0, state.hasFiles ? 1 : 0);
      SendMessageA(browser, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(state.statusText));
      break;
    }
    default:
      break;
  }
  return 0;
} catch (...) {
  // The shell calls this; nothing may be thrown back into it.
  return 0;
}

void CRenameDlg::OnBrowse() {
  char folder[kNameBufferBytes] = "";
  BROWSEINFOA settings{};
  settings.hwndOwner = m_hWnd;
  settings.pidlRoot = nullptr;
  settings.pszDisplayName = folder;
  settings.lpszTitle = kBrowseTitle;
  settings.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  settings.lpfn = BrowseCallbackProc;
  settings.lParam = reinterpret_cast<LPARAM>(this);

  // The browser is a COM client; this thread may not have joined COM yet.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&settings)) {
    if (SHGetPathFromIDListA(item, folder)) SetDlgItemTextA(m_hWnd, IDC_DIR, folder);
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

void CRenameDlg::OnDropFiles(HDROP hDropInfo) {
  // Not while a run, an undo or the question about a cut-off run is under
  // way: the folder they act on stays the one listed.
  if (m_session.Busy()) {
    DragFinish(hDropInfo);
    return;
  }
  // Whole, however long: a path cut to a buffer's room could name another
  // file or folder.  A folder too long for the field's room is then refused
  // by the listing, as a typed one is.
  std::string path(DragQueryFileA(hDropInfo, 0, nullptr, 0), '\0');
  DragQueryFileA(hDropInfo, 0, path.data(), static_cast<UINT>(path.size() + 1));
  DragFinish(hDropInfo);

  const std::string folder = FolderOfDroppedPath(m_fileSystem, path);
  m_fileSystem.ChangeDirectory(u"\\");
  SetDlgItemTextA(m_hWnd, IDC_DIR, folder.c_str());
}
