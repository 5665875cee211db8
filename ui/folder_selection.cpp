// The two other ways of naming the folder: the shell's folder browser and a
// drop from the shell.  Both end by writing the folder field, whose change
// handler rebuilds the list and the preview.

#include "ui/folder_selection.h"

#include <shlobj.h>

#include <optional>
#include <string>

#include "folder/dropped_path.h"
#include "res/resource.h"
#include "ui/rename_dlg.h"

const char kBrowseTitle[] = "ファイル名を変換するフォルダを選択してください。";
const char kFolderNotInCodePageMessage[] =
    "フォルダのパスに Shift_JIS で表せない文字が含まれているため、このフォルダは選べません";
const char kDroppedFolderMissingMessage[] = "指定されたフォルダが存在しません";

namespace {

constexpr char kHasFilesText[] = "◎ このフォルダにファイルがあります。";
constexpr char kNoFilesText[] = "このフォルダにはファイルがありません。";

// The exact path of a shell item: the A form turns characters outside the
// code page into look-alikes ("café" into "cafe", another folder).
bool ExactPathOf(PCIDLIST_ABSOLUTE item, WideString& path) {
  wchar_t buffer[MAX_PATH] = L"";
  if (!SHGetPathFromIDListW(item, buffer)) return false;
  path.assign(reinterpret_cast<const char16_t*>(buffer));
  return true;
}

}  // namespace

// Into the folder field exactly, or not at all: the field holds the code
// page, and a path it cannot hold would name another folder there.
void CRenameDlg::TakeFolder(const WideString& folder) {
  const std::optional<std::string> text = FolderFieldText(m_fileSystem, folder);
  if (!text) {
    ShowErrorBox(m_fileSystem.FromAnsi(kFolderNotInCodePageMessage) + u"\n" + folder);
    return;
  }
  SetDlgItemTextA(m_hWnd, IDC_DIR, text->c_str());
}

BrowseSelectionState BrowseSelectionStateOf(FileSystem& fileSystem, const WideString& folder) {
  const bool hasFiles = fileSystem.HasEntry(folder + u"\\*.*");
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
      WideString folder;
      const auto item = reinterpret_cast<PCIDLIST_ABSOLUTE>(parameter);
      if (!item || !ExactPathOf(item, folder)) break;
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
  WideString chosen;
  if (PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&settings)) {
    if (!ExactPathOf(item, chosen)) chosen.clear();
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  if (!chosen.empty()) TakeFolder(chosen);
}

void CRenameDlg::OnDropFiles(HDROP hDropInfo) {
  // Not while a run, an undo or the question about a cut-off run is under
  // way: the folder they act on stays the one listed.
  if (m_session.Busy()) {
    DragFinish(hDropInfo);
    return;
  }
  // Whole and exact, however long: a path cut to a buffer's room, or turned
  // into the code page, could name another file or folder.  A folder too
  // long for the field's room is then refused by the listing, as a typed one
  // is.
  WideString path(DragQueryFileW(hDropInfo, 0, nullptr, 0), u'\0');
  DragQueryFileW(hDropInfo, 0, reinterpret_cast<wchar_t*>(path.data()), static_cast<UINT>(path.size() + 1));
  DragFinish(hDropInfo);

  const WideString folder = FolderOfDroppedPath(m_fileSystem, std::move(path));
  if (folder.empty()) {
    ShowErrorBox(kDroppedFolderMissingMessage);
    return;
  }
  TakeFolder(folder);
}
