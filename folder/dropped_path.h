#pragma once

// The folder of a path dropped on the window.

#include <string>

#include "fs/file_system.h"

// The folder that a dropped path stands for, exactly: the path itself when it
// is a folder, else the path cut at its last backslash, again and again, down
// to the path's root at most.  A dropped file thus gives the folder that
// holds it, and a path that no longer exists its nearest existing ancestor.
// The cuts go by the characters of the exact path, so that nothing but a
// separator is ever cut at.  Empty when not even the root exists (a missing
// drive, a server that cannot be reached) or the path has no root.
WideString FolderOfDroppedPath(FileSystem& fileSystem, WideString path);
