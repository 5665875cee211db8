// The program's version, used by the version resource.
#pragma once

#define VOREL_VERSION_MAJOR 1
#define VOREL_VERSION_MINOR 1
#define VOREL_VERSION_PATCH 0
#define VOREL_VERSION_BUILD 0
#define VOREL_VERSION_TEXT "1.1.0.0"
