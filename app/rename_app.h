#pragma once

#include <windows.h>

#include "framework/app.h"
#include "framework/app_globals.h"
#include "fs/win32_file_system.h"

// The application: names itself after its executable and runs the main
// dialog once.
class CRenameApp : public CWinApp {
 public:
  ~CRenameApp() override;
  // Returns FALSE, after the dialog has closed: the program then ends.
  BOOL InitInstance() override;

 private:
  // The one set of file-system services of the run, which the dialog uses.
  Win32FileSystem m_fileSystem;
};
