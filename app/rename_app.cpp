#include "app/rename_app.h"

#include "app/app_name.h"
#include "framework/module_path.h"
#include "ui/rename_dlg.h"

namespace {

// The executable's path, cut down to the application name; g_pszAppName
// points into it for the life of the process.
char g_szModulePath[260];

}  // namespace

CRenameApp theApp;

CRenameApp::~CRenameApp() = default;

BOOL CRenameApp::InitInstance() {
  ReadModulePath(m_hInstance, g_szModulePath, sizeof g_szModulePath);
  g_pszAppName = CutToAppName(g_szModulePath);

  CRenameDlg dialog(m_fileSystem);
  m_pMainWnd = &dialog;
  // A dialog that could not be made (no display, say) ends the program with
  // a failure code instead of silently.
  if (dialog.DoModal() == -1) m_nExitCode = 1;
  return FALSE;
}
