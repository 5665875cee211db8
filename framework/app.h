#pragma once

#include <windows.h>

#include "framework/wnd.h"

// The application object.  Exactly one exists, constructed during static
// initialisation; constructing it registers it with the entry function.
class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Runs the program.  The result is passed on by RunWinApp and not
  // otherwise used: no message loop of the application's own follows.
  virtual BOOL InitInstance();

  HINSTANCE m_hInstance = nullptr;
  // What the process returns once InitInstance is done.
  int m_nExitCode = 0;
  // The main window while it exists; the dialog base clears it when that
  // window is destroyed.
  CWnd* m_pMainWnd = nullptr;
};

// The registered application object, or null when there is none (as in test
// programs that create dialogs directly).
CWinApp* GetWinApp();

// The module that holds the dialog templates and icons: the application's
// instance, or the running executable when no application object ran.
HINSTANCE GetResourceInstance();

// What WinMain calls: prepares the common controls, runs InitInstance of the
// registered application object and returns the process's exit code.
int RunWinApp(HINSTANCE instance);
