#pragma once

// Undo of the last run in a folder.

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/operation.h"
#include "rename/undo_record.h"

// Gives every file that the last run in folder renamed its old name back, in
// one two-pass run, where the file is still as the run left it (its new name,
// and the same file); the others are left alone and reported.  The run is
// the folder's last (a done journal still in the folder, else the one `undo`
// keeps for the folder); once the undo is done, what stays of it to undo is
// the files it could not give back.  The undo holds the folder's journal
// throughout, and removes it at the end.  Stopped when the watch asks, it is
// put right at once, as a cut-off undo is: every file goes back to where the
// run left it, and the run stays to be undone.
OperationResult UndoLastRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                            UndoRecord* undo = nullptr, const OperationWatch& watch = {});
