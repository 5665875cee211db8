#pragma once

// Undo of the last run in a folder.

#include <functional>
#include <string>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/restore.h"

// Gives every file that the last run in folder renamed its old name back, in
// one two-pass run, where the file is still as the run left it (its new name,
// and the same file); the others are left alone and reported.  The undo's
// own journal replaces the run's, and is removed once the undo is done.
RestoreResult UndoLastRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                          const std::function<void(const std::string& currentName)>& beforeMove = nullptr);
