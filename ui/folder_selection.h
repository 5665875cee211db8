#pragma once

#include <windows.h>

#include <string>

#include "fs/file_system.h"

// The title of the folder browser.
extern const char kBrowseTitle[];

// What the folder browser shows for a selected folder: whether its OK button
// is enabled, and the text of its status line.  A folder counts as having
// files when a search over "<folder>\*.*" finds any entry at all, its own "."
// and ".." included.
struct BrowseSelectionState {
  bool hasFiles;
  const char* statusText;
};
BrowseSelectionState BrowseSelectionStateOf(FileSystem& fileSystem, const WideString& folder);

// The "Error" messages of a drop or a choice of the browser that is refused:
// a folder whose path the code page cannot hold exactly (the folder field
// cannot name it: it would name another folder), or a dropped path on which
// no folder can be found.
extern const char kFolderNotInCodePageMessage[];
extern const char kDroppedFolderMissingMessage[];

// The folder browser's callback.  data is the CRenameDlg that opened it.
int CALLBACK BrowseCallbackProc(HWND browser, UINT event, LPARAM parameter, LPARAM data);
