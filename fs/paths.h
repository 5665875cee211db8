#pragma once

// Paths the user types or the shell hands over, resolved without the
// process's current directory: a relative text always means the same folder,
// whatever was listed before it.

#include "fs/file_system.h"

// The absolute path that `text` names when it is resolved against `base` (an
// absolute folder) as Win32 resolves a path against the current directory:
// "\" and "/" both separate, empty and "." steps go, ".." takes the step
// before it (never the root), "\x" starts at base's root, "D:x" at base when
// base is on drive D: and else at D:'s root, and "C:\x" and "\\server\share\x"
// stand for themselves.  A "\\?\" path is taken as it is, since Win32 does
// not parse it.  No name is cut: the caller refuses a name that ends in a dot
// or a blank, which Win32 would cut.  The result has no backslash at its end
// unless it is a drive's root; it is empty for a text that names no path (an
// empty one, a server without a share).
WideString ResolvePath(WideView base, WideView text);

// The length of the root of an absolute path: "C:\" 3, "\\server\share\" up
// to and with the separator after the share (or its end), "\\?\C:\" 7; 0 when
// the path has no root of its own.
std::size_t RootLength(WideView path);

// Whether an absolute path is in the device namespace ("\\.\C:\x", as "//./C:/x"
// resolves): the file system lists such a folder, but no file in it can be
// renamed, since a rename takes a "\\?\" or a plain path.
bool IsDevicePath(WideView path);
