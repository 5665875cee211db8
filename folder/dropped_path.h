#pragma once

// The folder of a path dropped on the window.

#include <string>

#include "fs/file_system.h"

// The folder that a dropped path stands for: the path itself when it can be
// entered, else the path cut at its last backslash, again and again, until a
// change of directory succeeds or no backslash is left.  The cut goes byte by
// byte, so a 0x5C that is the second byte of a double-byte character counts
// as a backslash too (the next cut then reaches the real separator).  A
// dropped file thus gives the folder that holds it, and a path that no longer
// exists its nearest existing ancestor.  The current directory is left where
// the last successful change put it.
std::string FolderOfDroppedPath(FileSystem& fileSystem, std::string path);
