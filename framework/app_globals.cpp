#include "framework/app_globals.h"

const char* g_pszAppName = "";
