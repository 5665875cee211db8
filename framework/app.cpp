#include "framework/app.h"

#include <commctrl.h>

#include "framework/error_report.h"

namespace {

CWinApp* g_pRegisteredApp = nullptr;

}  // namespace

CWinApp::CWinApp() { g_pRegisteredApp = this; }

CWinApp::~CWinApp() {
  if (g_pRegisteredApp == this) g_pRegisteredApp = nullptr;
}

BOOL CWinApp::InitInstance() { return FALSE; }

CWinApp* GetWinApp() { return g_pRegisteredApp; }

HINSTANCE GetResourceInstance() {
  if (g_pRegisteredApp && g_pRegisteredApp->m_hInstance) return g_pRegisteredApp->m_hInstance;
  return GetModuleHandleA(nullptr);
}

int RunWinApp(HINSTANCE instance) {
  // The list view lives in the common controls: register its class before
  // any dialog template names it.
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);

  CWinApp* app = GetWinApp();
  if (!app) return 1;
  app->m_hInstance = instance;
  try {
    app->InitInstance();
  } catch (...) {
    ReportCurrentException(nullptr);
    return 1;
  }
  return app->m_nExitCode;
}
