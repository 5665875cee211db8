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

// The selections the browser of this thread has told so far, and how often
// it is asked to open at the field's folder.
thread_local unsigned g_selectionsTold = 0;
constexpr int kSelectionTries = 3;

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
      // Wine's browser finds the folder by going down its tree, comparing
      // each item byte for byte with the path parsed into shell items, last
      // access time included.  Its parse reads each folder on the way just
      // after taking that folder's item, which renews the access time of one
      // changed since it was last read (just made from Linux, say) or not
      // read for a day; the tree, filled after the parse, holds the new time,
      // and the browser opens at no folder.  A parse beforehand renews them.
      // A folder on the way that changes all the time (the temporary
      // directory) can change again between the two parses: the selection
      // is tried again while the browser selects nothing (it tells a
      // selection at once, from within the message; its answer to the
      // message is 0 either way).
      for (int tries = 0; tries < kSelectionTries; ++tries) {
        PIDLIST_ABSOLUTE parsed = nullptr;
        if (SUCCEEDED(SHParseDisplayName(WideChars(folder), nullptr, &parsed, 0, nullptr)))
          CoTaskMemFree(parsed);
        const unsigned before = g_selectionsTold;
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(WideChars(folder)));
        if (g_selectionsTold != before) break;
      }
      break;
    }
    case BFFM_SELCHANGED: {
      ++g_selectionsTold;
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
