#pragma once

// The application name: the executable's file name without folder and
// extension.  Set once at the start of CRenameApp::InitInstance; it points
// into a static buffer that lives as long as the process.
extern const char* g_pszAppName;
