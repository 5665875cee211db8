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

// The folder browser's callback.  data is the CRenameDlg that opened it.
int CALLBACK BrowseCallbackProc(HWND browser, UINT event, LPARAM parameter, LPARAM data);
