#pragma once

// Putting right a run that was cut off.

#include <string>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/restore.h"
#include "rename/undo_record.h"

// Puts right a run that was cut off: every file of its plan goes back to the
// name it had before the run, wherever it is now (under its old name, in the
// work folder, under its new name), and every file left in a work folder of
// the runs (WorkFoldersOfTheRuns) goes back under its own name; a file whose
// name is taken since stays where it is and is reported.  Never moves a file
// that is not in the plan or in such a work folder: a folder of a work
// folder's name that no journal names is the user's.  The work folders and the journal go once
// nothing is left in them; the journal is held throughout.  A cut-off undo,
// put right, leaves its run in `undo` as undoable as before.  It is told of
// every move; it does not stop.
RestoreResult RecoverRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                         UndoRecord* undo = nullptr, const OperationWatch& watch = {});

// Finishes a cut-off rename whose files had all left their names (it had
// reached its second pass): every file of its plan that waits in its work
// folder takes its new name, and anything else there goes back into the
// folder under its own name, as the run would have done; the files that
// kept their names or took their new ones stay.  A file whose new name is
// taken since, or that cannot move now, stays where it waits and is
// reported.  Once nothing waits, the run is the folder's one to undo, with
// the files the disk shows under their new names, and its work folder and
// journal go.  `restored` counts the files that took their new names;
// nothingToDo when the folder holds no such run.  It is told of every move;
// it does not stop.
RestoreResult FinishCutOffRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                              UndoRecord* undo = nullptr, const OperationWatch& watch = {});
