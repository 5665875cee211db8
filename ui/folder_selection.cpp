// The two other ways of naming the folder: the shell's folder browser and a
// drop from the shell.  The session takes both, and writes the folder field
// exactly, whose change lists the folder.

#include "ui/folder_selection.h"

#include <shlobj.h>

#include <string>
#include <utility>

#include "folder/folder_listing.h"
#include "res/resource.h"
#include "ui/rename_dlg.h"
#include "ui/win32_text.h"

const char kBrowseTitle[] = "ファイル名を変換するフォルダを選択してください。";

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

BrowseSelectionState BrowseSelectionStateOf(FileSystem& fileSystem, const WideString& folder) {
  const bool hasFiles = fileSystem.HasEntry(folder + u"\\*.*");
  return {hasFiles, hasFiles ? kHasFilesText : kNoFilesText};
}

int CALLBACK BrowseCallbackProc(HWND browser, UINT event, LPARAM parameter, LPARAM data) try {
  switch (event) {
    case BFFM_INITIALIZED: {
      // Open at the folder that the field names, exactly, as far as the
      // field's room goes.
      const auto* dialog = reinterpret_cast<const CRenameDlg*>(data);
      const WideString text = WideWindowText(GetDlgItem(dialog->m_hWnd, IDC_DIR));
      const WideString folder(FolderTextInRoom(dialog->GetFileSystem(), text));
      SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(WideChars(folder)));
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

void CRenameDlg::OnBrowse() { m_session.Browse(); }

// The wide browser: the A form would hand back a folder outside the code
// page as a look-alike.
WideString CRenameDlg::BrowseForFolder() {
  wchar_t folder[MAX_PATH] = L"";
  const WideString title = m_fileSystem.FromAnsi(kBrowseTitle);
  BROWSEINFOW settings{};
  settings.hwndOwner = m_hWnd;
  settings.pidlRoot = nullptr;
  settings.pszDisplayName = folder;
  settings.lpszTitle = WideChars(title);
  settings.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  settings.lpfn = BrowseCallbackProc;
  settings.lParam = reinterpret_cast<LPARAM>(this);

  // The browser is a COM client; this thread may not have joined COM yet.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  WideString chosen;
  if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&settings)) {
    if (!ExactPathOf(item, chosen)) chosen.clear();
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

// Whole and exact, however long: a path cut to a buffer's room, or turned
// into the code page, could name another file or folder.  A folder too long
// for the field's room is then refused by the listing, as a typed one is.
void CRenameDlg::OnDropFiles(HDROP hDropInfo) {
  WideString path(DragQueryFileW(hDropInfo, 0, nullptr, 0), u'\0');
  DragQueryFileW(hDropInfo, 0, reinterpret_cast<wchar_t*>(path.data()), static_cast<UINT>(path.size() + 1));
  DragFinish(hDropInfo);
  m_session.Drop(std::move(path));
}
