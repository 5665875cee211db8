#pragma once

// Cuts an executable's path, in place, down to the application name: the file
// name without folder and extension.  The last "." of the whole path ends the
// string, then the name starts after the last backslash of what is left.  Both
// searches go byte by byte, so a 0x5C that is the second byte of a double-byte
// character counts as a backslash.  Returns a pointer into path.
char* CutToAppName(char* path);
