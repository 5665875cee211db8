#pragma once

// Putting right a run that was cut off.

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/operation.h"
#include "rename/undo_record.h"

// Puts right a run that was cut off: every file of its plan goes back to the
// name it had before the run, wherever it is now (under its old name, in the
// work folder, under its new name), and every file left in a work folder of
// the runs (WorkFoldersOfTheRuns) goes back under its own name (counted in
// asFound, not as renamed); a file whose name is taken since stays where it
// is and is reported.  Never moves a file that is not in the plan or in such
// a work folder: a folder of a work folder's name that no journal names is
// the user's.  The work folders and the journal go once nothing is left in
// them; the journal is held throughout.  A cut-off undo, put right, leaves
// its run in `undo` as undoable as before.  It is told of every move; it
// does not stop.
OperationResult PutRightCutOffRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                                  UndoRecord* undo = nullptr, const OperationWatch& watch = {});
